#pragma once

#include "HwProbe.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <utility>
#include <vector>

namespace brisko::hw
{

/** Measures the unit's frequency response offline: a fresh model per measurement settles on
    the requested values, then its impulse response goes through one 32768-point FFT.
    The result is 241 points (Hz, dB) from 20 Hz to 20 kHz of the left channel's gain.
*/
class ResponseProbe : public BasicProbeWorker<std::vector<std::pair<float, float>>>
{
public:
    explicit ResponseProbe (const UnitSpec& unitSpec, const juce::String& name = "hw response probe");
    ~ResponseProbe() override;

    static constexpr int numPoints = 241;
    static constexpr int fftOrder = 15;
    static constexpr int blockSize = 256;
    static constexpr float impulseLevel = 0.05f;

    /** The frequency of point j: 20 * 1000^(j / 240) Hz. */
    static double pointHz (int j) noexcept;

    /** The flat line of a bypassed unit: 241 points at 0 dB. */
    static Result flat();

    /** Seconds of silence run before the impulse so the model's glides reach their targets. */
    double settleSeconds = 0.3;

    /** One measurement, on the calling thread; empty when shouldStop() turned true. */
    Result measure (const std::vector<float>& settings, double rate, const std::function<bool()>& shouldStop);

protected:
    Result compute (const std::vector<float>& settings, double rate, bool isBypassed,
                    const std::function<bool()>& shouldStop) override;

private:
    // Made once and reused: the transform's tables and the capture are the costly set-up.
    juce::dsp::FFT fft { fftOrder };
    std::vector<float> capture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResponseProbe)
};

} // namespace brisko::hw
