/*
 * Applies a unit's measured level offset and optional first-order high-pass to each channel. The
 * constructor finds the table entries; prepare turns the dB offset into a linear gain, designs
 * each channel's high-pass for the rate and clears the state. run processes in place and carries
 * the filter state in lowCutState across calls, so a block may be split; endBlock then zeroes tiny
 * or infinite states. In reference mode both leave audio and state untouched.
 */
#include "HwUnitLayer.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace brisko::hw
{

namespace
{
    // First match wins; entries without a kind are skipped; -1 when none matches.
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

    // The unit field indexes the row directly, so it must stay within 1..3.
    if (linked)
        return e.linked[unit];

    return channel == 0 ? e.left[unit] : e.right[unit];
}

void UnitLayer::prepare (double sampleRate)
{
    for (int c = 0; c < 2; ++c)
    {
        // The offset goes from dB to linear: -6 dB gives 10^-0.3, about 0.501; without a gain
        // entry the level stays at unity.
        gain[c] = gainEntry >= 0 ? std::pow (10.0, entryValue (gainEntry, c) / 20.0) : 1.0;
        lowCutHz[c] = lowCutEntry >= 0 ? entryValue (lowCutEntry, c) : 0.0;

        if (sampleRate > 0.0 && lowCutHz[c] > 0.0)
            *lowCut[c].coefficients = juce::dsp::IIR::ArrayCoefficients<double>::makeFirstOrderHighPass (sampleRate, lowCutHz[c]);
    }

    // The filter runs only when both channels have a positive corner; otherwise both channels get
    // gain alone.
    lowCutActive = lowCutEntry >= 0 && lowCutHz[0] > 0.0 && lowCutHz[1] > 0.0 && sampleRate > 0.0;
    reset();
}

void UnitLayer::reset() noexcept
{
    for (auto& f : lowCut)
        f.reset();

    lowCutState[0] = lowCutState[1] = 0.0;
}

void UnitLayer::process (float* left, float* right, int n) noexcept
{
    run (left, right, n);
    endBlock();
}

void UnitLayer::run (float* left, float* right, int n) noexcept
{
    if (reference)
        return;

    // Gain-only path, still in double precision to match the filtered path.
    if (! lowCutActive)
    {
        float* channels[2] { left, right };

        for (int c = 0; c < 2; ++c)
            if (auto* data = channels[c])
                for (int i = 0; i < n; ++i)
                    data[i] = (float) (gain[c] * (double) data[i]);

        return;
    }

    // First-order transposed direct form as the platform filter runs it:
    // y = b0 x + s, s = b1 x - a1 y, all in double precision.
    const auto* c0 = lowCut[0].coefficients->getRawCoefficients();
    const auto* c1 = lowCut[1].coefficients->getRawCoefficients();

   #if defined(__SSE2__)
    // The vector path needs both channels; with one null the scalar loop below handles the other.
    if (left != nullptr && right != nullptr)
    {
        // The channels are independent: one two-lane vector runs both recursions at once.
        const auto b0 = _mm_setr_pd (c0[0], c1[0]), b1 = _mm_setr_pd (c0[1], c1[1]), a1 = _mm_setr_pd (c0[2], c1[2]);
        const auto g = _mm_setr_pd (gain[0], gain[1]);
        auto s = _mm_loadu_pd (lowCutState);

        for (int i = 0; i < n; ++i)
        {
            // Packs the left and right samples into two lanes and widens them to double.
            const auto x = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i)));
            const auto y = _mm_add_pd (_mm_mul_pd (b0, x), s);
            s = _mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, y));
            const auto out = _mm_cvtpd_ps (_mm_mul_pd (g, y));
            _mm_store_ss (left + i, out);
            // Lane 1 holds the right result; the shuffle moves it to lane 0 for the single store.
            _mm_store_ss (right + i, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
        }

        // Keeping the state lets the next run continue the recursion across parts of a block.
        _mm_storeu_pd (lowCutState, s);
        return;
    }
   #endif

    float* channels[2] { left, right };
    const double* coeffs[2] { c0, c1 };

    for (int c = 0; c < 2; ++c)
    {
        auto* data = channels[c];

        if (data == nullptr)
            continue;

        const auto b0 = coeffs[c][0], b1 = coeffs[c][1], a1 = coeffs[c][2], g = gain[c];
        auto s = lowCutState[c];

        for (int i = 0; i < n; ++i)
        {
            const auto x = (double) data[i];
            const auto y = (b0 * x) + s;
            s = (b1 * x) - (a1 * y);
            data[i] = (float) (g * y);
        }

        lowCutState[c] = s;
    }
}

// The magnitude test also fails for NaN, so a NaN state is zeroed too.
void UnitLayer::endBlock() noexcept
{
    if (reference)
        return;

    // The platform filter's rule against denormal numbers, applied after every block; an
    // infinite state (from an infinite input sample) would never recover, so it goes too.
    for (auto& s : lowCutState)
        if (! (s < -1.0e-8 || s > 1.0e-8) || std::isinf (s))
            s = 0.0;
}

} // namespace brisko::hw
