/*
 * Styles JUCE widgets from a Theme: the constructor sets colour IDs for widgets it does not
 * redraw, and the overrides redraw buttons, alert boxes, popup menus and tooltips with theme
 * colours and fonts. Sizes in menus and fonts are multiplied by the member scale. Menu items are
 * drawn and measured from the same metrics, and tooltipLayout is shared by sizing and drawing. As
 * a result, what JUCE measures matches what is drawn.
 */
#include "HwLookAndFeel.h"

namespace brisko::hw
{

LookAndFeel::LookAndFeel (const Theme& themeToUse) : theme (themeToUse)
{
    // These colour IDs reach any drawing that falls back to LookAndFeel_V4 code, such as menu and
    // alert parts not overridden below.
    setColour (juce::PopupMenu::backgroundColourId, theme.card);
    setColour (juce::PopupMenu::textColourId, theme.cardInk);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, theme.accent);
    setColour (juce::PopupMenu::highlightedTextColourId, theme.onAccent);
    setColour (juce::AlertWindow::backgroundColourId, theme.card);
    setColour (juce::AlertWindow::textColourId, theme.cardInk);
    setColour (juce::AlertWindow::outlineColourId, theme.cardEdge);
    setColour (juce::TooltipWindow::backgroundColourId, theme.card);
    setColour (juce::TooltipWindow::textColourId, theme.cardInk);
    setColour (juce::TooltipWindow::outlineColourId, theme.cardEdge);
    setColour (juce::TextButton::buttonColourId, theme.key);
    setColour (juce::TextButton::textColourOffId, theme.cardInk);
    setColour (juce::ResizableWindow::backgroundColourId, theme.window);
}

LookAndFeel::~LookAndFeel() = default;

// Both background and text call this, so a primary button's accent fill and onAccent ink always
// agree. The text match is exact and case-sensitive, so "Ok" is not primary.
bool LookAndFeel::isPrimary (const juce::Button& button)
{
    const auto text = button.getButtonText();
    return button.getComponentID() == "primary" || text == "OK" || text == "Save";
}

//==============================================================================
juce::MouseCursor LookAndFeel::getMouseCursorFor (juce::Component& component)
{
    // Every Button subclass gets the hand, toggles included. Other components keep the base class
    // cursor.
    if (dynamic_cast<juce::Button*> (&component) != nullptr)
        return juce::MouseCursor::PointingHandCursor;

    return juce::LookAndFeel_V4::getMouseCursorFor (component);
}

// The colour JUCE passes in is ignored and the theme decides. Pressed wins over hover, and
// pressing darkens whichever base fill applies. The 1 px inset keeps the 1 px outline inside the
// component.
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const bool primary = isPrimary (button);
    const auto bounds = button.getLocalBounds().toFloat().reduced (1.0f);

    auto fill = primary ? theme.accent : theme.key;

    if (shouldDrawButtonAsDown)
        fill = fill.darker (0.15f);
    else if (shouldDrawButtonAsHighlighted)
        fill = primary ? theme.accent.brighter (0.1f) : theme.keyHover;

    g.setColour (fill);
    g.fillRoundedRectangle (bounds, theme.corner);
    g.setColour (primary ? theme.accent.darker (0.25f) : theme.cardEdge);
    g.drawRoundedRectangle (bounds, theme.corner, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The smaller of 55% of the height and 15 × scale is used. At scale 1, a 24 px button gets
    // 13.2 and a 40 px button is capped at 15.
    return theme.font (juce::jmin ((float) buttonHeight * 0.55f, scale * 15.0f), true);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (isPrimary (button) ? theme.onAccent : theme.cardInk);

    // A single line, shrunk to fit within a 6 px horizontal and 2 px vertical margin. The
    // highlight and down flags are unused because the ink depends only on isPrimary.
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (6, 2),
                      juce::Justification::centred, 1);
}

//==============================================================================
void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds().toFloat();
    constexpr float radius = 8.0f;

    g.setColour (theme.card);
    g.fillRoundedRectangle (bounds, radius);
    g.setColour (theme.cardEdge);
    // The outline is inset half a pixel so the 1 px stroke lies wholly inside the rounded card.
    g.drawRoundedRectangle (bounds.reduced (0.5f), radius, 1.0f);

    g.setColour (theme.accent);
    // A 28 × 2 accent bar sits 20 px from the left and 6 px above the top of the text area.
    g.fillRect (juce::Rectangle<float> (20.0f, (float) textArea.getY() - 6.0f, 28.0f, 2.0f));

    g.setColour (theme.cardInk);
    textLayout.draw (g, textArea.toFloat());
}

int LookAndFeel::getAlertBoxWindowFlags()
{
    // Only the taskbar flag is returned, so no other window style flags come from this method.
    return juce::ComponentPeer::windowAppearsOnTaskbar;
}

// Title 17, message 15, other text 14, each bold or plain as shown and multiplied by scale.
juce::Font LookAndFeel::getAlertWindowTitleFont()   { return theme.font (scale * 17.0f, true); }
juce::Font LookAndFeel::getAlertWindowMessageFont() { return theme.font (scale * 15.0f, false); }
juce::Font LookAndFeel::getAlertWindowFont()        { return theme.font (scale * 14.0f, false); }

//==============================================================================
void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (theme.card);
    g.setColour (theme.cardEdge);
    // A 1 px border around the whole menu window.
    g.drawRect (0, 0, width, height, 1);
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                     bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable*, const juce::Colour*)
{
    const auto s = scale;
    const auto full = area.toFloat();

    if (isSeparator)
    {
        g.setColour (theme.rule);
        // The separator is a 1 px line inset 10 × scale at each end. Its width is clamped at 0 so
        // very narrow items draw nothing instead of a negative rectangle.
        g.fillRect (juce::Rectangle<float> (full.getX() + 10.0f * s, full.getCentreY() - 0.5f,
                                            juce::jmax (0.0f, full.getWidth() - 20.0f * s), 1.0f));
        return;
    }

    auto inner = full.reduced (3.0f * s, 1.0f);
    // Disabled items never highlight, even under the mouse, and take the dim ink.
    const bool lit = isHighlighted && isActive;

    if (lit)
    {
        g.setColour (theme.accent);
        g.fillRoundedRectangle (inner, 4.0f * s);
    }

    const auto textColour = ! isActive ? theme.cardInkDim : (lit ? theme.onAccent : theme.cardInk);
    // The tick column is 22 × scale wide, capped at the item width. A tick is drawn as a filled
    // dot centred in it.
    const auto tickColumn = inner.removeFromLeft (juce::jmin (inner.getWidth(), 22.0f * s));

    if (isTicked)
    {
        const auto diameter = 7.0f * s;
        g.setColour (lit ? theme.onAccent : theme.accent);
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (tickColumn.getCentre()));
    }

    auto textArea = inner;

    if (hasSubMenu)
    {
        const auto arrow = textArea.removeFromRight (juce::jmin (textArea.getWidth(), 24.0f * s));
        // The chevron centre sits half of (column width − 6 × scale) into the arrow column. At
        // scale 1, a 24 px column puts it 9 px in, and the chevron spans ±2.5 px around it.
        const auto cx = arrow.getX() + 0.5f * juce::jmax (0.0f, arrow.getWidth() - 6.0f * s);
        const auto cy = full.getCentreY();

        juce::Path chevron;
        chevron.startNewSubPath (cx - 2.5f * s, cy - 4.5f * s);
        chevron.lineTo (cx + 2.5f * s, cy);
        chevron.lineTo (cx - 2.5f * s, cy + 4.5f * s);

        g.setColour (textColour);
        g.strokePath (chevron, juce::PathStrokeType (1.6f * s, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
    }

    g.setColour (textColour);
    // Ticked items are drawn bold, which is why the ideal width below is measured in bold.
    g.setFont (theme.font (15.0f * s, isTicked));
    g.drawFittedText (text, textArea.reduced (2.0f * s, 0.0f).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.9f);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (theme.font (13.0f * s, false));
        g.setColour (textColour.withAlpha (0.7f));
        // The shortcut is right-aligned within the same area as the label, at 70% alpha.
        g.drawText (shortcutKeyText, textArea.reduced (6.0f * s, 0.0f),
                    juce::Justification::centredRight, true);
    }
}

juce::Font LookAndFeel::sectionHeaderFont() const
{
    // Shared by drawing and sizing section headers, so the measured width matches the drawn
    // uppercase text.
    return theme.font (11.5f * scale, true).withExtraKerningFactor (0.12f);
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              const juce::String& sectionName)
{
    const auto s = scale;
    const auto full = area.toFloat();
    // The header text starts 21 × scale from the left and 6 × scale below the top of the area.
    const auto r = juce::Rectangle<float>::leftTopRightBottom (full.getX() + 21.0f * s, full.getY() + 6.0f * s,
                                                               full.getRight() - 3.0f * s,
                                                               full.getBottom() - 2.0f * s);
    g.setFont (sectionHeaderFont());
    g.setColour (theme.cardInkDim);
    g.drawFittedText (sectionName.toUpperCase(), r.toNearestInt(), juce::Justification::centredLeft, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return theme.font (15.0f * scale, false);
}

void LookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    g.setColour (theme.card);
    g.fillRect (0, 0, width, height);

    const auto cx = (float) width * 0.5f;
    const auto cy = (float) height * 0.5f;
    const auto tip = isScrollUpArrow ? -2.5f : 2.5f;

    juce::Path triangle;
    // For the up arrow tip is −2.5: the base is at cy + 2.5 and the apex at cy − 2.5, so it points
    // up. The down arrow is mirrored.
    triangle.addTriangle (cx - 5.0f, cy - tip, cx + 5.0f, cy - tip, cx, cy + tip);
    g.setColour (theme.cardInkDim);
    g.fillPath (triangle);
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                             int& idealWidth, int& idealHeight)
{
    const auto s = scale;

    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = juce::roundToInt (9.0f * s);
    }
    else if (standardMenuItemHeight < 0)
    {
        // Section headers: JUCE adds a quarter to the width we give, hence the 0.8.
        idealHeight = juce::roundToInt (16.0f * s);
        // At scale 1, a header whose uppercase text measures 60 px gets (60 + 30) × 0.8 = 72.
        idealWidth = juce::roundToInt ((sectionHeaderFont().getStringWidthFloat (text.toUpperCase()) + 30.0f * s)
                                       * 0.8f);
    }
    else
    {
        // Measured in bold so that ticked items fit.
        idealHeight = standardMenuItemHeight != 0 ? standardMenuItemHeight : juce::roundToInt (28.0f * s);
        // The 71 × scale added to the text width leaves room for the tick column, the chevron
        // column and the margins. A zero standard height falls back to 28 × scale.
        idealWidth = juce::roundToInt (theme.font (15.0f * s, true).getStringWidthFloat (text) + 71.0f * s);
    }
}

int LookAndFeel::getPopupMenuBorderSize()
{
    // At scale 1.5 this gives 9 px.
    return juce::roundToInt (6.0f * scale);
}

//==============================================================================
juce::TextLayout LookAndFeel::tooltipLayout (const juce::String& tipText) const
{
    const auto s = scale;
    juce::AttributedString text;
    // Text up to the first newline becomes a bold title. Anything after it becomes a smaller,
    // dimmer body, and text with no newline is all title. The layout wraps by word at 300 × scale.
    text.append (tipText.upToFirstOccurrenceOf ("\n", false, false), theme.font (13.0f * s, true), theme.cardInk);

    const auto body = tipText.fromFirstOccurrenceOf ("\n", false, false);

    if (body.isNotEmpty())
        text.append ("\n" + body, theme.font (12.5f * s, false), theme.cardInkDim);

    text.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayout (text, 300.0f * s);
    return layout;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText);
    // The 20 and 14 of padding equal twice the 10 × 7 inset used in drawTooltip. Each dimension is
    // capped by the parent area.
    const auto w = juce::jmin (parentArea.getWidth(), (int) std::ceil (layout.getWidth() + 20.0f));
    const auto h = juce::jmin (parentArea.getHeight(), (int) std::ceil (layout.getHeight() + 14.0f));

    // The tip opens away from the cursor toward the larger side of the parent: left of the cursor
    // in the right half, above it in the lower half. constrainedWithin then keeps it inside the
    // parent.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - 12 - w : screenPos.x + 12;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - 6 - h : screenPos.y + 18;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<float> ((float) width, (float) height);

    g.setColour (theme.card);
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (theme.cardEdge);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);

    // The layout is rebuilt from the same text, so it fills the box sized by getTooltipBounds.
    tooltipLayout (text).draw (g, bounds.reduced (10.0f, 7.0f));
}

} // namespace brisko::hw
