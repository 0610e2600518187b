/*
 * Draws the embedded brand images and the badges on a unit's face. paintBadge turns a badge's kind
 * into a list of Parts, each with a height, a gap above it and a paint lambda; nameplate, for
 * example, adds a wordmark, the model name and a tagline. The parts are then stacked from a start
 * point chosen by valign. The vtext and emblem kinds paint directly and return before any
 * stacking. A negative numeric badge field means the kind's default is used.
 */
#include "HwFaceBadge.h"

#include <BriskoHwBrand.h>

#include <functional>
#include <vector>

namespace brisko::hw
{

namespace
{

juce::Image brandImage (const char* data, int size)
{
    // The image cache keeps decoded images, so calling these accessors on every paint does not
    // decode the PNG again.
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Justification justificationOf (const juce::String& align)
{
    // Any other value, including an empty one, gives centred-left.
    if (align == "center")
        return juce::Justification::centred;

    if (align == "right")
        return juce::Justification::centredRight;

    return juce::Justification::centredLeft;
}

/** The badge's own value when set, else the kind's default. */
float orDefault (float value, float fallback) noexcept
{
    // For example, -1 gives the fallback, while 0 is kept as a real zero.
    return value < 0.0f ? fallback : value;
}

/** One stacked piece of a badge: its height, the space above it and how it draws. */
struct Part
{
    float height = 0.0f;
    float gap = 0.0f;
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> paint;
};

struct BadgePainter
{
    const FaceLayout::Badge& badge;
    const Theme& theme;
    juce::Justification justification;
    std::vector<Part> parts;

    juce::Font font (float height, bool bold) const
    {
        const auto& face = bold ? theme.faceBold : theme.faceRegular;

        // The theme's own typeface is used only when the badge names the theme's family and that
        // face is loaded; otherwise the theme's regular font is used.
        if (badge.font.isNotEmpty() && badge.font == theme.faceFamily && face != nullptr)
            return juce::Font (face).withHeight (height);

        return theme.font (height, bold);
    }

    void addText (const juce::String& text, bool bold, float size, float kerning, float alpha, float gap)
    {
        // The font is 1.3 times the part's height, and the draw box is grown by 2 pixels above and
        // below so taller glyphs are not clipped. Fitted text may shrink to 0.6 of its width.
        const auto f = font (1.3f * size, bold).withExtraKerningFactor (kerning);
        const auto colour = badge.ink.withMultipliedAlpha (alpha);
        const auto just = justification;

        parts.push_back ({ size, gap, [text, f, colour, just] (juce::Graphics& g, juce::Rectangle<float> r)
        {
            g.setColour (colour);
            g.setFont (f);
            g.drawFittedText (text, r.expanded (0.0f, 2.0f).getSmallestIntegerContainer(), just, 1, 0.6f);
        } });
    }

    void addImage (const juce::Image& image, float height, float alpha)
    {
        const auto just = justification;
        // An image part has no gap above it and is drawn at its slot's height.
        parts.push_back ({ height, 0.0f, [image, alpha, just] (juce::Graphics& g, juce::Rectangle<float> r)
        {
            drawImageFitted (g, image, r, r.getHeight(), just, alpha);
        } });
    }
};

void paintEmblem (juce::Graphics& g, juce::Rectangle<float> rect)
{
    // The emblem is a square the size of the shorter side, centred, with a 1-pixel highlight inset
    // 3 pixels along its top.
    const auto side = juce::jmin (rect.getWidth(), rect.getHeight());
    const auto square = juce::Rectangle<float> (side, side).withCentre (rect.getCentre());

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1b1c1f), juce::Colour (0xff0b0c0d), square));
    g.fillRoundedRectangle (square, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRect (juce::Rectangle<float> (square.getX() + 3.0f, square.getY() + 1.0f, square.getWidth() - 6.0f, 1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (square, 4.0f, 1.0f);

    const auto mark = brandMark();

    if (mark.isValid())
    {
        const auto w = 0.72f * side;
        // The mark keeps its aspect at 72% of the square's width; jmax guards against a zero-width
        // image.
        const auto h = w * (float) mark.getHeight() / (float) juce::jmax (1, mark.getWidth());
        const auto target = juce::Rectangle<float> (w, h).withCentre (square.getCentre());
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (mark, target);
    }
}

void paintVerticalText (juce::Graphics& g, const FaceLayout::Badge& badge, juce::Rectangle<float> rect,
                        const juce::Font& font, const juce::String& text)
{
    const auto centre = rect.getCentre();
    // "up" turns the text -90 degrees and anything else turns it +90. The box swaps width and
    // height, so after rotation the text runs along the rect's long side.
    const auto turn = badge.direction == "up" ? -juce::MathConstants<float>::halfPi : juce::MathConstants<float>::halfPi;
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation (turn, centre.x, centre.y));
    g.setColour (badge.ink.withMultipliedAlpha (orDefault (badge.opacity, 0.9f)));
    g.setFont (font);
    const auto box = juce::Rectangle<float> (rect.getHeight(), rect.getWidth()).withCentre (centre);
    g.drawFittedText (text, box.getSmallestIntegerContainer(), juce::Justification::centred, 1, 0.6f);
}

} // namespace

//==============================================================================
juce::Image brandWordmark()
{
    return brandImage (BriskoHwBrand::briskowordmarkwhite_png, BriskoHwBrand::briskowordmarkwhite_pngSize);
}

juce::Image brandWordmarkInk()
{
    return brandImage (BriskoHwBrand::briskowordmarkblack_png, BriskoHwBrand::briskowordmarkblack_pngSize);
}

juce::Image brandMark()
{
    return brandImage (BriskoHwBrand::briskomark_png, BriskoHwBrand::briskomark_pngSize);
}

void drawImageFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> rect,
                      float height, juce::Justification justification, float opacity)
{
    if (image.isNull() || height <= 0.0f)
        return;

    // The aspect is guarded against zero height. For example, a 200x40 image at height 13 is 65
    // wide; in a rect 50 wide it shrinks to 50x10 and stays vertically centred.
    const auto aspect = (float) image.getWidth() / (float) juce::jmax (1, image.getHeight());
    auto w = height * aspect;
    auto h = height;

    if (w > rect.getWidth())
    {
        w = rect.getWidth();
        h = w / aspect;
    }

    auto x = rect.getX();

    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = rect.getCentreX() - 0.5f * w;
    else if (justification.testFlags (juce::Justification::right))
        x = rect.getRight() - w;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    g.drawImage (image, { x, rect.getCentreY() - 0.5f * h, w, h });
    // The opacity persists in the graphics state, so it is reset to 1 for later drawing.
    g.setOpacity (1.0f);
}

void paintBadge (juce::Graphics& g, const FaceLayout::Badge& badge, juce::Rectangle<float> rect,
                 const Theme& theme, const juce::String& model, const juce::String& name)
{
    const auto h = rect.getHeight();
    // The tagline shows when set to "true", or when set to "auto" and the badge is at least 28
    // pixels tall.
    const auto tagline = (badge.tagline == "auto" && h >= 28.0f) || badge.tagline == "true";
    const auto& kind = badge.kind;
    BadgePainter painter { badge, theme, justificationOf (badge.align), {} };

    if (kind == "wordmark" || kind == "nameplate")
    {
        // Dark ink (perceived brightness under 0.5) selects the ink wordmark; otherwise the white
        // one is used.
        const auto image = badge.ink.getPerceivedBrightness() < 0.5f ? brandWordmarkInk() : brandWordmark();
        // The height is capped at 13 pixels. For example, a nameplate 40 tall gives 0.16 * 40 =
        // 6.4.
        const auto height = juce::jmin (orDefault (badge.wordmarkFrac, kind == "nameplate" ? 0.16f : 0.6f) * h, 13.0f);
        painter.addImage (image, height, orDefault (badge.opacity, 0.86f));
    }

    if (kind == "nameplate" || kind == "name")
    {
        // For example, a "name" badge 30 tall with an "auto" tagline gives a size of 0.34 * 30 =
        // 10.2, and its tagline size is max(3.67, 5.6) = 5.6.
        const auto fallback = kind == "nameplate" ? 0.3f : (tagline ? 0.34f : 0.8f);
        const auto size = juce::jmin (orDefault (badge.nameFrac, fallback) * h, 26.0f);
        const auto alpha = orDefault (badge.opacity, 0.9f);
        // On a nameplate, the name sits 0.11 of the height below the wordmark.
        painter.addText (model.toUpperCase(), true, size, orDefault (badge.spacing, 0.08f), alpha,
                         kind == "nameplate" ? 0.11f * h : 0.0f);

        if (tagline)
        {
            const auto small = juce::jmax (0.36f * size, 5.6f);
            const auto text = badge.taglineText.isNotEmpty() ? badge.taglineText : name;
            painter.addText (text.toUpperCase(), false, small, 0.32f, 0.85f * alpha, 0.7f * small);
        }
    }

    if (kind == "text")
        painter.addText (badge.text, true, juce::jmin (orDefault (badge.textFrac, 0.42f) * h, 26.0f),
                         orDefault (badge.spacing, 0.12f), orDefault (badge.opacity, 0.92f), 0.0f);

    if (kind == "desc")
        painter.addText (name.toUpperCase(), false, juce::jmin (orDefault (badge.descFrac, 0.42f) * h, 9.0f),
                         orDefault (badge.spacing, 0.24f), orDefault (badge.opacity, 0.9f), 0.0f);

    if (kind == "inline")
    {
        // inline puts the bold model and the regular tagline (or name) on one line at 0.82 of the
        // model's size, 0.7 * l apart. Both widths are measured at paint time so the pair aligns
        // as one block.
        const auto l = juce::jmin (orDefault (badge.nameFrac, 0.55f) * h, 26.0f);
        const auto kerning = orDefault (badge.spacing, 0.14f);
        const auto bold = painter.font (1.3f * l, true).withExtraKerningFactor (kerning);
        const auto regular = painter.font (0.82f * 1.3f * l, false).withExtraKerningFactor (kerning);
        const auto first = model.toUpperCase();
        const auto second = (badge.taglineText.isNotEmpty() ? badge.taglineText : name).toUpperCase();
        const auto colour = badge.ink.withMultipliedAlpha (orDefault (badge.opacity, 0.94f));
        const auto just = painter.justification;

        painter.parts.push_back ({ l, 0.0f, [=] (juce::Graphics& gc, juce::Rectangle<float> r)
        {
            const auto w1 = bold.getStringWidthFloat (first) + 2.0f;
            const auto w2 = regular.getStringWidthFloat (second) + 2.0f;
            const auto total = w1 + 0.7f * l + w2;
            auto x = r.getX();

            if (just.testFlags (juce::Justification::horizontallyCentred))
                x = r.getCentreX() - 0.5f * total;
            else if (just.testFlags (juce::Justification::right))
                x = r.getRight() - total;

            gc.setColour (colour);
            gc.setFont (bold);
            gc.drawText (first, juce::Rectangle<float> (x, r.getY() - 2.0f, w1, r.getHeight() + 4.0f),
                         juce::Justification::centredLeft, true);
            gc.setFont (regular);
            gc.drawText (second, juce::Rectangle<float> (x + w1 + 0.7f * l, r.getY() - 2.0f, w2, r.getHeight() + 4.0f),
                         juce::Justification::centredLeft, true);
        } });
    }

    if (kind == "vtext")
    {
        // When text is "desc", textValue is shown, or name if textValue is empty; otherwise the
        // model is shown. The size comes from the rect's width because the text is turned.
        const auto text = badge.text == "desc" ? (badge.textValue.isNotEmpty() ? badge.textValue : name) : model;
        const auto size = juce::jmin (orDefault (badge.textFrac, 0.42f) * rect.getWidth(), 26.0f);
        paintVerticalText (g, badge, rect, painter.font (1.3f * size, true).withExtraKerningFactor (orDefault (badge.spacing, 0.18f)),
                           text.toUpperCase());
        return;
    }

    if (kind == "emblem")
    {
        paintEmblem (g, rect);
        return;
    }

    // Worked example: a nameplate 40 tall with no overrides stacks a 6.4 image, a gap of 4.4, a 12
    // name, a gap of 3.92 and a 5.6 tagline, for a total of 32.32. When centred, it starts 16.16
    // above the centre.
    auto total = 0.0f;

    for (const auto& part : painter.parts)
        total += part.gap + part.height;

    // "top" starts at the rect's top, "bottom" ends 2 pixels above its bottom, and anything else
    // centres the stack.
    auto y = badge.valign == "top"      ? rect.getY()
           : badge.valign == "bottom"   ? rect.getBottom() - 2.0f - total
                                        : rect.getCentreY() - 0.5f * total;

    for (const auto& part : painter.parts)
    {
        y += part.gap;
        part.paint (g, { rect.getX(), y, rect.getWidth(), part.height });
        y += part.height;
    }
}

} // namespace brisko::hw
