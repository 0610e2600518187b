/*
 * Paints the plugin window's background and the backgrounds of the content pane, the info bar and
 * the tray, using the editor's theme and fixed colours. The window paints only the thin edge that
 * the scaled content pane leaves uncovered. The content pane fills itself with a vertical
 * gradient. The info bar lays out three parts from left to right: a HELP label, the help text, and
 * the unit's model name at the far right. The tray is drawn as a tall module slot or as a rack
 * shelf, depending on its tall flag; the helpers in the anonymous namespace supply the rails and
 * screws that the module slot uses.
 */
#include "HwEditor.h"

#include "HwProcessor.h"

#include <cmath>

namespace brisko::hw
{

namespace
{

// Returns the font with the extra kerning applied, so the caller's font is left as it was.
juce::Font kerned (juce::Font font, float kerning)
{
    return font.withExtraKerningFactor (kerning);
}

// The 10-px head is centred 13 px below railTop, which is the middle of a 26-px rail.
void paintScrew (juce::Graphics& g, float cx, float railTop)
{
    const juce::Rectangle<float> circle (cx - 5.0f, railTop + 13.0f - 5.0f, 10.0f, 10.0f);
    // The last argument makes the gradient radial: it is light just inside the top-left and dark
    // at the far corner, so the head looks lit from the upper left.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9dde1), circle.getX() + 3.5f, circle.getY() + 3.0f,
                                             juce::Colour (0xff3a3d42), circle.getX() + 10.0f, circle.getY() + 10.0f, true));
    g.fillEllipse (circle);

    juce::Path slot;
    // The slot is built around the origin so that the rotation turns it about its own centre; only
    // then does the translation move it onto the head.
    slot.addRectangle (-3.5f, -0.6f, 7.0f, 1.2f);
    g.setColour (juce::Colour (0xff2a2c2f));
    g.fillPath (slot, juce::AffineTransform::rotation (-0.61f).translated (circle.getCentre()));
}

void paintRail (juce::Graphics& g, float width, float y)
{
    // The rail is inset 8 px on each side; with width 200 it spans x 8 to 192.
    const juce::Rectangle<float> rail (8.0f, y, width - 16.0f, 26.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2a2c30), rail.getY(), juce::Colour (0xff1a1b1e), rail.getBottom()));
    g.fillRoundedRectangle (rail, 4.0f);

    g.setColour (juce::Colours::white.withAlpha (0.03f));

    // For width 200 these hairlines fall at x = 8, 11, …, 191, which makes 62 lines.
    for (auto x = 8.0f; x < rail.getRight(); x += 3.0f)
        g.fillRect (x, rail.getY(), 1.0f, rail.getHeight());

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRect (10.0f, rail.getY(), width - 20.0f, 1.0f);

    paintScrew (g, width * 0.5f, y);
}

} // namespace

//==============================================================================
void Editor::paint (juce::Graphics& g)
{
    // The scaled content covers the window but for a rounding sliver: fill only what it leaves,
    // so that a repaint of the pane's plot does not fill the window behind it first.
    const auto covered = content.getBounds().toFloat().transformedBy (content.getTransform());
    // Rounding inwards keeps only the pixels the content covers completely. Covered x from 0.4 to
    // 799.6 gives 1 to 799, so columns 0 and 799 stay in the clip and get filled.
    const auto inner = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (covered.getX()), (int) std::ceil (covered.getY()),
                                                                 (int) std::floor (covered.getRight()), (int) std::floor (covered.getBottom()));

    if (! inner.isEmpty())
        g.excludeClipRegion (inner);

    // When the content covers everything, the clip is empty and nothing is filled.
    if (! g.isClipEmpty())
        g.fillAll (theme.window);
}

void Editor::Content::paint (juce::Graphics& g)
{
    const auto& t = editor.theme;
    g.setGradientFill (juce::ColourGradient::vertical (t.window, 0.0f, t.window.darker (0.5f), (float) getHeight()));
    g.fillAll();
}

void Editor::InfoBar::paint (juce::Graphics& g)
{
    const auto& t = editor.theme;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (juce::Colour (0xff0d0e10));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);

    // The bar gets 14 px of padding at each end; after that come at most 44 px for HELP, the model
    // width taken from the right, a 12-px gap, and the help text in what remains.
    auto area = bounds.reduced (14.0f, 0.0f);
    const auto labelFont = kerned (t.font (8.5f, true), 0.2f);
    g.setFont (labelFont);
    g.setColour (t.keyInk);
    g.drawText ("HELP", area.removeFromLeft (juce::jmin (44.0f, area.getWidth())), juce::Justification::centredLeft, false);

    const auto model = editor.processor.unit().info.model.toUpperCase();
    // The model is measured in the label font plus 4 px of slack, and capped at the width that is
    // left.
    const auto modelWidth = juce::jmin (labelFont.getStringWidthFloat (model) + 4.0f, area.getWidth());
    g.setColour (t.inkDim);
    g.drawText (model, area.removeFromRight (modelWidth), juce::Justification::centredRight, false);

    area.removeFromRight (12.0f);
    g.setColour (t.keyInk.withAlpha (0.85f));
    g.setFont (t.font (10.0f));
    // Without text the default help is shown; one line is allowed, squeezed to 80% width before it
    // is cut.
    g.drawFittedText (text.isEmpty() ? juce::String (defaultHelp) : text, area.toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.8f);
}

void Editor::Tray::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (tall)
    {
        // A module slot: dark body, two rails with a screw each.
        juce::ColourGradient body (juce::Colour (0xff141518), 0.0f, 0.0f, juce::Colour (0xff141518), w, 0.0f, false);
        // The stops at 12% and 88% make a lighter band between darker edges.
        body.addColour (0.12, juce::Colour (0xff1d1f23));
        body.addColour (0.88, juce::Colour (0xff1d1f23));
        g.setGradientFill (body);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);

        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (8.0f, 1.0f, w - 16.0f, 1.0f);
        g.setColour (juce::Colour (0xff050506));
        g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 8.0f, 1.0f);

        // The lower rail starts at h - 34, so its 26 px end 8 px above the bottom, matching the
        // upper rail's 8-px inset.
        paintRail (g, w, 8.0f);
        paintRail (g, w, h - 34.0f);
        return;
    }

    // A rack shelf with two ears.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff26282c), 0.0f, juce::Colour (0xff121315), h));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    g.setColour (juce::Colours::white.withAlpha (0.018f));

    for (auto x = 0.0f; x < w; x += 4.0f)
        g.fillRect (x, 0.0f, 1.0f, h);

    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.fillRect (2.0f, 1.0f, w - 4.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);

    g.setColour (juce::Colours::black.withAlpha (0.18f));
    // One-pixel dividers sit at earWidth from each side and mark where the ears end.
    g.fillRect (earWidth, 1.0f, 1.0f, h - 2.0f);
    g.fillRect (w - earWidth, 1.0f, 1.0f, h - 2.0f);

    // Each ear gets two 20×10 slots centred on it. One is 12 px from the top; the other starts at
    // h - 22, so it ends 12 px above the bottom.
    for (const auto earCentre : { earWidth * 0.5f, w - earWidth * 0.5f })
    {
        for (const auto y : { 12.0f, h - 22.0f })
        {
            const juce::Rectangle<float> slot (earCentre - 10.0f, y, 20.0f, 10.0f);
            g.setColour (juce::Colour (0xff050506));
            g.fillRoundedRectangle (slot, 5.0f);
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.fillRect (slot.getX() + 4.0f, slot.getBottom() - 1.0f, slot.getWidth() - 8.0f, 1.0f);
        }
    }
}

} // namespace brisko::hw
