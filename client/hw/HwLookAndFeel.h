#pragma once

#include "HwTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brisko::hw
{

/** Draws popup menus, alert windows, text buttons and tooltips in the theme's colours.

    The editor owns the only instance; it must outlive every component that uses it.
    Message thread only.
*/
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Copies the theme (with its typefaces already loaded) and sets JUCE's colour IDs from it. */
    explicit LookAndFeel (const Theme& themeToUse);
    ~LookAndFeel() override;

    /** The theme this look-and-feel draws with. */
    Theme theme;

    /** The editor's display scale (0.5 .. 3): multiplies what is drawn outside the scaled content. */
    float scale = 1.0f;

    /** A tooltip's text: the first line as a bold title, the rest in the body style. */
    juce::TextLayout tooltipLayout (const juce::String& tipText) const;

    //==============================================================================
    juce::MouseCursor getMouseCursorFor (juce::Component&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** True for a button drawn in the accent colour: component ID "primary", or text "OK" or "Save". */
    static bool isPrimary (const juce::Button&);

private:
    juce::Font sectionHeaderFont() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

} // namespace brisko::hw
