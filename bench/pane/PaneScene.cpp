/*
 * Drives the analysis pane as the editor would. A separate model of the unit, from makePort,
 * processes pink noise each tick. The input and output histories, plus a fixed UiFeed pointing at
 * them, form what tick returns. set changes processor parameters, copies their normalised values
 * for the model and waits for the pane's response curve.
 */
#include "PaneScene.h"

#include <Unit.h>

namespace panebench
{

using namespace brisko::hw;

Scene::Scene (bool besideTall, int width, int height)
    : processor (hwvelmeq::makeUnit())
{
    auto theme = Theme::fromJson (processor.unit().face.themeJson);
    loadBrandTypefaces (theme);
    lookAndFeel = std::make_unique<LookAndFeel> (theme);
    layout = FaceLayout::parse (processor.unit());
    pane = std::make_unique<DisplayUnit> (processor, host, *lookAndFeel, layout, processor.unit().face.displays);
    pane->setBesideTall (besideTall);
    pane->setBounds (0, 0, width, besideTall ? height : juce::roundToInt (pane->preferredHeight()));
    pane->setVisible (true);

    model = processor.unit().makePort();
    values.resize (processor.unit().params.size());
    // The histories start silent. feed keeps raw pointers into pre and post, so these vectors are
    // sized once here and are only shifted and overwritten afterwards.
    pre.assign ((size_t) history, 0.0f);
    post.assign ((size_t) history, 0.0f);
    left.resize ((size_t) perTick);
    right.resize ((size_t) perTick);
    readValues();
    model->apply (values.data());
    model->prepare (rate, perTick);

    feed.sampleRate = rate;
    feed.pre = pre.data();
    feed.post = post.data();
    feed.historyLength = history;
    feed.fresh = perTick;
}

Scene::~Scene() = default;

void Scene::set (const facebench::Settings& settings)
{
    facebench::setInOwnUnits (processor, settings);
    readValues();
    pane->waitForCurve (20000);
}

void Scene::readValues()
{
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = processor.parameter (processor.unit().params[i].id)->getValue();
}

const UiFeed& Scene::tick()
{
    for (size_t n = 0; n < (size_t) perTick; ++n)
        left[n] = right[n] = noise.next();

    // Slides the 8192-sample history left by 1600 and writes the new block at the end, so the
    // newest samples are always last. pre takes the block before the model changes left in place.
    std::move (pre.begin() + perTick, pre.end(), pre.begin());
    std::copy (left.begin(), left.end(), pre.end() - perTick);

    model->apply (values.data());
    model->process (left.data(), right.data(), perTick);

    std::move (post.begin() + perTick, post.end(), post.begin());
    std::copy (left.begin(), left.end(), post.end() - perTick);
    return feed;
}

juce::Image Scene::makeImage (float scale) const
{
    // A window's backing image is opaque, like the pane.
    return juce::Image (juce::Image::RGB, juce::roundToInt ((float) pane->getWidth() * scale),
                        juce::roundToInt ((float) pane->getHeight() * scale), true);
}

void Scene::paint (juce::Image& image, float scale)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    pane->paintEntireComponent (g, true);
}

} // namespace panebench
