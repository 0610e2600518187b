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
    pre.assign ((size_t) history, 0.0f);
    post.assign ((size_t) history, 0.0f);
    left.resize ((size_t) perTick);
    right.resize ((size_t) perTick);

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = processor.parameter (processor.unit().params[i].id)->getValue();

    model->apply (values.data());
    model->prepare (rate, perTick);

    feed.sampleRate = rate;
    feed.pre = pre.data();
    feed.post = post.data();
    feed.historyLength = history;
    feed.fresh = perTick;
}

Scene::~Scene() = default;

void Scene::set (const std::vector<std::pair<const char*, float>>& settings)
{
    for (const auto& [id, value] : settings)
    {
        auto* p = processor.parameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = processor.parameter (processor.unit().params[i].id)->getValue();

    pane->waitForCurve (20000);
}

const UiFeed& Scene::tick()
{
    // Pink noise at about -18 dBFS RMS (Paul Kellet's filter on white noise).
    for (int n = 0; n < perTick; ++n)
    {
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        auto* b = pink;
        b[0] = 0.99886f * b[0] + white * 0.0555179f;
        b[1] = 0.99332f * b[1] + white * 0.0750759f;
        b[2] = 0.96900f * b[2] + white * 0.1538520f;
        b[3] = 0.86650f * b[3] + white * 0.3104856f;
        b[4] = 0.55000f * b[4] + white * 0.5329522f;
        b[5] = -0.7616f * b[5] - white * 0.0168980f;
        const auto v = 0.05f * (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362f);
        b[6] = white * 0.115926f;
        left[(size_t) n] = right[(size_t) n] = v;
    }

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
