/*
 * Builds a small three-parameter unit whose ports are RecordingPorts writing into a shared
 * PortLog, for processor tests. The unit's port factory captures the log by reference, so a test
 * can read what each port was prepared with, applied and processed. Also provides fixed-seed noise
 * and a helper that drains meter frames.
 */
#include "TestUnit.h"

namespace brisko::test
{

void RecordingPort::apply (const float* v)
{
    // The gain parameter is the first one: normalised 0..1 over 0..2.
    gain = log.paramCount > 0 ? v[0] * 2.0f : 1.0f;
    // v must hold at least paramCount values; the copy lets tests see exactly what the processor
    // applied.
    log.lastValues.assign (v, v + log.paramCount);
}

void RecordingPort::process (float* left, float* right, int n)
{
    log.sliceLengths.push_back (n);
    // The copy is taken before the gain is applied, so it records the input rather than the
    // output; right must point at n samples.
    log.lastRightInput.assign (right, right + n);

    for (int i = 0; i < n; ++i)
    {
        left[i] *= gain;
        right[i] *= gain;
    }
}

hw::UnitSpec makeTestUnit (PortLog& log, int latency)
{
    hw::UnitSpec unit;
    unit.info.id = "TestUnit";
    unit.info.model = "TU-1";
    unit.info.fullName = "TU-1 Test Unit";
    unit.monoToBoth = false;

    hw::ParamSpec gain;
    gain.id = "gain";
    gain.name = "Gain";
    gain.min = 0.0f;
    gain.max = 2.0f;
    gain.defaultValue = 1.0f;

    hw::ParamSpec mode;
    mode.id = "mode";
    mode.name = "Mode";
    mode.kind = hw::ParamKind::Choice;
    mode.max = 2.0f;
    mode.choices = { "A", "B", "C" };

    hw::ParamSpec power;
    power.id = "power";
    power.name = "Power";
    power.kind = hw::ParamKind::Toggle;
    power.max = 1.0f;
    power.defaultValue = 1.0f;

    unit.params = { gain, mode, power };
    unit.presets = { { "Init", {} } };
    // Every port made shares the caller's log, which must outlive the unit and all its ports.
    unit.makePort = [&log, latency] { return std::make_unique<RecordingPort> (log, latency); };
    return unit;
}

void fillNoise (juce::AudioBuffer<float>& buffer, int seed)
{
    juce::Random random (seed);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() * 1.6f - 0.8f);
}

std::vector<hw::MeterFrame> drainFrames (hw::Processor& p)
{
    std::vector<hw::MeterFrame> frames (hw::Taps::frameCapacity);
    // readFrames reports how many frames it copied, and the vector shrinks to that count, so an
    // empty result means no frames were waiting.
    frames.resize ((size_t) p.getTaps().readFrames (frames.data(), (int) frames.size()));
    return frames;
}

} // namespace brisko::test
