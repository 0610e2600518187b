/*
 * Checks the faceplate's bitmap artwork against the parsed face layout: the background size, each
 * strip's frame geometry and non-empty frames, control areas inside the art, knob frames centred
 * on their controls, distinct state frames, brighter lit lamps, and brand images decoding from
 * embedded resources. The helpers scan pixels through read-only bitmap data. opaqueBox finds a
 * frame's visible extent, meanBrightness an alpha-weighted brightness, and frameDifference a
 * per-channel distance between two same-sized frames. Strips are vertical stacks of equal frames,
 * so frame i starts at i times the frame height.
 */
#include <BriskoHwBrand.h>
#include <HwFaceLayout.h>
#include <Unit.h>

#include <gtest/gtest.h>

using namespace brisko::hw;

namespace
{

// The background's pixel size; the layout's width and height must equal it exactly.
constexpr int artWidth = 457;
constexpr int artHeight = 1599;

/** Every image strip the faceplate draws, with the frame size and count it is made for. */
struct StripCase
{
    const char* control;
    const char* file;
    int frameWidth, frameHeight, count;
};

// The count column steers the tests: strips with more than six frames are skipped by
// StateFramesDiffer, and the three two-frame lamps are also checked in LampsAreBrighterWhenLit.
const StripCase strips[] = {
    { "air_gain", "knob_1.png", 145, 149, 64 },
    { "k2k5", "knob_2.png", 149, 149, 64 },
    { "k650", "knob_3.png", 146, 148, 64 },
    { "k160", "knob_4.png", 149, 148, 64 },
    { "k40", "knob_5.png", 146, 149, 64 },
    { "ksub", "knob_6.png", 149, 149, 64 },
    { "air_band", "air_band.png", 143, 143, 6 },
    { "in_out", "in_out.png", 95, 95, 2 },
    { "peak", "peak.png", 44, 45, 2 },
    { "signal", "signal.png", 44, 44, 2 },
    { "inled", "inled.png", 44, 44, 2 },
};

juce::Rectangle<int> frameRect (const StripCase& s, int index)
{
    // For example, frame 3 of knob_1.png, whose frames are 145 by 149, starts at y = 447.
    return { 0, index * s.frameHeight, s.frameWidth, s.frameHeight };
}

/** Smallest rectangle holding the frame's pixels with alpha of at least a half. */
juce::Rectangle<int> opaqueBox (const juce::Image& image, juce::Rectangle<int> frame)
{
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    // The edges start inverted, with left past right, which marks an empty box. Each opaque pixel
    // pulls them outwards, and right and bottom are exclusive.
    int left = frame.getRight(), right = frame.getX(), top = frame.getBottom(), bottom = frame.getY();

    for (int y = frame.getY(); y < frame.getBottom(); ++y)
        for (int x = frame.getX(); x < frame.getRight(); ++x)
            if (bits.getPixelColour (x, y).getAlpha() >= 128)
            {
                left = std::min (left, x);
                right = std::max (right, x + 1);
                top = std::min (top, y);
                bottom = std::max (bottom, y + 1);
            }

    // The box is made relative to the frame's top so it can be scaled against a control area. A
    // frame with no pixel at alpha 128 or more gives an empty rectangle.
    return right > left ? juce::Rectangle<int> (left, top, right - left, bottom - top).translated (0, -frame.getY())
                        : juce::Rectangle<int>();
}

/** Mean brightness (0..1) of the pixels in r, weighted by their alpha. */
float meanBrightness (const juce::Image& image, juce::Rectangle<int> r)
{
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    double sum = 0.0, weight = 0.0;

    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto c = bits.getPixelColour (x, y);
            // Weighting by alpha keeps transparent pixels from dragging the mean down; a fully
            // transparent area gives 0.
            sum += c.getPerceivedBrightness() * c.getFloatAlpha();
            weight += c.getFloatAlpha();
        }

    return weight > 0.0 ? (float) (sum / weight) : 0.0f;
}

/** Mean absolute difference (0..255) between two frames of a strip, over all channels. */
float frameDifference (const juce::Image& image, juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    double sum = 0.0;

    // Both frames are walked over a's size, so b must be at least as large. The sum is divided by
    // four channels times the pixel count.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = bits.getPixelColour (a.getX() + x, a.getY() + y);
            const auto q = bits.getPixelColour (b.getX() + x, b.getY() + y);
            sum += std::abs ((int) p.getRed() - (int) q.getRed()) + std::abs ((int) p.getGreen() - (int) q.getGreen())
                   + std::abs ((int) p.getBlue() - (int) q.getBlue()) + std::abs ((int) p.getAlpha() - (int) q.getAlpha());
        }

    return (float) (sum / (4.0 * a.getWidth() * a.getHeight()));
}

struct Artwork : ::testing::Test
{
    UnitSpec unit = hwvelmeq::makeUnit();
    FaceLayout layout;

    void SetUp() override { layout = FaceLayout::parse (unit); }
};

} // namespace

TEST_F (Artwork, BackgroundHasTheArtSize)
{
    const auto art = hwvelmeq::image ("art_bg.png");
    ASSERT_TRUE (art.isValid());
    EXPECT_EQ (art.getWidth(), artWidth);
    EXPECT_EQ (art.getHeight(), artHeight);
    EXPECT_EQ (layout.art, "art_bg.png");
    EXPECT_EQ (layout.width, (float) artWidth);
    EXPECT_EQ (layout.height, (float) artHeight);

    // A photograph, not a flat fill or a transparent hole the faceplate would show through.
    EXPECT_TRUE (art.getPixelAt (artWidth / 2, artHeight / 2).isOpaque());
    // A corner as well as the centre, so a transparent border also fails.
    EXPECT_TRUE (art.getPixelAt (5, 5).isOpaque());
}

TEST_F (Artwork, StripsHoldTheirFramesAndAgreeWithTheLayout)
{
    for (const auto& s : strips)
    {
        SCOPED_TRACE (s.file);
        const auto image = hwvelmeq::image (s.file);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), s.frameWidth);
        EXPECT_EQ (image.getHeight(), s.frameHeight * s.count);

        const auto* control = layout.find (s.control);
        ASSERT_NE (control, nullptr);
        // The layout's path may carry a folder, so only the trailing slash and file name are
        // compared.
        EXPECT_TRUE (control->strip.image.endsWith (juce::String ("/") + s.file)) << control->strip.image;
        EXPECT_EQ (control->strip.count, s.count);
        EXPECT_EQ (control->strip.frameSize, juce::Point<float> ((float) s.frameWidth, (float) s.frameHeight));
        EXPECT_FALSE (control->strip.horizontal);

        // No empty frame: a failed render would leave a control invisible.
        for (int i = 0; i < s.count; ++i)
            EXPECT_FALSE (opaqueBox (image, frameRect (s, i)).isEmpty()) << "frame " << i;
    }
}

TEST_F (Artwork, EveryControlAreaLiesInsideTheArt)
{
    // One control per strip, so a control added to the layout without a matching strip fails here.
    ASSERT_EQ (layout.controls.size(), std::size (strips));
    // Half a pixel of slack on each side lets areas with fractional edges that touch the border
    // pass.
    const juce::Rectangle<float> art (-0.5f, -0.5f, artWidth + 1.0f, artHeight + 1.0f);

    for (const auto& c : layout.controls)
    {
        const auto area = c.area();
        EXPECT_FALSE (area.isEmpty()) << c.id;
        EXPECT_TRUE (art.contains (area)) << c.id << " " << area.toString();
    }
}

TEST_F (Artwork, KnobFramesTurnAboutTheControlCentre)
{
    // Wherever the pointer is, the knob's outline must stay centred on the control,
    // or the knob wobbles as it turns and drifts off its printed scale.
    for (const auto& s : strips)
    {
        const auto* control = layout.find (s.control);
        ASSERT_NE (control, nullptr);

        if (control->type != ControlType::Knob)
            continue;

        const auto image = hwvelmeq::image (s.file);
        ASSERT_TRUE (image.isValid());
        const auto area = control->area();
        // kx and ky scale frame pixels to layout units, for controls drawn at a size other than
        // their frame.
        const auto kx = area.getWidth() / (float) s.frameWidth;
        const auto ky = area.getHeight() / (float) s.frameHeight;

        // Frames spread across the 64-frame turn, both ends included.
        for (int i : { 0, 21, 32, 42, 63 })
        {
            const auto box = opaqueBox (image, frameRect (s, i)).toFloat();
            // The box centre, scaled and offset by the area's corner, must land within 1.5 units
            // of the control's centre.
            const auto centre = area.getPosition() + juce::Point<float> (box.getCentreX() * kx, box.getCentreY() * ky);
            EXPECT_NEAR (centre.x, control->cx, 1.5f) << s.file << " frame " << i;
            EXPECT_NEAR (centre.y, control->cy, 1.5f) << s.file << " frame " << i;
        }
    }
}

TEST_F (Artwork, StateFramesDiffer)
{
    // Each position of a switch and each lamp state must look different, or the
    // panel does not show what the unit does.
    for (const auto& s : strips)
    {
        // Knob strips have 64 frames; only switches and lamps with six or fewer frames are
        // checked.
        if (s.count > 6)
            continue;

        const auto image = hwvelmeq::image (s.file);
        ASSERT_TRUE (image.isValid()) << s.file;

        for (int i = 1; i < s.count; ++i)
            EXPECT_GT (frameDifference (image, frameRect (s, i - 1), frameRect (s, i)), 1.0f)
                << s.file << " frames " << i - 1 << " and " << i;
    }
}

TEST_F (Artwork, LampsAreBrighterWhenLit)
{
    for (const auto* file : { "peak.png", "signal.png", "inled.png" })
    {
        const auto image = hwvelmeq::image (file);
        ASSERT_TRUE (image.isValid()) << file;
        // A lamp strip holds two frames, off on top and lit below, so h is one frame's height.
        const auto w = image.getWidth(), h = image.getHeight() / 2;
        // A 12 by 12 square at the frame centre samples the lens; the lit sample is the same
        // square moved down by h.
        const juce::Rectangle<int> lens (w / 2 - 6, h / 2 - 6, 12, 12);
        EXPECT_GT (meanBrightness (image, lens.translated (0, h)), 2.0f * meanBrightness (image, lens)) << file;
    }
}

TEST (BrandImages, DecodeUnderTheirResourceNames)
{
    struct Case
    {
        const char* name;
        const char* file;
        bool light;
    };

    for (const auto& c : { Case { "briskowordmarkwhite_png", "brisko-wordmark-white.png", true },
                           Case { "briskowordmarkblack_png", "brisko-wordmark-black.png", false },
                           Case { "briskomark_png", "brisko-mark.png", true } })
    {
        SCOPED_TRACE (c.name);
        int size = 0;
        // size is filled with the byte count that getFromMemory needs below.
        const auto* bytes = BriskoHwBrand::getNamedResource (c.name, size);
        ASSERT_NE (bytes, nullptr);
        EXPECT_STREQ (BriskoHwBrand::getNamedResourceOriginalFilename (c.name), c.file);

        const auto image = juce::ImageCache::getFromMemory (bytes, size);
        ASSERT_TRUE (image.isValid());
        EXPECT_TRUE (image.hasAlphaChannel());

        // The light wordmark is for dark panels and the dark one for light panels.
        const auto brightness = meanBrightness (image, image.getBounds());
        EXPECT_EQ (brightness > 0.5f, c.light) << brightness;
    }
}
