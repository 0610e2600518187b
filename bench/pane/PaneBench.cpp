#include "PaneScene.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace brisko::hw;

/** One measurement of the response at 48 kHz with the default settle time, on one probe. */
void responseMeasurement (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    panebench::Scene scene;
    ResponseProbe probe (scene.processor.unit());
    std::vector<float> values;

    for (const auto& p : scene.processor.unit().params)
        values.push_back (scene.processor.parameter (p.id)->getValue());

    values[1] = 0.8f;
    const std::function<bool()> never = [] { return false; };

    for (auto _ : state)
        benchmark::DoNotOptimize (probe.measure (values, 48000.0, never));
}

/** One spectrum feed: two 4096-point transforms and the holds. */
void spectrumFeed (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    panebench::Scene scene;
    const auto& feed = scene.tick();
    auto& spectrum = scene.pane->eqDisplay->spectrum;

    for (auto _ : state)
        benchmark::DoNotOptimize (spectrum.feed (feed));
}

/** One editor tick of the pane (spectra, probe check) and a full repaint of the pane. */
void tickAndFullRepaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    panebench::Scene scene;
    scene.set ({ { "band40", 3.0f }, { "band2k5", 2.5f }, { "airBand", 3.0f }, { "airGain", 6.0f } });
    const auto scale = (float) state.range (0) / 100.0f;
    auto image = scene.makeImage (scale);
    const auto& feed = scene.tick();

    for (int i = 0; i < 10; ++i)
        scene.pane->feed (feed);

    for (auto _ : state)
    {
        scene.pane->feed (feed);
        scene.paint (image, scale);
    }
}

/** One editor tick and a repaint of the EQ display's plot only, as a window redraws it. */
void tickAndPlotRepaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    panebench::Scene scene;
    scene.set ({ { "band40", 3.0f }, { "band2k5", 2.5f } });
    const auto scale = (float) state.range (0) / 100.0f;
    auto image = scene.makeImage (scale);
    const auto& feed = scene.tick();
    auto& eq = *scene.pane->eqDisplay;
    const auto plot = eq.plotArea().getSmallestIntegerContainer() + eq.getPosition();

    for (auto _ : state)
    {
        scene.pane->feed (feed);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (plot);
        scene.pane->paintEntireComponent (g, true);
    }
}

} // namespace

BENCHMARK (responseMeasurement)->Unit (benchmark::kMillisecond);
BENCHMARK (spectrumFeed)->Unit (benchmark::kMicrosecond);
BENCHMARK (tickAndFullRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (tickAndPlotRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
