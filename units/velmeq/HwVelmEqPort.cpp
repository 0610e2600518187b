#include "HwVelmEqPort.h"

#include "UnitTables.h"

#include <algorithm>
#include <cmath>

namespace hwvelmeq
{

namespace
{
    /** Hands the engine's finished samples to the output stages as they come. */
    struct LayerStage final : KessarEngine::FollowingStage
    {
        explicit LayerStage (brisko::hw::UnitLayer& l) : layer (l)
        {
            // The low cut and gain are the recursion the engine can run inside its own loop;
            // the layer's end-of-block rule against denormals still runs in process().
            if (! layer.lowCutActive)
                return;

            for (int c = 0; c < 2; ++c)
            {
                const auto* k = layer.lowCut[c].coefficients->getRawCoefficients();
                form.b0[c] = k[0];
                form.b1[c] = k[1];
                form.a1[c] = k[2];
                form.gain[c] = layer.gain[c];
            }

            form.state = layer.lowCutState;
            recursion = &form;
        }

        void run (float* left, float* right, int n) noexcept override { layer.run (left, right, n); }

        brisko::hw::UnitLayer& layer;
        Recursion form {};
    };

    /** Nearest switch position of a normalised value, halves away from zero. */
    int position (float normalised, int last) noexcept
    {
        const auto p = std::lround ((double) normalised * last);
        return (int) std::clamp (p, 0L, (long) last);
    }

    constexpr int lastStep = KessarEngine::numSteps - 1;
    constexpr int lastAirBand = 5;
    constexpr double trimRangeDb = 24.0;
}

HwVelmEqPort::HwVelmEqPort()
    : layer (brisko::unit::tables::HwVelmEq::table)
{
}

bool HwVelmEqPort::applyBeforePrepare() const
{
    return true;
}

void HwVelmEqPort::prepare (double rate, int block)
{
    sampleRate = rate;
    maxBlock = std::max (1, block);
    engine.prepare (rate, 2, maxBlock);
    layer.prepare (rate);
}

void HwVelmEqPort::reconfigure (double rate, int block)
{
    prepare (rate, block);
}

void HwVelmEqPort::apply (const float* values)
{
    for (int i = 0; i < KessarEngine::numBands; ++i)
        engine.bandStep[i] = position (values[i], lastStep);

    engine.airGainStep = position (values[5], lastStep);

    const auto band = position (values[6], lastAirBand);

    if (band != engine.airBand)
    {
        engine.airBand = band;
        engine.designAir (band);
    }

    const auto db = (double) values[7] * trimRangeDb - trimRangeDb;
    engine.trimGain = db > 0.0 ? 1.0 : std::pow (10.0, std::max (db, -trimRangeDb) / 20.0);

    engine.computeAmounts();
}

void HwVelmEqPort::process (float* left, float* right, int n)
{
    engine.glideTargets();

    float* const channels[2] { left, right };
    const auto numChannels = right != nullptr ? 2 : 1;

    // The output stages run on each finished piece while the engine goes on.
    LayerStage stage (layer);
    auto* following = layer.reference ? nullptr : &stage;

    for (int pos = 0; pos < n;)
    {
        if (engine.glidePos >= engine.glideLength)
            engine.startGlide();

        const auto take = std::min (engine.glideLength - engine.glidePos, n - pos);
        engine.glidePos += take;
        engine.processChunk (channels, numChannels, pos, take, following);
        pos += take;
    }

    engine.clearNonFiniteState();
    layer.endBlock();
}

void HwVelmEqPort::stop()
{
    engine.prepare (sampleRate, 2, maxBlock);
    layer.reset();
}

void HwVelmEqPort::setReference (bool on)
{
    layer.reference = on;
}

bool HwVelmEqPort::isReference() const
{
    return layer.reference;
}

} // namespace hwvelmeq
