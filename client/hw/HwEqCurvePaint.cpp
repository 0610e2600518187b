/*
 * Paints the EQ curve display in three layers. The backdrop holds the legend, the frequency and
 * decibel grid and the empty card boxes. The underlay is the post-spectrum gradient. The glass
 * holds the spectra, the measured curve, the band nodes and the card texts. Spectra and curve are
 * clipped to the plot, while nodes and cards draw without that clip. The measured curve's fill and
 * strokes are kept in curvePaths and rebuilt only when their inputs change. Card boxes and card
 * texts both place themselves through cardArea, so the two layers line up.
 */
#include "HwEqCurveDisplay.h"

#include <cmath>

namespace brisko::hw
{

void EqCurveDisplay::paintBackdrop (juce::Graphics& g, juce::Rectangle<float> glassArea)
{
    const auto plot = plotArea();
    paintLegend (g, glassArea, plot);
    paintGrid (g, plot);

    // An empty strip means no cards are laid out, so neither the boxes here nor the card texts in
    // paintGlass are drawn.
    if (const auto strip = stripArea(); ! strip.isEmpty())
        paintCardBoxes (g, strip);
}

void EqCurveDisplay::paintGlass (juce::Graphics& g, juce::Rectangle<float>)
{
    const auto plot = plotArea();
    {
        // The saved state limits the plot clip to the spectra and the curve; once it is restored,
        // nodes sitting at the plot's edge can still draw past it.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (plot.getSmallestIntegerContainer());
        paintSpectra (g, plot);
        paintCurve (g);
    }

    paintNodes (g);

    if (const auto strip = stripArea(); ! strip.isEmpty())
        paintCards (g, strip);
}

void EqCurveDisplay::paintLegend (juce::Graphics& g, juce::Rectangle<float> glassArea, juce::Rectangle<float> plot)
{
    const auto& theme = lookAndFeel.theme;
    // The legend row starts at the plot's left edge, runs to the glass's right edge and is 16
    // pixels tall; each entry then advances the row by its text width plus its gap.
    auto row = juce::Rectangle<float> (plot.getX(), glassArea.getY(), glassArea.getRight() - plot.getX(), 16.0f);
    const auto font = themeFont (theme, 8.5f, true, 0.18f);
    g.setFont (font);

    const struct { const char* text; juce::Colour colour; float gap; } entries[] {
        { "RESPONSE", theme.displayInk, 26.0f },
        { "EQ", theme.traceA, 12.0f },
        { "SPECTRUM POST", theme.traceB.interpolatedWith (juce::Colours::white, 0.55f), 12.0f },
        { "PRE", theme.displayInk.withAlpha (0.55f), 0.0f },
    };

    for (const auto& entry : entries)
    {
        g.setColour (entry.colour);
        g.drawText (entry.text, row, juce::Justification::centredLeft, false);
        row.removeFromLeft (font.getStringWidthFloat (entry.text) + entry.gap);
    }

    // The caption shares the legend's 16-pixel band but is right-aligned to the plot's right edge,
    // so it ends where the plot ends.
    g.setColour (theme.displayInk.withAlpha (0.8f));
    g.setFont (themeFont (theme, 8.5f, false, 0.12f));
    g.drawText (caption(), juce::Rectangle<float> (glassArea.getX(), glassArea.getY(), plot.getRight() - glassArea.getX(), 16.0f),
                juce::Justification::centredRight, false);
}

void EqCurveDisplay::paintGrid (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto& theme = lookAndFeel.theme;

    // Lines sit at fixed 1-2-5 steps across the decades; x is rounded so each 1-pixel line lands
    // on a whole pixel. Labels use integer division, so 2000 gives "2k" and 20000 gives "20k".
    for (const auto f : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        const auto x = (float) juce::roundToInt (xFor ((float) f));
        const auto major = f == 100 || f == 1000 || f == 10000;
        g.setColour (theme.displayGrid.withMultipliedAlpha (major ? 1.0f : 0.5f));
        g.fillRect (x, plot.getY(), 1.0f, plot.getHeight());
        const auto label = f >= 1000 ? juce::String (f / 1000) + "k" : juce::String (f);
        drawGridLabel (g, label, { x - 20.0f, plot.getBottom() + 3.0f, 40.0f, 12.0f }, juce::Justification::centred);
    }

    // rangeDb is truncated to whole decibels, and lines run from -range up to +range. For example,
    // 18 dB gives step 6 and lines at -18, -12, -6, 0, 6, 12 and 18; 12 dB gives step 3 and lines
    // from -12 to 12.
    const auto range = (int) rangeDb;
    const auto step = rangeDb > 12.0f ? 6 : 3;

    for (int dB = -range; dB <= range; dB += step)
    {
        const auto y = (float) juce::roundToInt (yFor ((float) dB));
        // A multiplier of 1.6 makes the 0 dB line stronger than the grid colour, while the other
        // lines are halved.
        g.setColour (theme.displayGrid.withMultipliedAlpha (dB == 0 ? 1.6f : 0.5f));
        g.fillRect (plot.getX(), y, plot.getWidth(), 1.0f);
        drawGridLabel (g, (dB > 0 ? "+" : "") + juce::String (dB), { plot.getX() - 30.0f, y - 7.0f, 25.0f, 14.0f },
                       juce::Justification::centredRight);
    }

    g.setColour (theme.displayInk.withAlpha (0.45f));
    g.setFont (theme.font (7.5f));

    // These three labels sit beside the plot's right edge at fixed fractions of its height, so
    // they do not move with rangeDb.
    for (const auto& [text, k] : { std::pair { "-24", 18.0f / 90.0f }, { "-48", 42.0f / 90.0f }, { "-72", 66.0f / 90.0f } })
        g.drawText (text, juce::Rectangle<float> (plot.getRight() + 4.0f, plot.getY() + k * plot.getHeight() - 7.0f, 28.0f, 14.0f),
                    juce::Justification::centredLeft, false);
}

juce::ColourGradient EqCurveDisplay::postGradient (juce::Rectangle<float> plot) const
{
    const auto& theme = lookAndFeel.theme;
    // The underlay and the fallback fill in paintSpectra both use this gradient, so the post fill
    // looks the same on either path.
    return juce::ColourGradient::vertical (theme.traceB.withAlpha (0.42f), plot.getY(), theme.traceB.withAlpha (0.06f), plot.getBottom());
}

juce::Rectangle<float> EqCurveDisplay::underlayArea() const
{
    return plotArea();
}

void EqCurveDisplay::paintUnderlay (juce::Graphics& g)
{
    const auto plot = plotArea();
    g.setGradientFill (postGradient (plot));
    g.fillRect (plot);
}

void EqCurveDisplay::paintSpectra (juce::Graphics& g, juce::Rectangle<float> plot)
{
    // Nothing is drawn until the spectrum has data.
    if (! spectrum.haveSpectrum)
        return;

    const auto& theme = lookAndFeel.theme;

    if (traceOn ("tracePost"))
    {
        const auto line = spectrum.path (plot, spectrum.specPost);
        // The fill closes the post line along the plot's bottom edge, so it covers everything
        // under the line.
        auto area = line;
        area.lineTo (plot.getBottomRight());
        area.lineTo (plot.getBottomLeft());
        area.closeSubPath();

        // When fillWithUnderlay reports false, the same gradient is filled into the area directly.
        if (! fillWithUnderlay (g, area))
        {
            g.setGradientFill (postGradient (plot));
            g.fillPath (area);
        }

        g.setColour (theme.traceB.interpolatedWith (juce::Colours::white, 0.55f).withAlpha (0.55f));
        g.strokePath (line, juce::PathStrokeType (0.8f));
    }

    if (traceOn ("tracePre"))
    {
        const auto line = spectrum.path (plot, spectrum.specPre);
        // The pre spectrum is drawn after the post one, as a faint dashed line with 2 pixels on
        // and 2 off, so it stays on top.
        juce::Path dashed;
        const float dashes[] { 2.0f, 2.0f };
        juce::PathStrokeType (0.8f).createDashedStroke (dashed, line, dashes, 2);
        g.setColour (juce::Colours::white.withAlpha (0.24f));
        g.fillPath (dashed);
    }
}

void EqCurveDisplay::paintCurve (juce::Graphics& g)
{
    // Fewer than two points make no line; when the curve is skipped, the cache is left untouched.
    if (measured.size() < 2 || ! traceOn ("traceCurve"))
        return;

    const auto& theme = lookAndFeel.theme;
    const auto plot = plotArea();
    // The physical pixel scale is part of the cache key because the stroke's accuracy depends on
    // it; moving the window to a screen with a different scale rebuilds the paths.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto& c = curvePaths;

    // Comparing the whole curve on each paint costs one pass over the points, which is cheaper
    // than stroking again.
    if (c.curve != measured || c.plot != plot || c.rangeDb != rangeDb || c.scale != scale)
    {
        c.curve = measured;
        c.plot = plot;
        c.rangeDb = rangeDb;
        c.scale = scale;

        juce::Path line;
        line.preallocateSpace (3 * (int) measured.size());
        line.startNewSubPath (xFor (measured.front().first), yFor (measured.front().second));

        for (size_t i = 1; i < measured.size(); ++i)
            line.lineTo (xFor (measured[i].first), yFor (measured[i].second));

        c.area = line;
        // The fill closes to the 0 dB line, so it lies above 0 dB for boosts and below it for
        // cuts.
        c.area.lineTo (xFor (measured.back().first), yFor (0.0f));
        c.area.lineTo (xFor (measured.front().first), yFor (0.0f));
        c.area.closeSubPath();

        // As Graphics::strokePath makes them, with the context's accuracy for the round joints.
        const auto stroke = [&] (float width, juce::Path& out)
        {
            out.clear();
            juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                .createStrokedPath (out, line, {}, scale);
        };

        // The wide, faint halo is filled first and the 2.1-pixel line over it, after the area
        // fill.
        stroke (5.0f, c.halo);
        stroke (2.1f, c.line);
    }

    g.setColour (theme.traceA.withAlpha (0.1f));
    g.fillPath (c.area);
    g.setColour (theme.traceA.withAlpha (0.22f));
    g.fillPath (c.halo);
    g.setColour (theme.traceA);
    g.fillPath (c.line);
}

void EqCurveDisplay::paintNodes (juce::Graphics& g)
{
    const auto& theme = lookAndFeel.theme;
    // The learn callbacks are asked once per paint; when either is unset, it counts as not armed
    // or not learning.
    const auto armed = armedParam ? armedParam() : juce::String();
    const auto learning = isLearning && isLearning();

    for (int i = 0; i < (int) bands.size(); ++i)
    {
        const auto area = nodeArea (i);

        if (area.isEmpty())
            continue;

        const auto& band = bands[(size_t) i];
        // The node being dragged or hovered gets full alpha and a thicker ring.
        const auto strong = i == dragged || i == hovered;
        // The dark fill keeps the curve and spectra from showing through the node.
        g.setColour (juce::Colour (0xff0b0d10));
        g.fillEllipse (area);
        g.setColour (band.colour.withAlpha (strong ? 1.0f : 0.95f));
        g.drawEllipse (area.reduced (0.8f), strong ? 2.2f : 1.6f);
        g.setColour (band.colour.interpolatedWith (juce::Colours::white, 0.25f));
        g.setFont (theme.font (8.0f, true));
        g.drawText (band.tag, area, juce::Justification::centred, false);

        // MIDI learn: a solid ring round the node it waits for, dashed rings round the others.
        if (band.gainParam.isNotEmpty() && armed == band.gainParam)
        {
            g.setColour (theme.learn.withAlpha (0.95f));
            g.drawEllipse (area.expanded (4.0f), 2.0f);
        }
        else if (learning && band.gainParam.isNotEmpty())
        {
            juce::Path ring, dashed;
            ring.addEllipse (area.expanded (4.0f));
            const float dashes[] { 4.0f, 3.0f };
            juce::PathStrokeType (1.3f).createDashedStroke (dashed, ring, dashes, 2);
            g.setColour (theme.learn.withAlpha (0.7f));
            g.fillPath (dashed);
        }
    }
}

juce::Rectangle<float> EqCurveDisplay::cardArea (juce::Rectangle<float> strip, int i) const
{
    // The strip splits into n equal cards with 8 pixels between them and a 4-pixel margin at each
    // end. For example, a strip 400 wide with 4 bands gives c = (400 - 32) / 4 = 92, so card i
    // starts at x + 4 + i * 100. A width that would go negative is clamped to 0.
    const auto n = (int) bands.size();
    const auto c = (strip.getWidth() - 8.0f * (float) n) / (float) n;
    return { strip.getX() + 4.0f + (float) i * (c + 8.0f), strip.getY(), juce::jmax (0.0f, c), strip.getHeight() };
}

// The boxes never change: they go into the pane's cached background, and a repaint only
// writes the cards' texts and rings.
void EqCurveDisplay::paintCardBoxes (juce::Graphics& g, juce::Rectangle<float> strip)
{
    for (int i = 0; i < (int) bands.size(); ++i)
    {
        const auto card = cardArea (strip, i);
        g.setColour (juce::Colours::white.withAlpha (0.02f));
        g.fillRoundedRectangle (card, 7.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.drawRoundedRectangle (card.reduced (0.5f), 7.0f, 1.0f);
    }
}

void EqCurveDisplay::paintCards (juce::Graphics& g, juce::Rectangle<float> strip)
{
    const auto& theme = lookAndFeel.theme;

    for (int i = 0; i < (int) bands.size(); ++i)
    {
        const auto& band = bands[(size_t) i];
        // Bands for which bandIn is false are drawn at 40% alpha.
        const auto a = bandIn (i) ? 1.0f : 0.4f;
        const auto card = cardArea (strip, i);
        const auto c = card.getWidth();

        // The tag ring is centred 24 pixels into the card. The text column starts 46 pixels in and
        // leaves 6 on the right: a 92-wide card gives w = 40.
        const auto ring = juce::Rectangle<float> (20.6f, 20.6f).withCentre ({ card.getX() + 24.0f, strip.getCentreY() });
        g.setColour (band.colour.withAlpha (a));
        g.drawEllipse (ring, 1.4f);
        g.setFont (theme.font (9.0f, true));
        g.drawText (band.tag, ring, juce::Justification::centred, false);

        const auto x = card.getX() + 46.0f;
        const auto w = juce::jmax (0.0f, c - 52.0f);

        g.setColour (theme.displayInk.withAlpha (a));
        g.setFont (themeFont (theme, 7.6f, true, 0.2f));
        g.drawText (band.label.toUpperCase(), juce::Rectangle<float> (x, strip.getY() + 12.0f, w, 12.0f), juce::Justification::centredLeft, false);

        g.setColour (theme.displayValue.withAlpha (a));
        g.setFont (theme.font (13.0f, true));
        // drawFittedText may squeeze the value down to 0.8 of its width before it truncates it.
        g.drawFittedText (bandValue (i), juce::Rectangle<float> (x, strip.getY() + 24.0f, w, 20.0f).toNearestInt(),
                          juce::Justification::centredLeft, 1, 0.8f);

        g.setColour (theme.traceA.withAlpha (a));
        g.setFont (themeFont (theme, 9.0f, true, 0.04f));
        g.drawFittedText (bandDetail (i), juce::Rectangle<float> (x, strip.getY() + 44.0f, w, 18.0f).toNearestInt(),
                          juce::Justification::centredLeft, 1, 0.7f);
    }
}

} // namespace brisko::hw
