/*
 * Tests brisko::hw::LookAndFeel by asking it for colours, fonts and sizes, and by painting its
 * drawing methods into offscreen ARGB images and checking pixels. The fixture builds the
 * look-and-feel from a Theme with the brand typefaces loaded. t refers to the look-and-feel's own
 * copy of that theme, so expected colours are the very values it paints with. Many tests set
 * lf.scale and expect sizes, fonts and insets to follow it. Exact colours are checked at interior
 * points; countOf is used with a tolerance where text or strokes are anti-aliased.
 */
#include <HwLookAndFeel.h>

#include <gtest/gtest.h>

using namespace brisko::hw;

namespace
{

// loadBrandTypefaces fills in the typeface pointers that the font checks compare by identity.
Theme brandTheme()
{
    Theme t;
    loadBrandTypefaces (t);
    return t;
}

/** A transparent image with something painted into it. */
template <typename Paint>
juce::Image paintInto (int w, int h, Paint&& paint)
{
    // The final true clears the image to transparent, so a pixel with zero alpha was never
    // painted.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

/** Largest difference between the channels of two colours. */
int distance (juce::Colour a, juce::Colour b)
{
    // Alpha is included, so a half-transparent edge pixel counts as far from an opaque colour.
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

/** How many pixels of an area have this colour, give or take a few steps of anti-aliasing. */
int countOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += distance (image.getPixelAt (x, y), colour) <= 6 ? 1 : 0;
    return n;
}

struct LookAndFeelFixture : ::testing::Test
{
    LookAndFeel lf { brandTheme() };
    // This refers into lf, and it is declared after lf so that lf is built first; members are
    // initialised in declaration order.
    const Theme& t = lf.theme;
};

} // namespace

//==============================================================================
TEST_F (LookAndFeelFixture, ColourIdsComeFromTheTheme)
{
    // Menus, alerts, tooltips, buttons and the window background all take their colour ids from
    // theme fields, so one theme change reaches them all.
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), t.card);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::textColourId), t.cardInk);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId), t.accent);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedTextColourId), t.onAccent);
    EXPECT_EQ (lf.findColour (juce::AlertWindow::backgroundColourId), t.card);
    EXPECT_EQ (lf.findColour (juce::AlertWindow::textColourId), t.cardInk);
    EXPECT_EQ (lf.findColour (juce::AlertWindow::outlineColourId), t.cardEdge);
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::backgroundColourId), t.card);
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::textColourId), t.cardInk);
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::outlineColourId), t.cardEdge);
    EXPECT_EQ (lf.findColour (juce::TextButton::buttonColourId), t.key);
    EXPECT_EQ (lf.findColour (juce::TextButton::textColourOffId), t.cardInk);
    EXPECT_EQ (lf.findColour (juce::ResizableWindow::backgroundColourId), t.window);
}

TEST_F (LookAndFeelFixture, ThemeIsCopiedAtConstruction)
{
    auto theme = brandTheme();
    theme.accent = juce::Colours::red;
    // The constructor copies the theme, so setting it to blue afterwards leaves both red.theme and
    // findColour on red.
    LookAndFeel red (theme);
    theme.accent = juce::Colours::blue;
    EXPECT_EQ (red.theme.accent, juce::Colours::red);
    EXPECT_EQ (red.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colours::red);
}

//==============================================================================
TEST_F (LookAndFeelFixture, PopupSizesScale)
{
    // Per scale the expected item, border, separator and header sizes are the scale-1 values 28,
    // 6, 9 and 16 times the scale, rounded; for example 28 x 0.5 = 14 and 9 x 3 = 27.
    struct Case { float scale; int item, border, separator, header; };

    // JUCE rounds halves to even: 9 x 0.5 gives 4.
    for (const auto& c : { Case { 0.5f, 14, 3, 4, 8 }, Case { 1.0f, 28, 6, 9, 16 }, Case { 3.0f, 84, 18, 27, 48 } })
    {
        lf.scale = c.scale;
        int w = 0, h = 0;
        lf.getIdealPopupMenuItemSize ("Save preset", false, 0, w, h);
        EXPECT_EQ (h, c.item) << c.scale;
        // Width is the text width in the bold 15 x scale font plus 71 x scale of padding, rounded
        // to an int.
        EXPECT_EQ (w, juce::roundToInt (t.font (15.0f * c.scale, true).getStringWidthFloat ("Save preset") + 71.0f * c.scale));
        EXPECT_EQ (lf.getPopupMenuBorderSize(), c.border) << c.scale;

        lf.getIdealPopupMenuItemSize ({}, true, 0, w, h);
        // A separator keeps a width of 50 at every scale; only its height scales.
        EXPECT_EQ (w, 50);
        EXPECT_EQ (h, c.separator) << c.scale;

        // A standard height of -1 gives the header height (16 at scale 1) instead of the item
        // height.
        lf.getIdealPopupMenuItemSize ("Factory", false, -1, w, h);
        EXPECT_EQ (h, c.header) << c.scale;
    }

    lf.scale = 1.0f;
    int w = 0, h = 0;
    // A positive standard height replaces the computed item height.
    lf.getIdealPopupMenuItemSize ("Item", false, 31, w, h);
    EXPECT_EQ (h, 31) << "a standard height is kept";
    EXPECT_EQ (lf.getPopupMenuFont().getHeight(), 15.0f);
}

TEST_F (LookAndFeelFixture, PopupItemHighlightTickAndArrow)
{
    const juce::Rectangle<int> area (0, 0, 200, 28);
    // Paints a 200x28 item that is not a separator and has a submenu arrow, with active,
    // highlighted and ticked varied per call.
    const auto item = [&] (bool active, bool highlighted, bool ticked)
    {
        return paintInto (200, 28, [&] (juce::Graphics& g)
        {
            lf.drawPopupMenuItem (g, area, false, active, highlighted, ticked, true, "Item", {}, nullptr, nullptr);
        });
    };

    // Inner area starts 3 px in; the tick column is 22 px wide; the dot sits at its centre.
    const auto lit = item (true, true, true);
    // (10, 3) lies just inside the 3-px inset of the highlight. (14, 14) is the tick dot's centre:
    // 3 + 22 / 2 = 14 across and 28 / 2 = 14 down.
    EXPECT_EQ (lit.getPixelAt (10, 3), t.accent);
    EXPECT_EQ (lit.getPixelAt (14, 14), t.onAccent);
    EXPECT_EQ (lit.getPixelAt (1, 14).getAlpha(), 0) << "the highlight is inset";

    const auto plain = item (true, false, true);
    // Without highlight the background stays transparent and the tick dot turns accent instead of
    // onAccent.
    EXPECT_EQ (plain.getPixelAt (10, 3).getAlpha(), 0);
    EXPECT_EQ (plain.getPixelAt (14, 14), t.accent);

    // An inactive item with highlight set and no tick paints neither the highlight nor a dot.
    const auto inactive = item (false, true, false);
    EXPECT_EQ (inactive.getPixelAt (10, 3).getAlpha(), 0) << "inactive items are never highlighted";
    EXPECT_EQ (inactive.getPixelAt (14, 14).getAlpha(), 0);

    // The chevron's tip lies at (182 + 2.5, 14): arrow region 173..197, centred less 6 px.
    EXPECT_LT (distance (lit.getPixelAt (184, 14), t.onAccent), distance (lit.getPixelAt (184, 14), t.accent));
    EXPECT_EQ (lit.getPixelAt (192, 14), t.accent);
    // The box from x 25 to 165 holds the label past the tick column: inactive text is cardInkDim
    // and never cardInk.
    EXPECT_GT (countOf (inactive, { 25, 0, 140, 28 }, t.cardInkDim), 0) << "inactive text is dim";
    EXPECT_EQ (countOf (inactive, { 25, 0, 140, 28 }, t.cardInk), 0);
}

TEST_F (LookAndFeelFixture, SeparatorAndScrollArrow)
{
    // At scale 3 the separator inset is 10 x 3 = 30 px. So x 29 is still transparent, while x 31
    // and x 268 (short of 300 - 30) lie on a one-pixel rule at row 13 of 27.
    lf.scale = 3.0f;
    const auto separator = paintInto (300, 27, [&] (juce::Graphics& g)
    {
        lf.drawPopupMenuItem (g, { 0, 0, 300, 27 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });

    EXPECT_EQ (separator.getPixelAt (31, 13), t.rule);
    EXPECT_EQ (separator.getPixelAt (268, 13), t.rule);
    EXPECT_EQ (separator.getPixelAt (29, 13).getAlpha(), 0) << "inset by 10 s";
    EXPECT_EQ (separator.getPixelAt (150, 12).getAlpha(), 0) << "one pixel high";
    EXPECT_EQ (separator.getPixelAt (150, 14).getAlpha(), 0);

    // The scroll arrow fills its 40x12 area with card and draws a dim triangle. For up, row 4 is
    // still card at x 16 near the tip while row 7 is ink at the centre x 20; down mirrors this.
    const auto up = paintInto (40, 12, [&] (juce::Graphics& g) { lf.drawPopupMenuUpDownArrow (g, 40, 12, true); });
    EXPECT_EQ (up.getPixelAt (2, 2), t.card);
    EXPECT_EQ (up.getPixelAt (20, 7), t.cardInkDim);
    EXPECT_EQ (up.getPixelAt (16, 4), t.card) << "the tip points up";

    const auto down = paintInto (40, 12, [&] (juce::Graphics& g) { lf.drawPopupMenuUpDownArrow (g, 40, 12, false); });
    EXPECT_EQ (down.getPixelAt (20, 4), t.cardInkDim);
    EXPECT_EQ (down.getPixelAt (16, 7), t.card);
}

TEST_F (LookAndFeelFixture, PopupBackgroundIsOutlined)
{
    // A one-pixel cardEdge outline runs along the full size, seen at the left edge and the
    // bottom-right corner, with card inside.
    const auto bg = paintInto (50, 40, [&] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, 50, 40); });
    EXPECT_EQ (bg.getPixelAt (0, 20), t.cardEdge);
    EXPECT_EQ (bg.getPixelAt (49, 39), t.cardEdge);
    EXPECT_EQ (bg.getPixelAt (25, 20), t.card);
}

//==============================================================================
TEST_F (LookAndFeelFixture, ButtonColours)
{
    // "OK" and "Save" are primary by their text, and "Apply" only through the component id
    // "primary". "ok" is not primary, so the text match is case-sensitive.
    struct Case { const char* text; const char* componentId; bool primary; };

    for (const auto& c : { Case { "OK", "", true }, Case { "Save", "", true }, Case { "Apply", "primary", true },
                           Case { "Cancel", "", false }, Case { "ok", "", false } })
    {
        juce::TextButton button (c.text);
        button.setComponentID (c.componentId);
        // The look-and-feel is detached again at the end of each iteration, before the button goes
        // out of scope.
        button.setLookAndFeel (&lf);
        button.setBounds (0, 0, 120, 32);

        const auto face = c.primary ? t.accent : t.key;
        // Each snapshot sets the state and then paints the whole button into a fresh transparent
        // image.
        const auto snapshot = [&] (juce::Button::ButtonState state)
        {
            button.setState (state);
            return paintInto (120, 32, [&] (juce::Graphics& g) { button.paintEntireComponent (g, false); });
        };

        const auto normal = snapshot (juce::Button::buttonNormal);
        EXPECT_EQ (normal.getPixelAt (5, 16), face) << c.text;
        // The face is inset by one pixel, so column 0 is never fully opaque.
        EXPECT_EQ (normal.getPixelAt (0, 16).getAlpha() < 255, true) << "inset by one pixel";
        EXPECT_GT (countOf (normal, { 6, 2, 108, 28 }, c.primary ? t.onAccent : t.cardInk), 0) << c.text;

        // On hover a primary button brightens accent by 0.1, while others use keyHover; when
        // pressed, both darken their normal face by 0.15.
        EXPECT_EQ (snapshot (juce::Button::buttonOver).getPixelAt (5, 16),
                   c.primary ? t.accent.brighter (0.1f) : t.keyHover) << c.text;
        EXPECT_EQ (snapshot (juce::Button::buttonDown).getPixelAt (5, 16), face.darker (0.15f)) << c.text;

        button.setLookAndFeel (nullptr);
    }
}

TEST_F (LookAndFeelFixture, ButtonFontAndCursor)
{
    juce::TextButton button ("OK");
    lf.scale = 1.0f;
    // Font height follows both button height and scale. At scale 1 it is 11 for 20 px and 15 for
    // 40 px; at scale 2 it is 22 for 40 px, set in uiBold.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 20).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 40).getHeight(), 15.0f);
    EXPECT_EQ (lf.getTextButtonFont (button, 40).getTypefacePtr(), t.uiBold);
    lf.scale = 2.0f;
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 40).getHeight(), 22.0f);

    juce::Label label;
    // Buttons get a pointing-hand cursor and a Label does not.
    EXPECT_TRUE (lf.getMouseCursorFor (button) == juce::MouseCursor::PointingHandCursor);
    EXPECT_FALSE (lf.getMouseCursorFor (label) == juce::MouseCursor::PointingHandCursor);
}

//==============================================================================
TEST_F (LookAndFeelFixture, AlertFontsAndFlags)
{
    lf.scale = 2.0f;
    // At scale 2 the alert title is 34, the message 30 and the general alert font 28. The title
    // uses uiBold and the message uiRegular.
    EXPECT_EQ (lf.getAlertBoxWindowFlags(), juce::ComponentPeer::windowAppearsOnTaskbar);
    EXPECT_FLOAT_EQ (lf.getAlertWindowTitleFont().getHeight(), 34.0f);
    EXPECT_EQ (lf.getAlertWindowTitleFont().getTypefacePtr(), t.uiBold);
    EXPECT_FLOAT_EQ (lf.getAlertWindowMessageFont().getHeight(), 30.0f);
    EXPECT_EQ (lf.getAlertWindowMessageFont().getTypefacePtr(), t.uiRegular);
    EXPECT_FLOAT_EQ (lf.getAlertWindowFont().getHeight(), 28.0f);
    // The box itself is not painted here: an AlertWindow always puts itself on the desktop,
    // which the headless X server of the test run refuses.

}

//==============================================================================
TEST_F (LookAndFeelFixture, TooltipLayoutHasTitleAndBody)
{
    // The text before the first newline is the title, in bold 13 x scale cardInk. Any text after
    // it is the body, in regular 12.5 x scale cardInkDim. The width stays within 300 x scale.
    for (const auto scale : { 1.0f, 2.0f })
    {
        lf.scale = scale;
        const auto single = lf.tooltipLayout ("Air Gain: 4.5");
        ASSERT_EQ (single.getNumLines(), 1);
        for (auto* run : single.getLine (0).runs)
        {
            EXPECT_EQ (run->font.getTypefacePtr(), t.uiBold);
            EXPECT_FLOAT_EQ (run->font.getHeight(), 13.0f * scale);
            EXPECT_EQ (run->colour, t.cardInk);
        }

        const auto two = lf.tooltipLayout ("Air Gain: 4.5\nHow much air the AIR shelf adds above its frequency.");
        ASSERT_EQ (two.getNumLines(), 2) << scale;
        const auto& title = *two.getLine (0).runs.getFirst();
        EXPECT_EQ (title.font.getTypefacePtr(), t.uiBold);
        EXPECT_EQ (title.colour, t.cardInk);
        const auto& body = *two.getLine (1).runs.getLast();
        EXPECT_EQ (body.font.getTypefacePtr(), t.uiRegular);
        EXPECT_FLOAT_EQ (body.font.getHeight(), 12.5f * scale);
        EXPECT_EQ (body.colour, t.cardInkDim);
        EXPECT_LE (two.getWidth(), 300.0f * scale);
    }

    lf.scale = 1.0f;
    // Forty repeats of "several words " must wrap to more than three lines inside 300 px.
    const auto wrapped = lf.tooltipLayout ("Title\n" + juce::String::repeatedString ("several words ", 40));
    EXPECT_GT (wrapped.getNumLines(), 3);
    EXPECT_LE (wrapped.getWidth(), 300.0f);

    // A trailing newline with nothing after it adds no body line.
    EXPECT_EQ (lf.tooltipLayout ("Title\n").getNumLines(), 1) << "nothing after the break: title only";
}

TEST_F (LookAndFeelFixture, TooltipBounds)
{
    const juce::String tip ("Sub: 0.0\nThe sub band, around 10 Hz.");
    const auto layout = lf.tooltipLayout (tip);
    // The tooltip adds 20 px of width and 14 px of height around the layout, rounded up.
    const auto w = (int) std::ceil (layout.getWidth() + 20.0f);
    const auto h = (int) std::ceil (layout.getHeight() + 14.0f);
    const juce::Rectangle<int> screen (0, 0, 1000, 800);

    // The tooltip sits 12 px right of and 18 px below the mouse: (100, 100) gives (112, 118).
    EXPECT_EQ (lf.getTooltipBounds (tip, { 100, 100 }, screen), juce::Rectangle<int> (112, 118, w, h));
    // Near the bottom-right corner it flips to the left and above, so its right edge is 900 - 12 =
    // 888 and its bottom 700 - 6 = 694.
    EXPECT_EQ (lf.getTooltipBounds (tip, { 900, 700 }, screen), juce::Rectangle<int> (888 - w, 694 - h, w, h));
    // Near the bottom edge alone it goes above the pointer: 795 - 6 = 789.
    EXPECT_EQ (lf.getTooltipBounds (tip, { 100, 795 }, screen).getBottom(), 789);

    // A screen smaller than the tooltip clips the bounds to the screen's own rectangle.
    const auto squeezed = lf.getTooltipBounds (tip, { 5, 5 }, { 0, 0, 40, 20 });
    EXPECT_EQ (squeezed, juce::Rectangle<int> (0, 0, 40, 20));
}

TEST_F (LookAndFeelFixture, TooltipDrawing)
{
    // The checks look for card fill near the top, an edge on row 0, a corner left not fully
    // opaque, and text kept clear of the left 9 px.
    const auto image = paintInto (200, 40, [&] (juce::Graphics& g) { lf.drawTooltip (g, "Title\nBody", 200, 40); });
    EXPECT_EQ (image.getPixelAt (100, 3), t.card);
    EXPECT_LE (distance (image.getPixelAt (100, 0), t.cardEdge), 2);
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_GT (countOf (image, { 10, 7, 180, 26 }, t.cardInk), 0);
    EXPECT_EQ (countOf (image, { 0, 0, 9, 40 }, t.cardInk), 0) << "text inset by 10 px";
}
