/*
 * Implements the painting shared by the display kinds. It draws an optional title row with a
 * right-hand caption; then, clipped to the component, it draws the backdrop (unless the parent
 * pane already painted it into its background) and the subclass's glass content. fillWithUnderlay
 * lets a subclass copy the pane's cached pixels through a path instead of blending a fill again.
 * The file also maps display kinds to titles and builds the one kind it supports.
 */
#include "HwDisplay.h"

#include "HwEqCurveDisplay.h"

namespace brisko::hw
{

Display::Display (const LookAndFeel& lf, const juce::String& t)
    : lookAndFeel (lf), title (t)
{
    setOpaque (false);
}

Display::~Display() = default;

juce::Font themeFont (const Theme& theme, float height, bool bold, float kerning)
{
    auto font = theme.font (height, bold);

    if (kerning != 0.0f)
        font.setExtraKerningFactor (kerning);

    return font;
}

juce::Rectangle<float> Display::glass() const
{
    const auto b = getLocalBounds().toFloat();
    // The glass starts below the title row (20 units), or below a 4-unit margin when untitled,
    // plus 4 more. For example, a titled 200 x 100 display gives glass (2, 24, 196, 72).
    const auto t = titled ? 20.0f : 4.0f;
    return { b.getX() + 2.0f, b.getY() + t + 4.0f, juce::jmax (0.0f, b.getWidth() - 4.0f),
             juce::jmax (0.0f, juce::jmax (0.0f, b.getHeight() - t) - 8.0f) };
}

void Display::paintTitleRow (juce::Graphics& g, juce::Rectangle<float> row)
{
    const auto& theme = lookAndFeel.theme;
    g.setColour (theme.displayInk);
    g.setFont (themeFont (theme, 8.5f, true, 0.18f));
    g.drawText (title.toUpperCase(), row, juce::Justification::centredLeft, false);
}

void Display::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();

    if (titled)
    {
        const juce::Rectangle<float> row (b.getX() + 2.0f, b.getY() + 4.0f, juce::jmax (0.0f, b.getWidth() - 4.0f), 12.0f);
        paintTitleRow (g, row);

        if (const auto c = caption(); c.isNotEmpty())
        {
            const auto& theme = lookAndFeel.theme;
            g.setColour (theme.displayInk.withAlpha (0.7f));
            g.setFont (themeFont (theme, 8.5f, false, 0.18f));
            g.drawText (c, row, juce::Justification::centredRight, false);
        }
    }

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (getLocalBounds());

    if (! backdropPainted)
        paintBackdrop (g, glass());

    paintGlass (g, glass());
}

bool Display::fillWithUnderlay (juce::Graphics& g, const juce::Path& path) const
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The copy is valid only for the scale it was made at; on any mismatch, or without a painted
    // backdrop, the caller must fill the path itself.
    if (! backdropPainted || ! underlay.image.isValid() || underlay.scale != scale)
        return false;

    // Placed as the pane places its background, so whole device pixels copy across.
    const auto at = underlay.origin.toFloat() / scale - getPosition().toFloat();
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (path);
    g.drawImageTransformed (underlay.image, juce::AffineTransform::scale (1.0f / scale).translated (at));
    return true;
}

void Display::drawGridLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                             juce::Justification justification) const
{
    const auto& theme = lookAndFeel.theme;
    g.setColour (theme.displayInk.withAlpha (0.8f));
    g.setFont (theme.font (8.0f));
    g.drawText (text, area, justification, false);
}

bool Display::traceOn (const juce::String& key) const
{
    // Without a view reader every trace counts as shown; otherwise the reader is asked with true
    // as the default.
    if (! getView)
        return true;

    return (bool) getView (key, true);
}

juce::String displayTitle (DisplayKind kind)
{
    switch (kind)
    {
        case DisplayKind::Readouts:      return "Gain reduction";
        case DisplayKind::GrHistory:     return "Gain reduction history";
        case DisplayKind::Transfer:      return "Transfer";
        case DisplayKind::EqCurve:       return "Response";
        case DisplayKind::Envelope:      return "Envelope";
        case DisplayKind::Harmonics:     return "Harmonics";
        case DisplayKind::Needle:        return "Meter";
        case DisplayKind::ProcessCurve:  return "Process curve";
        case DisplayKind::StereoScope:   return "Stereo";
        case DisplayKind::ParamReadouts: return "Readouts";
        case DisplayKind::Waveform:      return "Waveform";
        case DisplayKind::Waveshaper:    return "Transfer";
        case DisplayKind::HarmonicBars:  return "Harmonics";
    }

    // Reached only by values outside the listed kinds, which get an empty title.
    return {};
}

std::unique_ptr<Display> makeDisplay (DisplayKind kind, const LookAndFeel& lookAndFeel, const FaceSpec&)
{
    // Kinds other than the EQ curve belong to other units (compressors, saturators) and are
    // not built yet: the pane leaves them out.
    if (kind == DisplayKind::EqCurve)
        return std::make_unique<EqCurveDisplay> (lookAndFeel);

    return nullptr;
}

} // namespace brisko::hw
