/*
 * Builds a headless faceplate for the product unit and records, in place of a window, the areas
 * its components invalidate. apply and feed drive parameters and meter ticks. paint draws
 * everything, while paintRecorded draws only what was invalidated since its last call and then
 * resets the recorder, so a benchmark can count repaint areas per tick.
 */
#include "FaceScene.h"
#include "SceneTools.h"

#include <Unit.h>

namespace facebench
{

using namespace brisko::hw;

bool RepaintRecorder::invalidateAll()
{
    ++count;
    // A 65536-unit square from the origin stands for everything, so a full invalidation clips to
    // at least the whole faceplate.
    areas.add ({ 0, 0, 1 << 16, 1 << 16 });
    return false;
}

bool RepaintRecorder::invalidate (const juce::Rectangle<int>& r)
{
    ++count;
    areas.add (r);
    return false;
}

Scene::Scene() : processor (hwvelmeq::makeUnit())
{
    auto theme = Theme::fromJson (processor.unit().face.themeJson);
    loadBrandTypefaces (theme);
    lookAndFeel = std::make_unique<LookAndFeel> (theme);
    layout = FaceLayout::parse (processor.unit());
    faceplate = std::make_unique<Faceplate> (processor, host, *lookAndFeel, processor.unit().face, layout);
    faceplate->setBounds (0, 0, 159, 556);
    faceplate->setVisible (true);
    recorder = new RepaintRecorder();
    // The faceplate takes ownership of the recorder and the scene keeps only a raw pointer, which
    // is why the destructor detaches it while the faceplate still exists.
    faceplate->setCachedComponentImage (recorder);
}

Scene::~Scene()
{
    faceplate->setCachedComponentImage (nullptr);
}

std::vector<MeterFrame> framesWithPeak (float peak)
{
    std::vector<MeterFrame> frames (3);

    for (auto& f : frames)
    {
        f.outPeak = f.inPeak = peak;
        // The mean square is a quarter of the squared peak: for example, a peak of 1.0 gives 0.25,
        // an RMS of 0.5.
        f.outMeanSquare = f.inMeanSquare = 0.25f * peak * peak;
        f.numSamples = 512;
    }

    return frames;
}

void Scene::apply (Setting setting)
{
    const auto five = setting == Setting::allFiveLit;

    for (const auto* id : { "sub", "band40", "band160", "band650", "band2k5", "airGain" })
        setInOwnUnits (processor, id, five ? 5.0f : 0.0f);

    setInOwnUnits (processor, "airBand", five ? 3.0f : 0.0f);   // 10 kHz
    setInOwnUnits (processor, bypassId, setting == Setting::bypassed ? 1.0f : 0.0f);
    // Bypassed feeds a full-scale level like the five setting; only all-zero feeds silence.
    feed (framesWithPeak (five || setting == Setting::bypassed ? 1.0f : 0.0f));
}

void Scene::feed (const std::vector<MeterFrame>& frames)
{
    UiFeed f;
    f.frames = frames.data();
    f.frameCount = (int) frames.size();
    faceplate->feed (f);
}

juce::Image Scene::makeImage (float scale) const
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) faceplate->getWidth() * scale),
                        juce::roundToInt ((float) faceplate->getHeight() * scale), true);
}

void Scene::paint (juce::Image& image, float scale)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    faceplate->paintEntireComponent (g, true);
}

int Scene::paintRecorded (juce::Image& image, float scale)
{
    const auto n = recorder->count;

    // With no recorded areas nothing is painted, but the count is still returned and reset.
    if (! recorder->areas.isEmpty())
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (recorder->areas);
        faceplate->paintEntireComponent (g, true);
    }

    recorder->areas.clear();
    recorder->count = 0;
    return n;
}

} // namespace facebench
