#pragma once

#include <HwFaceplate.h>
#include <HwProcessor.h>
#include <Unit.h>

#include <gtest/gtest.h>

#include <vector>

namespace facetest
{

using namespace brisko::hw;

/** The editor's side of the faceplate, recording what the controls ask of it. */
struct TestHost : FaceHost
{
    bool learnMode = false;
    juce::String armed;
    std::vector<juce::String> menus, learnClicks;

    void showLearnMenu (const ControlSpec& c) override { menus.push_back (c.id); }
    bool isLearnMode() const override { return learnMode; }
    void learnClicked (const ControlSpec& c) override { learnClicks.push_back (c.id); }
    juce::String armedParam() const override { return armed; }
    juce::String tooltipFor (const ControlSpec& c) const override { return "tip " + c.id; }
};

/** Records the areas a component tree asks to repaint, without a window. */
struct RepaintRecorder : juce::CachedComponentImage
{
    juce::RectangleList<int> areas;
    int count = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; areas.add ({ 0, 0, 1 << 16, 1 << 16 }); return false; }
    bool invalidate (const juce::Rectangle<int>& r) override { ++count; areas.add (r); return false; }
    void releaseResources() override {}
    void clear() { areas.clear(); count = 0; }
};

/** The faceplate's size in the editor at 100 %: the tall unit's 556-pixel height. */
inline juce::Rectangle<int> editorFaceBounds()
{
    return { 0, 0, 159, 556 };
}

/** The product's theme with its typefaces. */
inline Theme productTheme()
{
    auto t = Theme::fromJson (hwvelmeq::makeUnit().face.themeJson);
    loadBrandTypefaces (t);
    return t;
}

/** Paints a component, children included, into a fresh image at a display scale. */
inline juce::Image paintAt (juce::Component& component, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

/** The product's processor, theme and faceplate, at the editor's size. */
struct ProductPanel
{
    Processor processor { hwvelmeq::makeUnit() };
    TestHost host;
    Theme theme = productTheme();
    LookAndFeel lookAndFeel { theme };
    FaceLayout layout = FaceLayout::parse (processor.unit());
    Faceplate faceplate { processor, host, lookAndFeel, processor.unit().face, layout };

    ProductPanel()
    {
        faceplate.setBounds (editorFaceBounds());
        faceplate.setVisible (true);
    }

    FaceControl& control (const char* id)
    {
        auto* c = faceplate.control (id);
        EXPECT_NE (c, nullptr) << id;
        return *c;
    }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.parameter (id); }

    void setNormalised (const juce::String& id, float v)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (v);
    }

    /** Paints the whole faceplate, children included, at a display scale. */
    juce::Image paint (float scale = 1.0f) { return paintAt (faceplate, scale); }
};

//==============================================================================
/** A synthetic mouse event on a component, in its local coordinates. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {},
                                    int clicks = 1, juce::Point<float> downAt = { -1.0f, -1.0f })
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, downAt.x < 0.0f ? at : downAt, now, clicks, false);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

/** The component the faceplate's tree gives a point to (hit testing included), and the
    point in its own coordinates.
*/
inline juce::Component* componentAt (juce::Component& root, juce::Point<float> at, juce::Point<float>& local)
{
    auto* hit = root.getComponentAt (at.roundToInt());

    if (hit != nullptr)
        local = hit->getLocalPoint (&root, at);

    return hit;
}

/** A strip image whose frame i is filled with the grey level step * i. */
inline juce::Image numberedStrip (int frames, int frameWidth, int frameHeight, int step)
{
    juce::Image image (juce::Image::ARGB, frameWidth, frames * frameHeight, true);
    juce::Graphics g (image);

    for (int i = 0; i < frames; ++i)
    {
        const auto level = (juce::uint8) juce::jmin (255, step * i);
        g.setColour (juce::Colour (level, level, level));
        g.fillRect (0, i * frameHeight, frameWidth, frameHeight);
    }

    return image;
}

/** Sends frames whose output peaks are these levels to a faceplate, as one editor tick. */
inline void feedPeaks (Faceplate& faceplate, std::vector<float> outPeaks, float seconds = 1.0f / 30.0f)
{
    std::vector<MeterFrame> frames (outPeaks.size());

    for (size_t i = 0; i < frames.size(); ++i)
    {
        frames[i].outPeak = outPeaks[i];
        frames[i].inPeak = outPeaks[i];
        frames[i].numSamples = 512;
    }

    UiFeed feed;
    feed.frames = frames.data();
    feed.frameCount = (int) frames.size();
    feed.seconds = seconds;
    faceplate.feed (feed);
}

} // namespace facetest
