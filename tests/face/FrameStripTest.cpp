/*
 * Tests FrameStrip, which hands out a strip of animation frames either whole or with every frame
 * halved, depending on the size it will be drawn at. CountingLoader supplies one image and counts
 * the calls, so each test can check when a decode happens. The tests cover the halving geometry,
 * where the switch between the two strips falls, a halved strip shared between strips of one name,
 * a missing image that is never retried, and a real knob painted at several scales.
 */
#include "FaceTestSupport.h"

#include <HwFrameStrip.h>

using namespace facetest;

namespace
{

/** A loader that hands out one image and counts its calls. */
struct CountingLoader
{
    juce::Image image;
    // Held by shared_ptr so every lambda copy made by loader() bumps the same count, which the
    // test can still read after FrameStrip has taken the lambda.
    std::shared_ptr<int> calls = std::make_shared<int> (0);

    FrameStrip::Loader loader() const
    {
        return [image = image, calls = calls] (const juce::String&) { ++*calls; return image; };
    }
};

} // namespace

TEST (FrameStrip, EveryFrameIsHalvedOnItsOwnAndOddSizesRoundUp)
{
    struct Case { int width, height; bool horizontal; };

    // Odd sizes round up (145 to 73, 149 to 75), and 1 x 1 must stay 1 x 1 rather than vanish; one
    // case lays the frames side by side.
    for (const auto c : { Case { 145, 149, false }, Case { 146, 148, false }, Case { 7, 5, true }, Case { 1, 1, false } })
    {
        constexpr int count = 9, step = 25;
        juce::Image strip (juce::Image::ARGB, c.horizontal ? c.width * count : c.width, c.horizontal ? c.height : c.height * count, true);

        {
            juce::Graphics g (strip);

            for (int i = 0; i < count; ++i)
            {
                // Frame i is grey 25 * i, so the nine frames run 0..200 and each frame's level
                // shows which frame a pixel came from.
                g.setColour (juce::Colour::greyLevel ((float) (step * i) / 255.0f));
                g.fillRect (c.horizontal ? i * c.width : 0, c.horizontal ? 0 : i * c.height, c.width, c.height);
            }
        }

        const auto half = halvedFrames (strip, count, c.horizontal);
        const auto hw = (c.width + 1) / 2, hh = (c.height + 1) / 2;
        ASSERT_EQ (half.getWidth(), c.horizontal ? hw * count : hw) << c.width;
        ASSERT_EQ (half.getHeight(), c.horizontal ? hh : hh * count) << c.height;

        // No frame lends a pixel to its neighbour, up to its last row and column.
        for (int i = 0; i < count; ++i)
        {
            const auto x0 = c.horizontal ? i * hw : 0, y0 = c.horizontal ? 0 : i * hh;

            // The first, last and centre pixels of each halved frame; averaging across a frame
            // border would show at the last row or column.
            for (const auto& [x, y] : { std::pair { 0, 0 }, { hw - 1, hh - 1 }, { hw / 2, hh / 2 } })
                EXPECT_NEAR (half.getPixelAt (x0 + x, y0 + y).getRed(), juce::jmin (255, step * i), 1) << c.width << " frame " << i;
        }
    }

    // An empty strip or a frame count of zero gives an invalid image rather than a division by
    // zero.
    EXPECT_FALSE (halvedFrames ({}, 4, false).isValid());
    EXPECT_FALSE (halvedFrames (numberedStrip (2, 4, 4, 1), 0, false).isValid());
}

TEST (FrameStrip, HalvedWhileDrawnSmallFullWhenLarger)
{
    CountingLoader full { numberedStrip (64, 145, 149, 4) };
    FrameStrip frames (full.loader(), {}, "knob.png", 64, false, { 145.0f, 149.0f });

    struct Case { float width, height; bool halved; };

    // The halved frame is 73 x 75, so 73 x 75 still gets the halved strip while a width of 74
    // already needs the full one.
    for (const auto c : { Case { 60.0f, 62.0f, true }, Case { 73.0f, 75.0f, true }, Case { 74.0f, 75.0f, false },
                          Case { 145.0f, 149.0f, false }, Case { 290.0f, 298.0f, false }, Case { 40.0f, 40.0f, true } })
    {
        const auto& image = frames.forSize ({ c.width, c.height });
        EXPECT_EQ (frames.isHalved(), c.halved) << c.width;
        EXPECT_EQ (image.getWidth(), c.halved ? 73 : 145) << c.width;
        // The strip is vertical, so its height is one frame's height times 64.
        EXPECT_EQ (image.getHeight(), (c.halved ? 75 : 149) * 64) << c.width;
    }

    // Staying at one size loads nothing more.
    const auto before = *full.calls;
    // Both sizes fit the halved strip, so no new strip is needed and the loader is not called
    // again.
    frames.forSize ({ 40.0f, 40.0f });
    frames.forSize ({ 41.0f, 41.0f });
    EXPECT_EQ (*full.calls, before);
}

TEST (FrameStrip, AProductsHalvedStripIsMadeOnceAndSharedFromAFreshDecode)
{
    CountingLoader full { numberedStrip (8, 20, 20, 30) }, fresh { full.image.createCopy() };
    // A random name keeps this test's shared cache entry apart from any entry made earlier in the
    // run.
    const auto name = "shared-" + juce::String (juce::Random::getSystemRandom().nextInt64()) + ".png";

    FrameStrip a (full.loader(), fresh.loader(), name, 8, false, { 20.0f, 20.0f });
    FrameStrip b (full.loader(), fresh.loader(), name, 8, false, { 20.0f, 20.0f });
    const auto first = a.forSize ({ 10.0f, 10.0f });
    const auto second = b.forSize ({ 10.0f, 10.0f });

    // juce::Image equality compares the shared pixel data, so this proves both strips hold one
    // halved image.
    EXPECT_EQ (first, second);       // the same pixels, not a copy
    EXPECT_EQ (*fresh.calls, 1);
    EXPECT_EQ (*full.calls, 0);      // the cached full strip is never decoded for it

    // Warming from several controls readies the cache without holding anything.
    FrameStrip c (full.loader(), fresh.loader(), name, 8, false, { 20.0f, 20.0f });
    EXPECT_TRUE (c.changesFor ({ 20.0f, 20.0f }));
    // Warming decodes the full strip once, but changesFor stays true until forSize takes it, so
    // the strip itself keeps nothing.
    c.warmFor ({ 20.0f, 20.0f });
    EXPECT_EQ (*full.calls, 1);
    EXPECT_TRUE (c.changesFor ({ 20.0f, 20.0f }));
    c.forSize ({ 20.0f, 20.0f });
    EXPECT_FALSE (c.changesFor ({ 20.0f, 20.0f }));
}

TEST (FrameStrip, WithoutAnImageNothingIsTriedTwice)
{
    // Both loaders return a null image, which stands for a file that cannot be found.
    CountingLoader missing {};
    FrameStrip frames (missing.loader(), missing.loader(), "missing.png", 64, false, { 145.0f, 149.0f });

    EXPECT_TRUE (frames.forSize ({ 60.0f, 60.0f }).isNull());
    const auto calls = *missing.calls;
    // 200 pixels would call for the full strip, yet the earlier failure means no new load is
    // tried.
    EXPECT_TRUE (frames.forSize ({ 200.0f, 200.0f }).isNull());
    EXPECT_FALSE (frames.changesFor ({ 60.0f, 60.0f }));
    EXPECT_EQ (*missing.calls, calls);
}

TEST (FrameStrip, KnobsShowTheirFrameFromEitherStripAtAnyScale)
{
    ProductPanel panel;
    const auto spec = *panel.layout.find ("k40");
    const auto strip = numberedStrip (spec.strip.count, (int) spec.strip.frameSize.x, (int) spec.strip.frameSize.y, 4);
    FaceControl knob (panel.processor, panel.host, panel.lookAndFeel, spec, true,
                      [strip] (const juce::String&) { return strip; });
    knob.setBounds (spec.area().getSmallestIntegerContainer());
    knob.pixelScale = 1.0f;
    panel.setNormalised ("band40", panel.param ("band40").convertTo0to1 (3.0f));   // frame 50

    // The knob's area is 195 art pixels wide, its frames 146: halved up to 73.5 / 195 = 0.377.
    for (const auto& [scale, halved] : { std::pair { 0.3f, true }, { 0.37f, true }, { 0.39f, false }, { 1.0f, false },
                                         { 2.0f, false }, { 0.35f, true } })
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) knob.getWidth() * scale),
                           juce::roundToInt ((float) knob.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        knob.paint (g);

        EXPECT_EQ (knob.frames.isHalved(), halved) << scale;
        // Frame 50 is grey 200; the tolerance of 1 allows for resampling at the fractional scales.
        EXPECT_NEAR (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getRed(), 4 * 50, 1) << scale;
    }
}
