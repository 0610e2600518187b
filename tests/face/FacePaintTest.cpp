#include "FaceTestSupport.h"

#include <HwFaceBadge.h>
#include <HwLearnMarks.h>

#include <cmath>

using namespace facetest;

namespace
{

struct FacePaint : ::testing::Test
{
    ProductPanel panel;

    /** Paints one control alone into an image of its size. */
    static juce::Image paintControl (FaceControl& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paint (g);
        return image;
    }

    /** A copy of a product control drawn from a numbered strip (frame i has grey level step * i). */
    std::unique_ptr<FaceControl> numbered (const char* id, int step, bool withLoader = true)
    {
        const auto spec = *panel.layout.find (id);
        const auto strip = numberedStrip (spec.strip.count, (int) spec.strip.frameSize.x, (int) spec.strip.frameSize.y, step);
        auto c = std::make_unique<FaceControl> (panel.processor, panel.host, panel.lookAndFeel, spec, true,
                                                withLoader ? FaceControl::ImageLoader ([strip] (const juce::String&) { return strip; })
                                                           : FaceControl::ImageLoader());
        c->setBounds (spec.area().getSmallestIntegerContainer());
        c->pixelScale = 1.0f;
        return c;
    }

    static int centreLevel (const juce::Image& image)
    {
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getRed();
    }
};

/** Mean absolute difference of two same-sized images' RGB over a rectangle. */
double meanDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> r)
{
    double sum = 0.0;

    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                   + std::abs (p.getBlue() - q.getBlue());
        }

    return sum / (3.0 * r.getWidth() * r.getHeight());
}

/** Each 2 x 2 block averaged into one pixel. */
juce::Image halve (const juce::Image& image)
{
    juce::Image result (juce::Image::ARGB, image.getWidth() / 2, image.getHeight() / 2, true);

    for (int y = 0; y < result.getHeight(); ++y)
        for (int x = 0; x < result.getWidth(); ++x)
        {
            int r = 0, g = 0, b = 0;

            for (const auto& [dx, dy] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } })
            {
                const auto p = image.getPixelAt (2 * x + dx, 2 * y + dy);
                r += p.getRed();
                g += p.getGreen();
                b += p.getBlue();
            }

            result.setPixelAt (x, y, juce::Colour ((juce::uint8) (r / 4), (juce::uint8) (g / 4), (juce::uint8) (b / 4)));
        }

    return result;
}

} // namespace

TEST_F (FacePaint, KnobShowsTheFrameOfItsAngle)
{
    auto knob = numbered ("k40", 4);   // frames 0..63 as grey 0..252

    struct Case
    {
        float value;   // band40, dB
        int frame;
    };

    // -5 dB is -150 degrees, +5 is +150; 0 dB is 0 degrees: frame round (63 * 150 / 300) = 32 (31.5, halves to even).
    for (const auto& c : { Case { -5.0f, 0 }, Case { 5.0f, 63 }, Case { 0.0f, 32 }, Case { 3.0f, 50 } })
    {
        panel.setNormalised ("band40", panel.param ("band40").convertTo0to1 (c.value));
        EXPECT_EQ (centreLevel (paintControl (*knob)), 4 * c.frame) << c.value;
    }

    juce::Image image (juce::Image::ARGB, knob->getWidth(), knob->getHeight(), true);
    juce::Graphics g (image);
    EXPECT_TRUE (knob->paintFrame (g, 99));   // beyond the strip: the last frame
    EXPECT_EQ (centreLevel (image), 4 * 63);
}

TEST_F (FacePaint, SelectorShowsTheFrameOfItsPosition)
{
    auto air = numbered ("air_band", 40);

    for (int i = 0; i < 6; ++i)
    {
        panel.setNormalised ("airBand", (float) i / 5.0f);
        EXPECT_EQ (centreLevel (paintControl (*air)), 40 * i);
    }
}

TEST_F (FacePaint, InOutSwitchShowsInWhileBypassIsOff)
{
    auto inOut = numbered ("in_out", 200);   // frame 0 "out" black, frame 1 "in" grey 200

    EXPECT_EQ (centreLevel (paintControl (*inOut)), 200);
    panel.setNormalised (bypassId, 1.0f);
    EXPECT_EQ (centreLevel (paintControl (*inOut)), 0);

    // The product's own strip: the two frames differ, and "in" is the second.
    auto& real = panel.control ("in_out");
    const auto out = paintControl (real);
    panel.setNormalised (bypassId, 0.0f);
    const auto in = paintControl (real);
    EXPECT_GT (meanDifference (in, out, in.getBounds()), 1.0);
}

TEST_F (FacePaint, LevelLampsGlowAndThePowerLampDoesNot)
{
    auto& peak = panel.control ("peak");
    auto& led = panel.control ("inled");
    const auto dark = paintControl (peak);

    feedPeaks (panel.faceplate, { 1.0f });
    const auto lit = paintControl (peak);
    const auto centre = lit.getPixelAt (lit.getWidth() / 2, lit.getHeight() / 2);
    EXPECT_GT (centre.getRed(), 200);
    EXPECT_GT (meanDifference (lit, dark, lit.getBounds()), 5.0);

    // Near the edge of a lit level lamp the red glow shows; a lit power lamp shows only its frame.
    auto numberedLed = numbered ("inled", 100);
    const auto plain = paintControl (*numberedLed);
    EXPECT_EQ (centreLevel (plain), 100);
    EXPECT_EQ (plain.getPixelAt (2, plain.getHeight() / 2).getRed(), 100);
    EXPECT_TRUE (led.lampLit());
}

TEST_F (FacePaint, VectorFallbacks)
{
    // A lamp without a strip draws the red LED when lit, whatever its colour.
    auto lampSpec = *panel.layout.find ("signal");
    lampSpec.strip = {};
    FaceControl lamp (panel.processor, panel.host, panel.lookAndFeel, lampSpec, true, {});
    lamp.setBounds (0, 0, 40, 40);
    feedPeaks (panel.faceplate, {});
    lamp.feed ({});
    EXPECT_FALSE (lamp.lampLit());
    EXPECT_TRUE (paintControl (lamp).getPixelAt (20, 20).isTransparent());

    std::vector<MeterFrame> frames (1);
    frames[0].outPeak = 0.5f;
    UiFeed feed;
    feed.frames = frames.data();
    feed.frameCount = 1;
    lamp.feed (feed);
    const auto litCore = paintControl (lamp).getPixelAt (20, 20);
    EXPECT_EQ (litCore.getRed(), 0xff);
    EXPECT_GT (litCore.getGreen(), 0xa0);   // the pale core, not the lamp's lime

    // A knob without strip on a faceplate with art: the body only, no ticks round it.
    auto knobSpec = *panel.layout.find ("k40");
    knobSpec.strip = {};
    knobSpec.r = 30.0f;
    knobSpec.cx = 30.0f;
    knobSpec.cy = 30.0f;
    FaceControl withArt (panel.processor, panel.host, panel.lookAndFeel, knobSpec, true, {});
    FaceControl withoutArt (panel.processor, panel.host, panel.lookAndFeel, knobSpec, false, {});

    for (auto* c : { &withArt, &withoutArt })
    {
        c->setBounds (0, 0, 60, 60);   // the circle's square
        c->pixelScale = 1.0f;
    }

    // The tick at minAngle (-150 degrees) lies at 0.93 .. 0.99 R.
    const auto tick = juce::Point<float> (30.0f + 28.8f * std::sin (juce::degreesToRadians (-150.0f)),
                                          30.0f - 28.8f * std::cos (juce::degreesToRadians (-150.0f))).roundToInt();
    EXPECT_TRUE (paintControl (withArt).getPixelAt (tick.x, tick.y).isTransparent());
    EXPECT_FALSE (paintControl (withoutArt).getPixelAt (tick.x, tick.y).isTransparent());
    EXPECT_FALSE (paintControl (withArt).getPixelAt (30, 30).isTransparent());
}

TEST_F (FacePaint, SegmentedKeyHighlightsItsPosition)
{
    ControlSpec spec;
    spec.id = "trace";
    spec.param = "view:traceMode";
    spec.type = ControlType::Selector;
    spec.positions = 3;
    spec.labels = { "PRE", "POST", "BOTH" };
    FaceControl key (panel.processor, panel.host, panel.lookAndFeel, spec, false, {});
    key.keyStyle = 2;
    key.advanced = true;
    key.setBounds (0, 0, 150, 20);
    panel.processor.setViewProperty ("traceMode", 1);
    EXPECT_FLOAT_EQ (key.position(), 0.5f);

    const auto image = paintControl (key);
    const auto accent = panel.theme.accent;
    EXPECT_EQ (image.getPixelAt (75, 3).getARGB(), accent.getARGB());   // middle segment, above its text
    EXPECT_NE (image.getPixelAt (25, 3).getARGB(), accent.getARGB());
    EXPECT_NE (image.getPixelAt (125, 3).getARGB(), accent.getARGB());

    // A click on the last third selects it.
    key.mouseDown (mouseEvent (key, { 140.0f, 10.0f }, leftButton));
    EXPECT_EQ (panel.processor.getViewProperty ("traceMode", -1), 2);
}

TEST_F (FacePaint, ControlAt200PercentLandsOnTheSameArtPixels)
{
    panel.setNormalised ("band40", 0.8f);
    panel.setNormalised ("airGain", 0.3f);
    const auto at100 = panel.paint (1.0f);
    const auto at200 = halve (panel.paint (2.0f));
    ASSERT_EQ (at100.getBounds(), at200.getBounds());

    for (const auto* id : { "air_gain", "k40", "ksub", "air_band", "in_out" })
    {
        const auto r = panel.control (id).getBoundsInParent();
        const auto same = meanDifference (at100, at200, r);
        EXPECT_LT (same, 4.0) << id;
    }

    // Against a copy moved by one pixel, the knob's pointer shows as a clear difference.
    const auto knob = panel.control ("k40").getBoundsInParent();
    juce::Image moved (juce::Image::ARGB, at200.getWidth(), at200.getHeight(), true);
    {
        juce::Graphics g (moved);
        g.drawImageAt (at200, 1, 0);
    }
    EXPECT_GT (meanDifference (at100, moved, knob.reduced (2)), meanDifference (at100, at200, knob.reduced (2)) + 1.0);
}

TEST_F (FacePaint, BadgeInkFollowsTheArtAroundIt)
{
    const auto layoutWith = [] (juce::Rectangle<float> rect)
    {
        FaceLayout layout;
        layout.width = 200.0f;
        layout.height = 100.0f;
        layout.art = "art.png";
        FaceLayout::Badge badge;
        badge.id = "model";
        badge.kind = "name";
        badge.inkAuto = true;
        badge.rect = rect;
        layout.badges.push_back (badge);
        return layout;
    };

    const auto inkOver = [&] (juce::Colour artColour, juce::Rectangle<float> rect)
    {
        auto face = panel.processor.unit().face;
        face.image = [artColour] (const juce::String&)
        {
            juce::Image art (juce::Image::RGB, 200, 100, false);
            art.clear (art.getBounds(), artColour);
            return art;
        };
        Faceplate plate (panel.processor, panel.host, panel.lookAndFeel, face, layoutWith (rect));
        return plate.layout.badges[0].ink.getARGB();
    };

    const juce::Rectangle<float> inside (50.0f, 30.0f, 100.0f, 40.0f);
    EXPECT_EQ (inkOver (juce::Colour (0xffe0e0e0), inside), 0xff1e1e20u);   // light art: dark lettering
    EXPECT_EQ (inkOver (juce::Colour (0xff202020), inside), 0xffededeau);   // dark art: light lettering
    EXPECT_EQ (inkOver (juce::Colour (0xff202020), { 400.0f, 300.0f, 50.0f, 20.0f }), 0xff1e1e20u);   // nothing sampled

    // Only the ring round the zone counts: a dark photograph with a light painted-out middle stays light ink.
    auto face = panel.processor.unit().face;
    face.image = [] (const juce::String&)
    {
        juce::Image art (juce::Image::RGB, 200, 100, false);
        art.clear (art.getBounds(), juce::Colour (0xff101010));
        art.clear ({ 80, 42, 40, 16 }, juce::Colours::white);
        return art;
    };
    Faceplate plate (panel.processor, panel.host, panel.lookAndFeel, face, layoutWith (inside));
    EXPECT_EQ (plate.layout.badges[0].ink.getARGB(), 0xffededeau);
}

TEST_F (FacePaint, BadgesPaintTheirLetteringInTheZone)
{
    FaceLayout::Badge text;
    text.kind = "text";
    text.text = "AIR";
    text.valign = "bottom";
    text.textFrac = 0.5f;
    text.ink = juce::Colours::white;

    juce::Image image (juce::Image::ARGB, 120, 60, true);
    {
        juce::Graphics g (image);
        paintBadge (g, text, { 10.0f, 10.0f, 100.0f, 40.0f }, panel.theme, "BK-T2", "Velm EQ");
    }

    auto top = -1, bottom = -1, left = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                top = top < 0 ? y : top;
                bottom = y;
                left = left < 0 ? x : juce::jmin (left, x);
            }

    ASSERT_GE (top, 0);
    EXPECT_LE (bottom, 48);          // ends above the zone's bottom, 2 pixels clear
    EXPECT_GE (bottom, 40);          // and sits low in it
    EXPECT_GE (left, 10);            // left aligned inside
    EXPECT_LE (left, 14);
    EXPECT_GE (bottom - top, 11);    // capitals of a 20-pixel part: about 0.7 of it
    EXPECT_LE (bottom - top, 20);

    // An unknown kind draws nothing.
    FaceLayout::Badge odd;
    odd.kind = "sticker";
    juce::Image blank (juce::Image::ARGB, 60, 30, true);
    {
        juce::Graphics g (blank);
        paintBadge (g, odd, blank.getBounds().toFloat(), panel.theme, "BK-T2", "Velm EQ");
    }
    for (int y = 0; y < blank.getHeight(); ++y)
        for (int x = 0; x < blank.getWidth(); ++x)
            ASSERT_TRUE (blank.getPixelAt (x, y).isTransparent());
}

TEST_F (FacePaint, FinishInkAndResize)
{
    // The product's brushed black panel: a dark finish, light lettering over it.
    EXPECT_LT (panel.faceplate.finish().getPerceivedBrightness(), 0.3f);
    EXPECT_EQ (panel.faceplate.inkFor ({ 20.0f, 700.0f, 40.0f, 40.0f }).getARGB(), 0xffe6e7e8u);
    EXPECT_EQ (panel.faceplate.inkFor ({ 900.0f, 900.0f, 40.0f, 40.0f }).getARGB(), 0xff222326u);

    // Art transparent in its top strip: the theme's panel colour.
    auto face = panel.processor.unit().face;
    face.image = [] (const juce::String&) { return juce::Image (juce::Image::ARGB, 64, 160, true); };
    auto layout = panel.layout;
    Faceplate clear (panel.processor, panel.host, panel.lookAndFeel, face, layout);
    EXPECT_EQ (clear.finish(), panel.theme.panel);

    // Half the art's width halves every control's bounds and scale.
    panel.faceplate.setBounds (0, 0, 457, 1599);
    const auto full = panel.control ("k650").getBounds();
    EXPECT_FLOAT_EQ (panel.control ("k650").pixelScale, 1.0f);
    panel.faceplate.setBounds (0, 0, 228, 798);
    EXPECT_NEAR (panel.control ("k650").pixelScale, 228.0f / 457.0f, 1.0e-6f);
    EXPECT_NEAR (panel.control ("k650").getWidth(), 0.5f * (float) full.getWidth(), 1.0f);
    EXPECT_NEAR (panel.control ("k650").getX(), 0.5f * (float) full.getX(), 1.0f);
}

TEST_F (FacePaint, PlaceholderWithoutArtStillOperates)
{
    auto face = panel.processor.unit().face;
    face.image = nullptr;
    Faceplate plain (panel.processor, panel.host, panel.lookAndFeel, face, panel.layout);
    plain.setBounds (editorFaceBounds());
    EXPECT_EQ (plain.finish(), panel.theme.panel);
    EXPECT_EQ (plain.inkFor ({ 0.0f, 0.0f, 10.0f, 10.0f }), panel.theme.panelInk);

    juce::Image image (juce::Image::ARGB, plain.getWidth(), plain.getHeight(), true);
    {
        juce::Graphics g (image);
        plain.paintEntireComponent (g, true);
    }

    // The panel colour fills it; the vector knobs draw their dark bodies.
    const auto mid = image.getPixelAt (5, 300);
    EXPECT_NEAR (mid.getPerceivedBrightness(), panel.theme.panel.getPerceivedBrightness(), 0.15f);
    auto& knob = *plain.control ("k40");
    const auto c = knob.getBoundsInParent().getCentre();
    EXPECT_LT (image.getPixelAt (c.x, c.y).getPerceivedBrightness(), 0.3f);
    EXPECT_TRUE (knob.isInteractive());
}

TEST_F (FacePaint, LearnMarksRingTheArmedControlAndDashTheOthers)
{
    std::vector<FaceControl*> controls;

    for (auto& c : panel.faceplate.controls)
        controls.push_back (c.get());

    const auto marksFor = [&]
    {
        juce::Image image (juce::Image::ARGB, panel.faceplate.getWidth(), panel.faceplate.getHeight(), true);
        juce::Graphics g (image);
        paintLearnMarks (g, controls, panel.host, panel.theme);
        return image;
    };

    const auto ringPixel = [&] (const char* id, const juce::Image& image)
    {
        const auto mark = panel.control (id).getBoundsInParent().toFloat().expanded (5.0f);
        return image.getPixelAt (juce::roundToInt (mark.getCentreX()), juce::roundToInt (mark.getY()));
    };

    EXPECT_TRUE (ringPixel ("k40", marksFor()).isTransparent());   // not learning: nothing

    panel.host.armed = "band40";
    auto image = marksFor();
    EXPECT_GT (ringPixel ("k40", image).getAlpha(), 100);
    EXPECT_TRUE (ringPixel ("k160", image).isTransparent());
    EXPECT_TRUE (ringPixel ("peak", image).isTransparent());   // lamps have no parameter

    panel.host.learnMode = true;
    image = marksFor();
    EXPECT_GT (ringPixel ("k40", image).getAlpha(), 100);

    // Dashed: some points of the other rings are drawn, some are gaps.
    const auto mark = panel.control ("k160").getBoundsInParent().toFloat().expanded (5.0f);
    int drawn = 0, gaps = 0;

    for (int i = 0; i < 180; ++i)
    {
        const auto a = juce::MathConstants<float>::twoPi * (float) i / 180.0f;
        const auto p = mark.getCentre() + juce::Point<float> (0.5f * mark.getWidth() * std::cos (a), 0.5f * mark.getHeight() * std::sin (a));
        (image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)).getAlpha() > 60 ? drawn : gaps)++;
    }

    EXPECT_GT (drawn, 40);
    EXPECT_GT (gaps, 20);
}
