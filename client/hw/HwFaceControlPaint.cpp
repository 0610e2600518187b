/*
 * Paints every faceplate control. paint first honours the key styles, a segmented selector or a
 * labelled strip key, and otherwise dispatches on control type. Each painter first tries one frame
 * of the spec's image strip through paintFrame and draws vector shapes only when that fails. Knobs
 * also try a filmstrip image and then a rotating cap image before drawing shapes. Positions and
 * angles become frame indices through roundEven. The painters read the needle and lamp state that
 * the meter code keeps, and paintLamp writes shownLamp back so feedLamp compares against what is
 * actually on screen.
 */
#include "HwFaceControl.h"

#include "HwFaceGeometry.h"

#include <cmath>

namespace brisko::hw
{

namespace
{

using face::roundEven;
using face::pointAt;

// Draws a line along one angle from distance from to distance to away from centre; used for ticks
// and pointers.
void drawRadial (juce::Graphics& g, juce::Point<float> centre, float degrees, float from, float to, float thickness)
{
    g.drawLine ({ pointAt (centre, degrees, from), pointAt (centre, degrees, to) }, thickness);
}

/** Draws a sub-rectangle of an image stretched into a float rectangle. */
void drawSection (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> source, juce::Rectangle<float> target)
{
    // An empty source or target returns early, which also avoids dividing by a zero source size
    // below.
    if (source.isEmpty() || target.isEmpty())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The clipped frame is scaled to the target size first and then moved to the target origin, so
    // the offset itself is not scaled.
    g.drawImageTransformed (image.getClippedImage (source),
                            juce::AffineTransform::scale (target.getWidth() / (float) source.getWidth(),
                                                          target.getHeight() / (float) source.getHeight())
                                .translated (target.getX(), target.getY()));
}

juce::Rectangle<float> keyRect (juce::Rectangle<float> bounds)
{
    // Both key styles share this one-pixel inset with a half-pixel shift, so their fills and
    // outlines line up.
    return bounds.reduced (1.0f).translated (0.5f, 0.5f);
}

} // namespace

//==============================================================================
void FaceControl::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // A key style overrides the control type. Display controls draw nothing here.
    if (keyStyle == 2)
        return paintSegments (g, bounds);

    if (keyStyle == 1)
        return paintStripKey (g, bounds);

    switch (spec.type)
    {
        case ControlType::Knob:
        case ControlType::Selector:  paintKnob (g, bounds); break;
        case ControlType::Lever:
        case ControlType::Toggle:    paintLever (g, bounds); break;
        case ControlType::Vu:        paintVu (g, bounds); break;
        case ControlType::Lamp:      paintLamp (g, bounds); break;
        case ControlType::Display:   break;
    }
}

bool FaceControl::paintFrame (juce::Graphics& g, int index)
{
    const auto& strip = spec.strip;

    if (! strip.isUsable())
        return false;

    const auto area = drawArea();
    // The strip image is requested at physical pixel size. A 40×40 area at density 2 asks frames
    // for an 80×80 image.
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& stripImage = frames.forSize ({ area.getWidth() * density, area.getHeight() * density });

    if (stripImage.isNull())
        return false;

    // The frame size comes from integer division along the strip's axis. A horizontal 1280-pixel
    // strip with count 64 gives 20-pixel frames.
    const auto frameWidth = strip.horizontal ? stripImage.getWidth() / strip.count : stripImage.getWidth();
    const auto frameHeight = strip.horizontal ? stripImage.getHeight() : stripImage.getHeight() / strip.count;
    // Out-of-range indices are clamped to the first or last frame rather than reading past the
    // strip.
    index = juce::jlimit (0, strip.count - 1, index);

    const auto source = strip.horizontal ? juce::Rectangle<int> (index * frameWidth, 0, frameWidth, frameHeight)
                                         : juce::Rectangle<int> (0, index * frameHeight, frameWidth, frameHeight);
    drawSection (g, stripImage, source, area);
    // Returning true tells the caller the frame covers the control, so no fallback drawing
    // follows.
    return true;
}

//==============================================================================
void FaceControl::paintKnob (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto& theme = lookAndFeel.theme;
    const auto& strip = spec.strip;
    const auto p = position();

    if (strip.isUsable())
    {
        int frame;

        // A knob strip with its own angle range is indexed by angle, so its frames line up even if
        // their sweep differs from the control's. With count 101 and angles -150..150, a knob at
        // 0° picks frame 50. angleFor returns radians, which is why the value is converted.
        if (spec.type == ControlType::Knob && strip.angleFirst != strip.angleLast)
        {
            const auto a = juce::radiansToDegrees (angleFor (p));
            frame = roundEven ((float) (strip.count - 1) * (a - strip.angleFirst) / (strip.angleLast - strip.angleFirst));
        }
        else
        {
            // Selectors, and strips without an angle range, are indexed by position. A position of
            // 0.5 on 11 frames picks frame 5.
            frame = roundEven ((float) (strip.count - 1) * p);
        }

        if (paintFrame (g, frame))
            return;
    }

    // The filmstrip's orientation comes from its aspect ratio. The frame count is spec.frames, or
    // else the long side divided by the short side, so a 64×4096 image gives 64 square vertical
    // frames.
    if (filmstripImage.isValid())
    {
        const auto horizontal = filmstripImage.getWidth() > filmstripImage.getHeight();
        const auto longSide = juce::jmax (filmstripImage.getWidth(), filmstripImage.getHeight());
        const auto shortSide = juce::jmax (1, juce::jmin (filmstripImage.getWidth(), filmstripImage.getHeight()));
        const auto n = juce::jmax (1, spec.frames > 0 ? spec.frames : longSide / shortSide);
        const auto index = juce::jlimit (0, n - 1, roundEven (p * (float) (n - 1)));
        const auto fw = horizontal ? filmstripImage.getWidth() / n : filmstripImage.getWidth();
        const auto fh = horizontal ? filmstripImage.getHeight() : filmstripImage.getHeight() / n;
        const auto source = horizontal ? juce::Rectangle<int> (index * fw, 0, fw, fh)
                                       : juce::Rectangle<int> (0, index * fh, fw, fh);
        drawSection (g, filmstripImage, source, drawArea());
        return;
    }

    // roundCentre fills radius through its reference argument along with returning the centre.
    auto radius = 0.0f;
    const auto centre = roundCentre (radius);
    const auto angle = angleFor (p);

    if (capImage.isValid())
    {
        const auto w = (float) capImage.getWidth(), h = (float) capImage.getHeight();
        // The cap is scaled so its longer side spans the knob's diameter. It is moved so its
        // middle sits at the origin, rotated about that middle, scaled and then placed at the
        // centre.
        const auto s = 2.0f * radius / juce::jmax (w, h, 1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (capImage, juce::AffineTransform::translation (-0.5f * w, -0.5f * h)
                                              .rotated (angle)
                                              .scaled (s)
                                              .translated (centre));
        return;
    }

    // Without art, a selector gets a tick per position. The ticks use spec.angles when there is
    // exactly one angle per position, and otherwise spread evenly over the sweep. With fewer than
    // three positions t is just i, so two positions land on the two ends.
    if (! hasArt)
    {
        if (spec.type == ControlType::Selector)
        {
            const auto positions = numPositions();
            const auto matching = (int) spec.angles.size() == positions;
            g.setColour ((advanced ? theme.displayInk : theme.panelInk).withAlpha (0.7f));

            for (int i = 0; i < positions; ++i)
            {
                const auto t = positions >= 3 ? (float) i / (float) (positions - 1) : (float) i;
                const auto a = matching ? spec.angles[(size_t) i] : spec.minAngle + (spec.maxAngle - spec.minAngle) * t;
                drawRadial (g, centre, a, 0.9f * radius, radius, 2.0f);
            }
        }
        else if (! advanced)
        {
            g.setColour (theme.panelInk.withAlpha (0.55f));

            // A plain knob without art gets eleven ticks at tenths of its sweep, with heavier
            // ticks at 0, 5 and 10.
            for (int i = 0; i < 11; ++i)
            {
                const auto a = spec.minAngle + (spec.maxAngle - spec.minAngle) * (float) i / 10.0f;
                drawRadial (g, centre, a, 0.93f * radius, 0.99f * radius, i % 5 == 0 ? 1.6f : 1.0f);
            }
        }
    }

    // In advanced mode a faint track arc covers the full sweep outside the cap, and an accent arc
    // runs from the minimum angle to the current one.
    if (advanced && parameter != nullptr)
    {
        const auto arc = [&] (float toRadians)
        {
            juce::Path path;
            path.addCentredArc (centre.x, centre.y, 1.18f * radius, 1.18f * radius, 0.0f,
                                juce::degreesToRadians (spec.minAngle), toRadians, true);
            return path;
        };

        g.setColour (ink.withAlpha (0.14f));
        g.strokePath (arc (juce::degreesToRadians (spec.maxAngle)), juce::PathStrokeType (2.0f));
        g.setColour (theme.accent);
        g.strokePath (arc (angle), juce::PathStrokeType (2.0f));
    }

    // The cap is an outer disc and a smaller shaded body with a dark rim. The pointer runs from a
    // quarter to nearly the full outer radius and is at least 2 pixels wide.
    const auto outer = 0.86f * radius;
    const auto inner = 0.68f * radius;
    g.setColour (theme.knobCap.brighter (0.25f));
    g.fillEllipse (juce::Rectangle<float> (2.0f * outer, 2.0f * outer).withCentre (centre));

    const auto body = juce::Rectangle<float> (2.0f * inner, 2.0f * inner).withCentre (centre);
    g.setGradientFill (juce::ColourGradient::vertical (theme.knobCap.brighter (0.35f), theme.knobCap, body));
    g.fillEllipse (body);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (body, 1.0f);

    g.setColour (theme.knobPointer);
    drawRadial (g, centre, juce::radiansToDegrees (angle), 0.25f * outer, 0.97f * outer, juce::jmax (2.0f, 0.07f * radius));
    // The knob's geometry comes from roundCentre, not from bounds.
    juce::ignoreUnused (bounds);
}

//==============================================================================
void FaceControl::paintLever (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto p = position();

    // The lever frame is chosen by position over its detents. Three positions at p 0.5 pick frame
    // 1.
    if (paintFrame (g, roundEven (p * (float) (numPositions() - 1))))
        return;

    auto centre = bounds.getCentre();

    // A lever given as a circle without explicit bounds is centred by roundCentre instead of the
    // bounds centre.
    if (spec.r > 0.0f && spec.bounds.isEmpty())
    {
        auto radius = 0.0f;
        centre = roundCentre (radius);
    }

    const auto s = 0.5f * juce::jmin (bounds.getWidth(), bounds.getHeight());

    if (! hasArt)
    {
        g.setColour (lookAndFeel.theme.panelInk.withAlpha (0.25f));
        g.fillEllipse (juce::Rectangle<float> (1.2f * s, 1.2f * s).withCentre (centre));
    }

    g.setColour (juce::Colour (0xffc9ccd0));
    g.fillEllipse (juce::Rectangle<float> (0.8f * s, 0.8f * s).withCentre (centre));

    const auto tip = pointAt (centre, juce::radiansToDegrees (angleFor (p)), 0.92f * s);
    juce::Path bat;
    bat.startNewSubPath (centre);
    bat.lineTo (tip);

    const auto stroke = [&] (float width, juce::Colour colour)
    {
        g.setColour (colour);
        g.strokePath (bat, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    // The bat is drawn twice, a wide dark stroke under a narrower light one, which leaves a dark
    // outline, and ends in a light ball at the tip.
    stroke (0.26f * s, juce::Colour (0xff2b2c2e));
    stroke (0.16f * s, juce::Colour (0xffe9eaec));
    g.setColour (juce::Colour (0xffe9eaec));
    g.fillEllipse (juce::Rectangle<float> (0.34f * s, 0.34f * s).withCentre (tip));
}

//==============================================================================
void FaceControl::paintLamp (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto lit = lampLit();
    // shownLamp is set here as well, so the next feedLamp does not repaint a frame that has just
    // been drawn. Frame 0 is dark and frame 1 is lit.
    shownLamp = lit ? 1 : 0;

    if (paintFrame (g, lit ? 1 : 0))
    {
        const auto level = lampRule == LampRule::outLevel || lampRule == LampRule::inLevel;

        // A lit level lamp with a colour gets a glow over its frame. The radial gradient fades out
        // at 2.2 rg, which matches the 4.4 rg ellipse, and rg is at least 2 pixels.
        if (lit && level && ! spec.colour.isTransparent())
        {
            auto radius = 0.0f;
            const auto centre = roundCentre (radius);
            const auto rg = juce::jmax (2.0f, spec.r * pixelScale);
            g.setGradientFill (juce::ColourGradient (spec.colour.withAlpha (0.85f), centre,
                                                     spec.colour.withAlpha (0.0f), centre.translated (2.2f * rg, 0.0f), true));
            g.fillEllipse (juce::Rectangle<float> (4.4f * rg, 4.4f * rg).withCentre (centre));
            g.setColour (spec.colour.brighter (0.6f));
            g.fillEllipse (juce::Rectangle<float> (0.9f * rg, 0.9f * rg).withCentre (centre));
        }

        return;
    }

    // The vector fallback is a dark base when there is no art, plus a red radial glow and a pale
    // core when lit.
    const auto centre = bounds.getCentre();
    const auto s = 0.5f * juce::jmin (bounds.getWidth(), bounds.getHeight());

    if (! hasArt)
    {
        g.setColour (juce::Colour (0xff3a0d0b));
        g.fillEllipse (juce::Rectangle<float> (1.3f * s, 1.3f * s).withCentre (centre));
    }

    if (lit)
    {
        const juce::Colour red (0xffff5a3c);
        g.setGradientFill (juce::ColourGradient (red, centre, red.withAlpha (0.0f), centre.translated (s, 0.0f), true));
        g.fillEllipse (bounds);
        g.setColour (juce::Colour (0xffffc2a8));
        g.fillEllipse (juce::Rectangle<float> (0.5f * s, 0.5f * s).withCentre (centre));
    }
}

//==============================================================================
void FaceControl::paintVu (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto& strip = spec.strip;

    // The needle fraction becomes an angle, and the angle a strip frame, as for knobs. A needle at
    // 0.5 on -48..48 sits at 0°. A strip without an angle range always shows frame 0.
    const auto angle = spec.minAngle + (spec.maxAngle - spec.minAngle) * needle;
    const auto frame = strip.angleFirst != strip.angleLast
                           ? roundEven ((float) (strip.count - 1) * (angle - strip.angleFirst) / (strip.angleLast - strip.angleFirst))
                           : 0;

    if (paintFrame (g, frame))
    {
        if (wordmarkImage.isValid() && wordmarkRect.getWidth() > 0.0f && wordmarkRect.getHeight() > 0.0f)
        {
            // The wordmark rectangle is in art coordinates. It is moved relative to the control's
            // area, scaled by pixelScale and offset to the draw area.
            const auto rect = (wordmarkRect - spec.area().getPosition()) * pixelScale + drawArea().getPosition();
            // The mark is 24% of the rectangle's height, keeps its aspect ratio, is centred
            // horizontally and has its bottom half a mark-height above the rectangle's bottom.
            const auto h = 0.24f * rect.getHeight();
            const auto w = h * (float) wordmarkImage.getWidth() / (float) juce::jmax (1, wordmarkImage.getHeight());
            const auto target = juce::Rectangle<float> (rect.getCentreX() - 0.5f * w, rect.getBottom() - 0.5f * h - h, w, h);
            g.setOpacity (0.75f);
            drawSection (g, wordmarkImage, wordmarkImage.getBounds(), target);
            g.setOpacity (1.0f);
        }

        return;
    }

    paintVuScale (g, bounds);
}

void FaceControl::paintVuScale (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto& theme = lookAndFeel.theme;

    if (! hasArt)
    {
        g.setColour (juce::Colour (0xff2a2a2a));
        g.fillRoundedRectangle (bounds, 4.0f);
        const auto face = bounds.reduced (0.035f * bounds.getWidth());
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xfff6e7b8), juce::Colour (0xffe2c98a), face));
        g.fillRoundedRectangle (face, 3.0f);
    }

    // The pivot sits below the face; the scale is an arc around it.
    const auto pivot = juce::Point<float> (bounds.getCentreX(), bounds.getBottom() - 0.05f * bounds.getHeight())
                       + (spec.pivotX > 0.0f ? juce::Point<float> ((spec.pivotX - spec.area().getCentreX()) * pixelScale, 0.0f)
                                             : juce::Point<float>());
    const auto length = 0.8f * bounds.getHeight();
    const auto angleOf = [this] (float deflection) { return spec.minAngle + (spec.maxAngle - spec.minAngle) * deflection; };

    std::vector<float> dbs;

    // Without marks a fixed tick list is used, and positionForDb then falls back to its gain
    // formula for each tick.
    if (spec.marks.empty())
        dbs = { -20.0f, -10.0f, -7.0f, -5.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f };
    else
        for (const auto& m : spec.marks)
            dbs.push_back (m.first);

    const juce::Colour scaleInk (0xff1a1a1a), red (0xffc0261d);
    const auto labelFont = theme.font (juce::jmax (7.0f, 0.09f * bounds.getHeight()), true);
    g.setFont (labelFont);

    juce::Path redArc;
    // The red arc runs from the 0 dB position to the last tick.
    redArc.addCentredArc (pivot.x, pivot.y, length, length, 0.0f, juce::degreesToRadians (angleOf (positionForDb (0.0f))),
                          juce::degreesToRadians (angleOf (positionForDb (dbs.back()))), true);
    g.setColour (red);
    g.strokePath (redArc, juce::PathStrokeType (2.0f));

    for (const auto dB : dbs)
    {
        const auto a = angleOf (positionForDb (dB));
        g.setColour (dB > 0.0f ? red : scaleInk);
        drawRadial (g, pivot, a, length, 1.07f * length, 1.2f);
        // Positive ticks are labelled with a "+" and every label is rounded to a whole dB, so 3
        // reads "+3".
        const auto text = (dB > 0.0f ? "+" : "") + juce::String (juce::roundToInt (dB));
        const auto at = pointAt (pivot, a, 1.16f * length);
        g.drawText (text, juce::Rectangle<float> (30.0f, labelFont.getHeight()).withCentre (at),
                    juce::Justification::centred, false);
    }

    const auto mode = vuMode();
    // The caption follows the current mode. "out+8" reads "OUTPUT +8".
    juce::String caption = mode == "gr" ? "GAIN REDUCTION"
                         : mode.startsWith ("out+") ? "OUTPUT +" + mode.substring (4)
                         : mode == "in" ? "INPUT" : "OUTPUT";
    g.setColour (scaleInk);
    g.setFont (theme.font (juce::jmax (8.0f, 0.14f * bounds.getHeight()), true));
    g.drawText ("VU", bounds.withTrimmedTop (0.45f * bounds.getHeight()).withHeight (0.18f * bounds.getHeight()),
                juce::Justification::centred, false);
    g.setFont (theme.font (juce::jmax (6.0f, 0.07f * bounds.getHeight())));
    g.drawText (caption, bounds.withTrimmedTop (0.66f * bounds.getHeight()).withHeight (0.1f * bounds.getHeight()),
                juce::Justification::centred, false);

    // A translucent shadow is drawn first, offset 1.5 pixels, so the needle lies over it.
    const auto a = angleOf (needle);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.drawLine ({ pivot.translated (1.5f, 1.5f), pointAt (pivot, a, 1.1f * length).translated (1.5f, 1.5f) }, 1.5f);
    g.setColour (juce::Colour (0xff141414));
    g.drawLine ({ pivot, pointAt (pivot, a, 1.1f * length) }, 1.5f);
}

//==============================================================================
void FaceControl::paintStripKey (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto& theme = lookAndFeel.theme;
    // The key reads as lit from half its position upward.
    const auto lit = position() >= 0.5f;
    const auto key = keyRect (bounds);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1e1f23), juce::Colour (0xff0b0c0d), key));
    g.fillRoundedRectangle (key, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (key, 4.0f, 1.0f);

    const auto dot = juce::Point<float> (key.getX() + 10.0f, key.getCentreY());

    if (lit)
    {
        g.setColour (theme.accent.withAlpha (0.35f));
        g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (dot));
        g.setColour (theme.accent);
    }
    else
    {
        g.setColour (juce::Colour (0xff3a3e44));
    }

    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (dot));

    g.setColour (juce::Colour (0xffd9dde1).withAlpha (lit ? 0.95f : 0.7f));
    g.setFont (theme.font (8.0f, true).withExtraKerningFactor (0.14f));
    g.drawText (keyText.toUpperCase(), key.withTrimmedLeft (17.0f).withTrimmedRight (5.0f),
                juce::Justification::centred, false);
}

void FaceControl::paintSegments (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto& theme = lookAndFeel.theme;
    const auto key = keyRect (bounds);
    // count is at least 1, so the width division and selected are defined.
    const auto count = juce::jmax (spec.labels.size(), 1);
    const auto width = key.getWidth() / (float) count;
    // Three labels at position 0.5 select segment 1.
    const auto selected = roundEven ((float) (count - 1) * position());

    g.setColour (juce::Colour (0xff0b0c0d));
    g.fillRoundedRectangle (key, 4.0f);
    g.setFont (theme.font (8.4f, true));

    for (int i = 0; i < count; ++i)
    {
        const auto segment = key.withX (key.getX() + (float) i * width).withWidth (width);

        if (i == selected)
        {
            g.setColour (theme.accent);
            g.fillRoundedRectangle (segment.reduced (1.0f), 3.0f);
        }

        g.setColour (juce::Colour (i == selected ? 0xff111214 : 0xffb8bec5));
        g.drawText (spec.labels[i], segment, juce::Justification::centred, false);
    }

    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (key, 4.0f, 1.0f);
}

} // namespace brisko::hw
