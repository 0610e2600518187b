#include <HwEditor.h>
#include <HwProcessor.h>
#include <Unit.h>

#include <benchmark/benchmark.h>

using namespace brisko::hw;

namespace
{

struct Juce
{
    Juce() { juce::initialiseJuce_GUI(); }
    ~Juce() { juce::shutdownJuce_GUI(); }
};

Juce& juceRuntime()
{
    static Juce runtime;
    return runtime;
}

/** Builds an editor and paints its first frame at 100 %: what a host waits for. */
void openAndPaint (Processor& processor, juce::Image& frame)
{
    Editor editor (processor);
    juce::Graphics g (frame);
    editor.paintEntireComponent (g, true);
}

} // namespace

// The first editor of the process: images decoded, typefaces loaded.
static void BM_EditorFirstOpen (benchmark::State& state)
{
    juceRuntime();

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        Processor processor (hwvelmeq::makeUnit());
        juce::Image frame (juce::Image::ARGB, 1200, 760, true);
        state.ResumeTiming();

        openAndPaint (processor, frame);
    }
}
BENCHMARK (BM_EditorFirstOpen)->Unit (benchmark::kMillisecond)->Iterations (5);

// What a first open spends decoding the product's images (cache emptied before each round).
static void BM_DecodeProductImages (benchmark::State& state)
{
    juceRuntime();
    const auto unit = hwvelmeq::makeUnit();

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();

        for (const auto* name : { "art_bg.png", "knob_1.png", "knob_2.png", "knob_3.png", "knob_4.png", "knob_5.png",
                                  "knob_6.png", "air_band.png", "in_out.png", "inled.png", "peak.png", "signal.png" })
            benchmark::DoNotOptimize (unit.face.image (name));
    }
}
BENCHMARK (BM_DecodeProductImages)->Unit (benchmark::kMillisecond)->Iterations (5);

// Later opens: decoded images come from the cache.
static void BM_EditorLaterOpen (benchmark::State& state)
{
    juceRuntime();
    Processor processor (hwvelmeq::makeUnit());
    juce::Image frame (juce::Image::ARGB, 1200, 760, true);
    openAndPaint (processor, frame);

    for (auto _ : state)
        openAndPaint (processor, frame);
}
BENCHMARK (BM_EditorLaterOpen)->Unit (benchmark::kMillisecond);

// One 30 Hz tick with a block's worth of frames and samples waiting (48 kHz, 512-sample blocks).
static void BM_EditorTick (benchmark::State& state)
{
    juceRuntime();
    Processor processor (hwvelmeq::makeUnit());
    Editor editor (processor);
    auto& taps = processor.getTaps();
    const auto samples = (int) state.range (0);
    std::vector<float> left ((size_t) samples, 0.1f), right ((size_t) samples, -0.1f);

    for (auto _ : state)
    {
        state.PauseTiming();
        taps.streaming.store (true);

        for (int done = 0; done < samples; done += 512)
        {
            MeterFrame frame;
            frame.numSamples = 512;
            taps.inMid.push (left.data(), right.data(), juce::jmin (512, samples - done), SampleStream<Taps::streamCapacity>::Signal::mid);
            taps.tapOutput (left.data(), right.data(), juce::jmin (512, samples - done), frame);
        }

        state.ResumeTiming();
        editor.timerCallback();
    }
}
BENCHMARK (BM_EditorTick)->Arg (0)->Arg (1600)->Arg (16384);

BENCHMARK_MAIN();
