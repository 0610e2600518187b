// The whole audio path as a host runs it: meters, dry ring, parameter reads, the model.

#include <HwProcessor.h>
#include <Unit.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double processorRate = 48000.0;
constexpr int processorBlock = 512;

/** The processor's timers need JUCE's message manager. */
std::unique_ptr<brisko::hw::Processor> makeProcessor()
{
    // A function-local static, created on the first call and shared by both benchmarks for the
    // rest of the process.
    static juce::ScopedJuceInitialiser_GUI juce;
    auto p = std::make_unique<brisko::hw::Processor> (hwvelmeq::makeUnit());

    // Normalised 0 to 1 values, the same eight as the engine bench's settingA.
    const std::pair<const char*, float> setting[] { { "sub", 0.75f }, { "band40", 0.3f }, { "band160", 0.6f },
                                                    { "band650", 0.45f }, { "band2k5", 0.8f }, { "airGain", 0.6f },
                                                    { "airBand", 0.6f }, { "levelTrim", 0.9f } };
    for (const auto& [id, value] : setting)
        p->parameter (id)->setValueNotifyingHost (value);

    // Prepared only after the parameters are set, so the first block starts from this setting.
    p->prepareToPlay (processorRate, processorBlock);
    return p;
}

juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> b (2, processorBlock);
    // The fixed seed 7 gives every run the same block.
    juce::Random random (7);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < processorBlock; ++i)
            b.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

    return b;
}

void run (benchmark::State& state, bool gliding)
{
    auto p = makeProcessor();
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (2, processorBlock);
    juce::MidiBuffer midi;
    auto* band40 = p->parameter ("band40");
    bool flip = false;

    for (auto _ : state)
    {
        // Restores the input before each block, so the processor never filters its own output.
        buffer.makeCopyOf (input, true);

        if (gliding)
            band40->setValueNotifyingHost ((flip = ! flip) ? 0.7f : 0.3f);

        p->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * processorBlock);
    // Nanoseconds per frame, computed in the same way as the engine bench's report.
    state.counters["ns_per_frame"] = benchmark::Counter ((double) processorBlock * 1.0e-9,
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void processorSteady (benchmark::State& state) { run (state, false); }
void processorGliding (benchmark::State& state) { run (state, true); }
} // namespace

BENCHMARK (processorSteady);
BENCHMARK (processorGliding);
