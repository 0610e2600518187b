/*
 * Paints the pane. paint() keeps an opaque image, at the physical pixel scale, of the window
 * colour, body, screen and every display's backdrop. It rebuilds that image only when it is
 * missing or its size or scale changed, which resized() and setFinish() force by clearing it.
 * While rebuilding, it also gives each display an underlay cut from that image. Every paint copies
 * the image and then draws the trace chips and the advanced strip live, because those change with
 * view properties and parameter values. paintOverChildren() adds learn marks over the advanced
 * controls while learning.
 */
#include "HwDisplayUnit.h"
#include "HwFinish.h"

#include "HwLearnMarks.h"

namespace brisko::hw
{

juce::Colour DisplayUnit::inkColour() const
{
    // Dark ink on bright finishes and light ink on dark ones, at the same 0.45 threshold as
    // controlInk().
    return juce::Colour (brightness() > 0.45f ? 0xff1f2124 : 0xffe4e7ea).withAlpha (0.82f);
}

void DisplayUnit::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The image is sized in physical pixels: a 300 × 100 component at scale 2 gives a 600 × 200
    // image, drawn back at 1/scale.
    const auto w = juce::roundToInt ((float) getWidth() * scale), h = juce::roundToInt ((float) getHeight() * scale);

    if (w <= 0 || h <= 0)
        return;

    if (! background.isValid() || scale != backgroundScale || background.getWidth() != w || background.getHeight() != h)
    {
        // Opaque, on the editor's window colour round the body's corners: a repaint then copies
        // pixels without blending.
        background = juce::Image (juce::Image::RGB, w, h, false);
        backgroundScale = scale;
        juce::Graphics bg (background);
        bg.fillAll (lookAndFeel.theme.window);
        bg.addTransform (juce::AffineTransform::scale (scale));
        paintBody (bg);
        paintScreen (bg);

        for (auto& d : displays)
        {
            juce::Graphics::ScopedSaveState save (bg);
            // Each backdrop is drawn in its display's own coordinates and clipped to it, so it
            // lands where the display sits.
            bg.setOrigin (d->getPosition());
            bg.reduceClipRegion (d->getLocalBounds());
            d->paintBackdrop (bg, d->glass());
        }

        for (auto& d : displays)
            d->underlay = makeUnderlay (*d, scale);
    }

    g.drawImageTransformed (background, juce::AffineTransform::scale (1.0f / scale));
    paintTraceKeys (g);
    paintStrip (g);
}

Display::Underlay DisplayUnit::makeUnderlay (Display& d, float scale) const
{
    const auto area = d.underlayArea();

    if (area.isEmpty())
        return {};

    // The underlay area is in display coordinates; it is shifted to pane coordinates, scaled to
    // pixels and clipped to the image. An area (10, 0, 50, 20) on a display at (100, 40) at scale
    // 2 becomes pixels (220, 80, 100, 40).
    const auto pixels = ((area + d.getPosition().toFloat()) * scale).getSmallestIntegerContainer()
                            .getIntersection (background.getBounds());

    if (pixels.isEmpty())
        return {};

    // The pixels are copied so that painting the underlay leaves the cached background untouched.
    Display::Underlay u { background.getClippedImage (pixels).createCopy(), pixels.getPosition(), scale };
    juce::Graphics g (u.image);
    // Scaling and then shifting by the copy's pixel origin makes pane coordinates land on the
    // copy; the origin then moves to the display so it paints in its own coordinates.
    g.addTransform (juce::AffineTransform::scale (scale).translated (-pixels.toFloat().getPosition()));
    g.setOrigin (d.getPosition());
    d.paintUnderlay (g);
    return u;
}

void DisplayUnit::paintBody (juce::Graphics& g)
{
    const auto& theme = lookAndFeel.theme;
    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth(), h = bounds.getHeight();

    // Light finishes get a stronger top highlight than dark ones; the gradient ends darker at the
    // bottom in both cases.
    g.setGradientFill (juce::ColourGradient::vertical (finish.brighter (brightness() > 0.45f ? 0.1f : 0.035f), 0.0f,
                                                       finish.darker (0.16f), h));
    g.fillRoundedRectangle (bounds, 3.0f);

    // A faint grain, the same on every paint.
    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path body;
        body.addRoundedRectangle (bounds, 3.0f);
        g.reduceClipRegion (body);
        paintGrain (g, getWidth(), getHeight(), 0.02f);
    }

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // Inset by half a pixel so the 1 px outline falls on pixel centres.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);

    if (besideTall)
    {
        // Standing beside a tall unit, the body gets four screw heads 15 px from each corner, each
        // with a slot turned by -0.61 rad.
        for (const auto& c : { juce::Point<float> (15.0f, 15.0f), { w - 15.0f, 15.0f }, { 15.0f, h - 15.0f }, { w - 15.0f, h - 15.0f } })
        {
            const auto circle = juce::Rectangle<float> (10.0f, 10.0f).withCentre (c);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9dde1), circle.getX() + 3.5f, circle.getY() + 3.0f,
                                                     juce::Colour (0xff3a3d42), circle.getX() + 10.0f, circle.getY() + 10.0f, true));
            g.fillEllipse (circle);
            juce::Path slot;
            slot.addRectangle (juce::Rectangle<float> (7.0f, 1.2f).withCentre (c));
            g.setColour (juce::Colour (0xff2a2c2f));
            g.fillPath (slot, juce::AffineTransform::rotation (-0.61f, c.x, c.y));
        }
    }
    else
    {
        // Otherwise, faint lines mark the rack ears, and each ear gets two rounded slots at 18%
        // and 82% of the height, filled with the window colour.
        g.setColour (juce::Colours::black.withAlpha (0.12f));
        g.drawVerticalLine ((int) theme.earWidth, 2.0f, h - 2.0f);
        g.drawVerticalLine ((int) (w - theme.earWidth), 2.0f, h - 2.0f);
        g.setColour (theme.window);

        for (const auto earX : { theme.earWidth / 2.0f, w - theme.earWidth / 2.0f })
            for (const auto frac : { 0.18f, 0.82f })
                g.fillRoundedRectangle (juce::Rectangle<float> (20.0f, 10.0f).withCentre ({ earX, h * frac }), 5.0f);
    }

    const auto ink = inkColour();
    g.setColour (ink);
    g.setFont (themeFont (theme, 10.0f, true, 0.22f));
    // The caption sits in the header row to the right of the left ear, or at the top left of a
    // standing panel; it takes up to 60% of the width.
    const auto captionArea = besideTall ? juce::Rectangle<float> (32.0f, 16.0f, 0.6f * w, 18.0f)
                                        : juce::Rectangle<float> (theme.earWidth + 18.0f, 0.0f, 0.6f * w, theme.unitHeader);
    g.drawText (caption, captionArea, juce::Justification::centredLeft, false);

}

void DisplayUnit::paintTraceKeys (juce::Graphics& g)
{
    const auto& theme = lookAndFeel.theme;
    const auto ink = inkColour();
    const auto chipFont = themeFont (theme, 8.5f, true, 0.2f);

    for (const auto& t : traceKeys)
    {
        // A 6 px lamp sits 4 px from the chip's left edge; the label starts 15 px in so it clears
        // the lamp.
        const auto lamp = juce::Rectangle<float> (t.chip.getX() + 4.0f, t.chip.getCentreY() - 3.0f, 6.0f, 6.0f);

        if (traceShown (t.key))
        {
            // A shown trace gets an 11 px accent halo behind an accent lamp; a hidden one gets
            // only a dark lamp.
            g.setColour (theme.accent.withAlpha (0.35f));
            g.fillEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre (lamp.getCentre()));
            g.setColour (theme.accent);
        }
        else
        {
            g.setColour (juce::Colour (0xff3a3e44));
        }

        g.fillEllipse (lamp);
        g.setColour (ink);
        g.setFont (chipFont);
        g.drawText (t.label, t.chip.withTrimmedLeft (15.0f), juce::Justification::centredLeft, false);
    }
}

void DisplayUnit::paintScreen (juce::Graphics& g)
{
    const auto& theme = lookAndFeel.theme;
    const auto screen = screenArea();

    // The bottom 6 px of the screen area stay body, so a screen shorter than that draws nothing.
    if (screen.getHeight() - 6.0f <= 0.0f || screen.getWidth() <= 0.0f)
        return;

    const auto s = screen.withHeight (screen.getHeight() - 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (s.expanded (1.5f), 10.0f, 1.0f);
    // The glass gradient is stretched 60 px past the bottom, so the bezel colour is never fully
    // reached inside the screen.
    g.setGradientFill (juce::ColourGradient::vertical (theme.displayGlass, s.getY(), theme.displayBezel, s.getBottom() + 60.0f));
    g.fillRoundedRectangle (s, 9.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (s, 9.0f, 1.5f);

    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path rounded;
        rounded.addRoundedRectangle (s, 9.0f);
        g.reduceClipRegion (rounded);
        // Inside the rounded clip: a 14 px shadow fading down from the top edge, and a faint glare
        // triangle in the upper left corner.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.55f), s.getY(),
                                                           juce::Colours::transparentBlack, s.getY() + 14.0f));
        g.fillRect (s.withHeight (14.0f));

        juce::Path glare;
        glare.addTriangle (s.getX(), s.getY(), s.getX() + 0.35f * s.getWidth(), s.getY(), s.getX(), s.getY() + 0.6f * s.getHeight());
        g.setColour (juce::Colours::white.withAlpha (0.03f));
        g.fillPath (glare);
    }

    for (const auto x : dividers)
    {
        // Each divider fades to transparent at both ends, with its brightest point at the middle.
        juce::ColourGradient line (juce::Colours::transparentWhite, x, s.getY() + 8.0f, juce::Colours::transparentWhite, x, s.getBottom() - 8.0f, false);
        line.addColour (0.5, juce::Colours::white.withAlpha (0.09f));
        g.setGradientFill (line);
        g.fillRect (x, s.getY() + 8.0f, 1.0f, s.getHeight() - 16.0f);
    }
}

void DisplayUnit::paintStrip (juce::Graphics& g)
{
    if (advanced.empty())
        return;

    const auto& theme = lookAndFeel.theme;
    const auto strip = stripArea();
    const auto ink = inkColour();

    g.setColour (ink.withAlpha (0.45f));
    g.setFont (themeFont (theme, 7.6f, true, 0.3f));
    // The label sits in the rightmost 120 px of the strip, the room controlArea() leaves free.
    g.drawText ("ADVANCED", strip.withTrimmedLeft (juce::jmax (0.0f, strip.getWidth() - 120.0f)).withTrimmedRight (4.0f),
                juce::Justification::centredRight, false);

    for (size_t i = 0; i < advanced.size(); ++i)
    {
        const auto& control = *advanced[i];
        // Knobs and levers use the unexpanded area saved by resized(), because their bounds
        // include the arc margin.
        const auto area = control.keyStyle == 0 && ! control.areaInParent.isEmpty() ? control.areaInParent
                                                                                     : control.getBounds().toFloat();
        const auto isKnob = control.keyStyle == 0 && control.spec.type == ControlType::Knob;
        // Knob labels share one row 9 px below the strip's top; other controls are labelled 8 px
        // above their own area.
        const auto labelCentreY = isKnob ? strip.getY() + 9.0f : area.getY() - 8.0f;

        g.setColour (ink);
        g.setFont (themeFont (theme, 7.6f, true, 0.16f));
        g.drawText (control.spec.label, juce::Rectangle<float> (110.0f, 10.0f).withCentre ({ area.getCentreX(), labelCentreY }),
                    juce::Justification::centred, false);

        if (isKnob && control.parameter != nullptr)
        {
            const auto text = control.parameter->getCurrentValueAsText();
            const auto font = theme.font (8.4f, true);
            // A knob's value text sits in a dark chip 2.5 px below the knob, 12 px wider than the
            // text.
            const auto chip = juce::Rectangle<float> (font.getStringWidthFloat (text) + 12.0f, 13.0f)
                                  .withCentre ({ area.getCentreX(), 0.0f })
                                  .withY (area.getBottom() + 2.5f);
            g.setColour (juce::Colour (0xff07080a));
            g.fillRoundedRectangle (chip, 3.0f);
            g.setColour (theme.accent);
            g.setFont (font);
            g.drawText (text, chip, juce::Justification::centred, false);
        }

        if (i > 0 && advancedGroups[(int) i] != advancedGroups[(int) i - 1])
        {
            g.setColour (ink.withAlpha (0.25f));
            // A group change draws a faint separator 30 px left of the first control of the new
            // group.
            g.fillRect (area.getCentreX() - 30.0f, strip.getY() + 12.0f, 1.0f, strip.getHeight() - 24.0f);
        }
    }
}

void DisplayUnit::paintOverChildren (juce::Graphics& g)
{
    // Learn marks are drawn only when there are advanced controls and the host is learning or has
    // a parameter armed, the same condition feed() uses for repainting.
    if (advanced.empty() || (! host.isLearnMode() && host.armedParam().isEmpty()))
        return;

    paintLearnMarks (g, advancedPointers, host, lookAndFeel.theme);
}

} // namespace brisko::hw
