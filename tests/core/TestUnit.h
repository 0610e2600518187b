#pragma once

#include <HwProcessor.h>

#include <vector>

namespace brisko::test
{

/** What a RecordingPort was asked to do. */
struct PortLog
{
    int prepares = 0, reconfigures = 0, stops = 0;
    double rate = 0.0;
    std::vector<int> sliceLengths;
    std::vector<float> lastRightInput;   ///< the second input of the last process call
    std::vector<float> lastValues;
    int paramCount = 3;                  ///< how many values apply() may read
};

/** A transparent model that multiplies by its first value and records its calls. */
class RecordingPort : public hw::Port
{
public:
    RecordingPort (PortLog& l, int latencyInSamples = 0) : log (l), latency (latencyInSamples) {}

    void prepare (double rate, int) override { ++log.prepares; log.rate = rate; }
    void reconfigure (double rate, int) override { ++log.reconfigures; log.rate = rate; }
    void apply (const float* v) override;
    void process (float* left, float* right, int n) override;
    void stop() override { ++log.stops; }
    int latencySamples() const override { return latency; }
    void setReference (bool on) override { reference = on; }
    bool isReference() const override { return reference; }

    float gain = 1.0f;

private:
    PortLog& log;
    int latency;
    bool reference = false;
    int numValues = 0;
};

/** A small unit: one continuous gain (0..2, default 1), one choice and one toggle. */
hw::UnitSpec makeTestUnit (PortLog& log, int latency = 0);

/** Fills a buffer with a fixed-seed noise signal. */
void fillNoise (juce::AudioBuffer<float>& buffer, int seed = 1);

/** Every meter frame the processor's taps hold, taken out of them. */
std::vector<hw::MeterFrame> drainFrames (hw::Processor& p);

} // namespace brisko::test
