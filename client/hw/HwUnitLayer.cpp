#include "HwUnitLayer.h"

#include <cmath>
#include <cstring>

namespace brisko::hw
{

namespace
{
    int findEntry (const unit::Table& table, const char* kind)
    {
        for (int i = 0; i < table.count; ++i)
            if (table.entries[i].kind != nullptr && std::strcmp (table.entries[i].kind, kind) == 0)
                return i;

        return -1;
    }
}

UnitLayer::UnitLayer (const unit::Table& t)
    : table (&t),
      gainEntry (findEntry (t, "static.gain")),
      lowCutEntry (findEntry (t, "static.lf"))
{
}

double UnitLayer::entryValue (int entry, int channel) const noexcept
{
    const auto& e = table->entries[entry];

    if (linked)
        return e.linked[unit];

    return channel == 0 ? e.left[unit] : e.right[unit];
}

void UnitLayer::prepare (double sampleRate)
{
    for (int c = 0; c < 2; ++c)
    {
        gain[c] = gainEntry >= 0 ? std::pow (10.0, entryValue (gainEntry, c) / 20.0) : 1.0;
        lowCutHz[c] = lowCutEntry >= 0 ? entryValue (lowCutEntry, c) : 0.0;

        if (sampleRate > 0.0 && lowCutHz[c] > 0.0)
            *lowCut[c].coefficients = juce::dsp::IIR::ArrayCoefficients<double>::makeFirstOrderHighPass (sampleRate, lowCutHz[c]);
    }

    lowCutActive = lowCutEntry >= 0 && lowCutHz[0] > 0.0 && lowCutHz[1] > 0.0 && sampleRate > 0.0;
    reset();
}

void UnitLayer::reset() noexcept
{
    for (auto& f : lowCut)
        f.reset();
}

void UnitLayer::process (float* left, float* right, int n) noexcept
{
    if (reference)
        return;

    if (lowCutActive && left != nullptr && right != nullptr)
    {
        // The channels are independent; running them in one loop lets their two
        // recursions overlap instead of waiting on each other.
        const auto g0 = gain[0], g1 = gain[1];
        auto& f0 = lowCut[0];
        auto& f1 = lowCut[1];

        for (int i = 0; i < n; ++i)
        {
            left[i] = (float) (g0 * f0.processSample ((double) left[i]));
            right[i] = (float) (g1 * f1.processSample ((double) right[i]));
        }

        f0.snapToZero();
        f1.snapToZero();
        return;
    }

    float* channels[2] { left, right };

    for (int c = 0; c < 2; ++c)
    {
        auto* data = channels[c];

        if (data == nullptr)
            continue;

        const auto g = gain[c];

        if (lowCutActive)
        {
            auto& filter = lowCut[c];

            for (int i = 0; i < n; ++i)
                data[i] = (float) (g * filter.processSample ((double) data[i]));

            filter.snapToZero();
        }
        else
        {
            for (int i = 0; i < n; ++i)
                data[i] = (float) (g * (double) data[i]);
        }
    }
}

} // namespace brisko::hw
