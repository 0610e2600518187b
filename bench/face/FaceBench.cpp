#include "FaceScene.h"

#include <benchmark/benchmark.h>

namespace
{

using facebench::Scene;

/** One full faceplate paint (art, lettering, every control) into an image. Argument: the
    display scale in percent of the faceplate's size in the editor.
*/
void fullPaint (benchmark::State& state)
{
    Scene scene;
    scene.apply (Scene::Setting::allFiveLit);
    const auto scale = (float) state.range (0) / 100.0f;
    auto image = scene.makeImage (scale);
    scene.paint (image, scale);   // the first paint keeps the art at this scale

    for (auto _ : state)
    {
        scene.paint (image, scale);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (fullPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

/** The same after a resize: the art is resampled to the new size once. */
void fullPaintAfterResize (benchmark::State& state)
{
    Scene scene;
    scene.apply (Scene::Setting::allFiveLit);
    const auto scale = (float) state.range (0) / 100.0f;
    auto image = scene.makeImage (scale);

    for (auto _ : state)
    {
        scene.faceplate->resized();
        scene.paint (image, scale);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (fullPaintAfterResize)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

/** The first paint after the window grows from 100 % to 200 % (argument 1) or shrinks back
    (0), with nothing decoded in the image cache: the knobs change between their halved and
    full strips, and the art is resampled.
*/
void paintCrossingScales (benchmark::State& state)
{
    Scene scene;
    scene.apply (Scene::Setting::allFiveLit);
    const auto growing = state.range (0) != 0;
    const auto from = growing ? 1.0f : 2.0f, to = growing ? 2.0f : 1.0f;
    auto before = scene.makeImage (from), after = scene.makeImage (to);

    for (auto _ : state)
    {
        state.PauseTiming();
        scene.faceplate->resized();
        scene.paint (before, from);
        juce::ImageCache::releaseUnusedImages();
        scene.faceplate->resized();
        state.ResumeTiming();

        scene.paint (after, to);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (paintCrossingScales)->ArgName ("growing")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);

/** One 30 Hz tick: the feed and the repaint of what it marked, at 100 %. Argument 0: the unit
    idles with signal below both lamps; 1: the level crosses both lamps' thresholds every tick.
*/
void lampUpdate (benchmark::State& state)
{
    Scene scene;
    scene.apply (Scene::Setting::allZero);
    const auto changing = state.range (0) != 0;
    const auto quiet = facebench::framesWithPeak (0.001f);
    const auto loud = facebench::framesWithPeak (1.0f);
    auto image = scene.makeImage (1.0f);
    scene.paint (image, 1.0f);
    scene.feed (quiet);
    scene.paintRecorded (image, 1.0f);

    std::int64_t areas = 0, ticks = 0;

    for (auto _ : state)
    {
        scene.feed (changing && (ticks & 1) == 0 ? loud : quiet);
        areas += scene.paintRecorded (image, 1.0f);
        ++ticks;
        benchmark::ClobberMemory();
    }

    state.counters["areas_per_tick"] = (double) areas / (double) juce::jmax<std::int64_t> (1, ticks);
}
BENCHMARK (lampUpdate)->ArgName ("changing")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

} // namespace

// Components and fonts need JUCE's message manager.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
