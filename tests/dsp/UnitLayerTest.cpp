/*
 * Tests `UnitLayer` as built from a unit table: locating its gain and low-cut entries, the
 * first-order high-pass, each channel's level offset, the reference-mode pass-through, reset, and
 * mono calls that pass `nullptr` for the other channel. `prepare` must run before `process`; it
 * decides whether the low cut is active and computes the channel gains. The last test requires
 * output identical to JUCE's double-precision first-order high-pass followed by the level gain,
 * sample by sample and across blocks.
 */
#include "DspTestHelpers.h"

#include <HwUnitLayer.h>
#include <UnitTables.h>

#include <gtest/gtest.h>

#include <cstring>

using brisko::hw::UnitLayer;
namespace table = brisko::unit::tables::HwVelmEq;

namespace
{
    std::vector<float> constant (size_t length, float value) { return std::vector<float> (length, value); }
}

TEST (UnitLayer, FindsTheProductsStages)
{
    // In the product's table, the gain stage is entry 0 and the low cut entry 1.
    UnitLayer layer (table::table);
    EXPECT_EQ (layer.gainEntry, 0);
    EXPECT_EQ (layer.lowCutEntry, 1);
    EXPECT_EQ (layer.unit, 1);
    EXPECT_FALSE (layer.linked);
    EXPECT_FALSE (layer.reference);
}

TEST (UnitLayer, DcDecaysWithTheCouplingTimeConstant)
{
    // A first-order high-pass at 2.70 Hz: tau = 1 / (2 pi f), about 59 ms.
    const double rate = 48000.0;
    UnitLayer layer (table::table);
    layer.prepare (rate);

    for (int channel = 0; channel < 2; ++channel)
    {
        auto left = constant (48000, 1.0f), right = constant (48000, 1.0f);
        // Clears the filters before each one-second DC run; both channels are processed each time,
        // but only one is inspected.
        layer.reset();
        layer.process (left.data(), right.data(), (int) left.size());
        const auto& out = channel == 0 ? left : right;

        const auto start = (double) out[0];
        size_t crossing = 0;

        // Counts samples until the output falls to 1/e of its first sample, which for a
        // first-order decay takes one time constant.
        while (crossing < out.size() && out[crossing] > start / std::exp (1.0))
            ++crossing;

        const auto tauMs = 1000.0 * (double) crossing / rate;
        EXPECT_NEAR (tauMs, 58.9, 0.5) << "channel " << channel;
        // After one second, about 17 time constants, the output must be below 1e-6.
        EXPECT_LT (std::abs (out.back()), 1.0e-6f) << "channel " << channel;
    }
}

TEST (UnitLayer, ReferenceModeIsBitExact)
{
    UnitLayer layer (table::table);
    layer.prepare (48000.0);
    layer.reference = true;

    const auto in = hwvelmeq::test::noise (4096, 7);
    auto left = in, right = in;
    layer.process (left.data(), right.data(), (int) in.size());

    // In reference mode, the output equals the input bit for bit on both channels.
    EXPECT_EQ (0, std::memcmp (left.data(), in.data(), in.size() * sizeof (float)));
    EXPECT_EQ (0, std::memcmp (right.data(), in.data(), in.size() * sizeof (float)));
}

TEST (UnitLayer, OffsetsOfEachChannel)
{
    // At a rate of 0 the low cut is off and only the level offsets remain.
    UnitLayer layer (table::table);
    layer.prepare (0.0);
    EXPECT_FALSE (layer.lowCutActive);

    auto left = constant (64, 0.5f), right = constant (64, 0.5f);
    layer.process (left.data(), right.data(), 64);

    // Left is offset by -0.02 dB and right by -0.004 dB.
    EXPECT_NEAR (20.0 * std::log10 (left[63] / 0.5), -0.02, 1.0e-5);
    EXPECT_NEAR (20.0 * std::log10 (right[63] / 0.5), -0.004, 1.0e-5);
    // The very first sample already carries the full offset, so the gain does not ramp in.
    EXPECT_FLOAT_EQ (left[0], (float) (std::pow (10.0, -0.02 / 20.0) * 0.5));

    // In the pass band at 48 kHz: the offsets, the low cut adding almost nothing at 1 kHz.
    layer.prepare (48000.0);
    EXPECT_TRUE (layer.lowCutActive);
    // One second of a 1 kHz sine; the peaks are read from the second half only, after the
    // high-pass settles.
    std::vector<float> sl (48000), sr (48000);

    for (size_t i = 0; i < sl.size(); ++i)
        sl[i] = sr[i] = (float) std::sin (2.0 * 3.141592653589793 * 1000.0 * (double) i / 48000.0);

    layer.process (sl.data(), sr.data(), (int) sl.size());
    double peakL = 0, peakR = 0;

    for (size_t i = 24000; i < sl.size(); ++i)
    {
        peakL = std::max (peakL, (double) std::abs (sl[i]));
        peakR = std::max (peakR, (double) std::abs (sr[i]));
    }

    EXPECT_NEAR (20.0 * std::log10 (peakL), -0.02, 2.0e-4);
    EXPECT_NEAR (20.0 * std::log10 (peakR), -0.004, 2.0e-4);
}

TEST (UnitLayer, TablesWithMissingStages)
{
    using Entry = brisko::unit::Table::Entry;
    // Only one stage is present in each table; the gain layer must give left -6 dB and right -3 dB
    // with no low cut, and the low-cut layer unity gains.
    const Entry gainOnly[] { { "out", "static.gain", "test", "", { 0, -6, 0, 0 }, { 0, -6, 0, 0 }, { 0, -3, 0, 0 } } };
    const Entry lowCutOnly[] { { "hp", "static.lf", "test", "", { 0, 100, 0, 0 }, { 0, 100, 0, 0 }, { 0, 100, 0, 0 } } };
    const brisko::unit::Table gainTable { "gain", gainOnly, 1 }, lowCutTable { "lf", lowCutOnly, 1 };

    UnitLayer gainLayer (gainTable);
    gainLayer.prepare (48000.0);
    EXPECT_FALSE (gainLayer.lowCutActive);
    auto l = constant (16, 1.0f), r = constant (16, 1.0f);
    gainLayer.process (l.data(), r.data(), 16);
    EXPECT_FLOAT_EQ (l[15], (float) std::pow (10.0, -6.0 / 20.0));
    EXPECT_FLOAT_EQ (r[15], (float) std::pow (10.0, -3.0 / 20.0));

    UnitLayer lowCutLayer (lowCutTable);
    lowCutLayer.prepare (48000.0);
    EXPECT_TRUE (lowCutLayer.lowCutActive);
    EXPECT_EQ (lowCutLayer.gain[0], 1.0);
    EXPECT_EQ (lowCutLayer.gain[1], 1.0);
    auto dc = constant (48000, 1.0f);
    // A `nullptr` channel is skipped, so only left is filtered.
    lowCutLayer.process (dc.data(), nullptr, (int) dc.size());
    EXPECT_GT (dc[0], 0.99f);
    EXPECT_LT (std::abs (dc.back()), 1.0e-6f);

    // The linked row drives both channels alike.
    gainLayer.linked = true;
    // `linked` is read in `prepare`, so it has to be set before `prepare` to take effect.
    gainLayer.prepare (48000.0);
    EXPECT_EQ (gainLayer.gain[0], gainLayer.gain[1]);
}

TEST (UnitLayer, ResetClearsTheFilters)
{
    UnitLayer layer (table::table);
    layer.prepare (44100.0);
    auto in = hwvelmeq::test::noise (1000, 3);
    // The same buffer is passed for both channels only to fill the filter state before `reset`.
    layer.process (in.data(), in.data(), 1000);
    layer.reset();

    auto silence = constant (256, 0.0f), silenceR = constant (256, 0.0f);
    layer.process (silence.data(), silenceR.data(), 256);

    // Any state surviving `reset` would leak into the silence as non-zero output.
    for (size_t i = 0; i < silence.size(); ++i)
        ASSERT_EQ (silence[i], 0.0f);
}

TEST (UnitLayer, StereoEqualsEachChannelAlone)
{
    UnitLayer both (table::table), single (table::table);
    both.prepare (48000.0);
    single.prepare (48000.0);

    const auto inL = hwvelmeq::test::noise (3000, 21), inR = hwvelmeq::test::noise (3000, 22);
    auto l = inL, r = inR, l1 = inL, r1 = inR;
    both.process (l.data(), r.data(), 3000);
    // Left alone, then right alone, must equal one stereo call, so each channel keeps its own
    // state.
    single.process (l1.data(), nullptr, 3000);
    single.process (nullptr, r1.data(), 3000);

    EXPECT_EQ (l, l1);
    EXPECT_EQ (r, r1);
}

TEST (UnitLayer, SameArithmeticAsThePlatformFilter)
{
    // The platform's first-order high-pass run sample by sample, then the level offset.
    UnitLayer layer (table::table);
    layer.prepare (44100.0);

    // The cutoffs are 2.7037 Hz for left and 2.7065 Hz for right, and the gains are -0.02 dB and
    // -0.004 dB; comparisons are exact after the cast to float.
    juce::dsp::IIR::Filter<double> platform[2];
    const double gains[2] { std::pow (10.0, -0.02 / 20.0), std::pow (10.0, -0.004 / 20.0) };

    for (int c = 0; c < 2; ++c)
        *platform[c].coefficients = juce::dsp::IIR::ArrayCoefficients<double>::makeFirstOrderHighPass (44100.0, c == 0 ? 2.7037 : 2.7065);

    // Neither the layer nor the reference filters are reset between blocks or between the stereo
    // and mono passes, so the state must track across all eight blocks.
    for (auto stereo : { true, false })
    {
        for (int block = 0; block < 4; ++block)
        {
            const auto inL = hwvelmeq::test::noise (777, 30u + (unsigned) block), inR = hwvelmeq::test::noise (777, 40u + (unsigned) block);
            auto l = inL, r = inR;

            if (stereo)
            {
                layer.process (l.data(), r.data(), 777);
            }
            else
            {
                layer.process (l.data(), nullptr, 777);
                layer.process (nullptr, r.data(), 777);
            }

            for (size_t i = 0; i < inL.size(); ++i)
            {
                ASSERT_EQ (l[i], (float) (gains[0] * platform[0].processSample ((double) inL[i]))) << i;
                ASSERT_EQ (r[i], (float) (gains[1] * platform[1].processSample ((double) inR[i]))) << i;
            }

            // Applied to the reference filters after each block; the layer's output must keep
            // matching through these calls.
            platform[0].snapToZero();
            platform[1].snapToZero();
        }
    }
}
