/*
 * Measures a unit's frequency response offline by driving a freshly made port. compute returns a
 * flat 0 dB line when bypassed; otherwise measure builds a port from the spec, applies the
 * settings, and runs silent blocks so the port settles. It then feeds a single impulse and
 * captures the left output for 2^fftOrder samples. The capture's magnitude spectrum is read at
 * log-spaced frequencies and turned into dB relative to impulseLevel. The FFT and capture buffer
 * are members shared by every call on one object.
 */
#include "HwResponseProbe.h"

#include <cmath>

namespace brisko::hw
{

ResponseProbe::ResponseProbe (const UnitSpec& unitSpec, const juce::String& name)
    : BasicProbeWorker (name, unitSpec)
{
}

ResponseProbe::~ResponseProbe()
{
    // The thread calls compute(), which lives in this class: it must end before this part goes.
    stop();
}

double ResponseProbe::pointHz (int j) noexcept
{
    // Log spacing from 20 Hz to 20 kHz: j = 0 gives 20, j = 240 gives 20 * 1000 = 20000, and j =
    // 120 gives 20 * sqrt(1000), about 632 Hz.
    return 20.0 * std::pow (1000.0, (double) j / (double) (numPoints - 1));
}

ResponseProbe::Result ResponseProbe::flat()
{
    Result r;
    r.reserve ((size_t) numPoints);

    for (int j = 0; j < numPoints; ++j)
        r.emplace_back ((float) pointHz (j), 0.0f);

    return r;
}

ResponseProbe::Result ResponseProbe::compute (const std::vector<float>& settings, double rate, bool isBypassed,
                                              const std::function<bool()>& shouldStop)
{
    // Bypass never builds a port; every point sits at 0 dB.
    if (isBypassed)
        return flat();

    return measure (settings, rate, shouldStop);
}

ResponseProbe::Result ResponseProbe::measure (const std::vector<float>& settings, double rate,
                                              const std::function<bool()>& shouldStop)
{
    // A non-positive rate falls back to 48 kHz, so the settle length and bin width stay finite.
    const auto fs = rate > 0.0 ? rate : 48000.0;

    // No factory or a null port gives an empty result, just as a stop does.
    if (! spec.makePort)
        return {};

    auto port = spec.makePort();

    if (port == nullptr)
        return {};

    // A model reads one value per unit parameter; pad a short request with zeros.
    std::vector<float> v (settings);
    v.resize (juce::jmax (v.size(), spec.params.size()), 0.0f);

    // Some ports want their values before prepare; the block lambda below also applies them before
    // every block.
    if (port->applyBeforePrepare())
        port->apply (v.data());

    port->prepare (fs, blockSize);

    // One block of each channel, reused for settling and capture; the left output is read back
    // from the same buffer after process.
    float left[blockSize], right[blockSize];
    const auto block = [&]
    {
        port->apply (v.data());
        port->process (left, right, blockSize);
    };

    // For example, 0.3 s at 48 kHz is 14400 samples, run as 57 blocks of 256, so the last block
    // overshoots.
    const auto settle = (int) (settleSeconds * fs);

    for (int n = 0; n < settle; n += blockSize)
    {
        if (shouldStop())
            return {};

        std::fill_n (left, blockSize, 0.0f);
        std::fill_n (right, blockSize, 0.0f);
        block();
    }

    const auto size = 1 << fftOrder;
    // The frequency-only transform works in place on twice the transform size; the upper half
    // stays zero.
    capture.assign ((size_t) (2 * size), 0.0f);

    if (shouldStop())
        return {};

    // 32768 / 256 gives 128 blocks; only the first carries the impulse, on both channels, and only
    // the left output is kept.
    for (int b = 0; b < size / blockSize; ++b)
    {
        if (b > 0 && shouldStop())
            return {};

        std::fill_n (left, blockSize, 0.0f);
        std::fill_n (right, blockSize, 0.0f);

        if (b == 0)
            left[0] = right[0] = impulseLevel;

        block();
        std::copy_n (left, blockSize, capture.data() + b * blockSize);
    }

    fft.performFrequencyOnlyForwardTransform (capture.data(), true);

    const auto binWidth = fs / (double) size;
    Result r;
    r.reserve ((size_t) numPoints);

    for (int j = 0; j < numPoints; ++j)
    {
        const auto f = pointHz (j);
        // Fractional bin, clamped so that k + 1 stays a valid bin. At 48 kHz a bin is 1.4648 Hz,
        // so 1 kHz gives p of about 682.67, k = 682 and q of about 0.67.
        const auto p = juce::jlimit (1.0, (double) (size / 2 - 1), f / binWidth);
        const auto k = (int) p;
        const auto q = (float) (p - k);
        const auto m = ((1.0f - q) * capture[(size_t) k] + q * capture[(size_t) k + 1]) / impulseLevel;
        // The floor of 1e-9 (-180 dB) keeps a silent bin finite.
        r.emplace_back ((float) f, 20.0f * std::log10 (juce::jmax (m, 1.0e-9f)));
    }

    return r;
}

} // namespace brisko::hw
