#pragma once

#include <HwVelmEqPort.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace hwvelmeq::test
{

/** The port's eight normalised values from dial positions as printed on the panel. */
struct Dials
{
    std::array<float, 5> bands { 0, 0, 0, 0, 0 };   ///< -5 .. 5
    float airGain = 0;                               ///< 0 .. 10
    int airBand = 0;                                 ///< 0 OFF .. 5 (40 kHz)
    float trimDb = 0;                                ///< -24 .. 0

    std::array<float, 8> normalised() const
    {
        std::array<float, 8> v {};

        for (int i = 0; i < 5; ++i)
            v[(size_t) i] = (bands[(size_t) i] + 5.0f) / 10.0f;

        v[5] = airGain / 10.0f;
        v[6] = (float) airBand / 5.0f;
        v[7] = (trimDb + 24.0f) / 24.0f;
        return v;
    }

    static Dials all (float position)
    {
        Dials d;
        d.bands.fill (position);
        return d;
    }
};

/** Applies the dials before preparing, so the engine starts on them without a glide. */
inline void settle (HwVelmEqPort& port, const Dials& dials, double rate, int block = 512)
{
    const auto v = dials.normalised();
    port.apply (v.data());
    port.prepare (rate, block);
}

/** Left and right impulse responses of the port, processed in blocks of 512. */
inline std::array<std::vector<float>, 2> impulseResponse (HwVelmEqPort& port, const Dials& dials, int length)
{
    std::array<std::vector<float>, 2> ir { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    ir[0][0] = ir[1][0] = 1.0f;
    const auto v = dials.normalised();

    for (int pos = 0; pos < length; pos += 512)
    {
        const auto n = std::min (512, length - pos);
        port.apply (v.data());
        port.process (ir[0].data() + pos, ir[1].data() + pos, n);
    }

    return ir;
}

/** Gain in dB of an impulse response at f Hz (its DTFT, summed in double precision). */
inline double gainDb (const std::vector<float>& ir, double f, double rate)
{
    const auto w = 2.0 * 3.141592653589793 * f / rate;
    std::complex<double> sum;

    for (size_t n = 0; n < ir.size(); ++n)
        sum += (double) ir[n] * std::polar (1.0, -w * (double) n);

    return 20.0 * std::log10 (std::abs (sum));
}

/** Fills a buffer with white noise from a fixed seed. */
inline std::vector<float> noise (size_t length, unsigned seed, float level = 0.5f)
{
    std::vector<float> v (length);
    auto state = seed * 2654435761u + 1u;

    for (auto& x : v)
    {
        state = state * 1664525u + 1013904223u;
        x = level * ((float) (state >> 8) / 8388608.0f - 1.0f);
    }

    return v;
}

} // namespace hwvelmeq::test
