/*
 * Tests MenuBar, the product row of keys: where each key lies at a width of 1200 and when
 * narrower, which key a point hits, what presses and hovering report, and how painting shows undo
 * state, the compare slot and the preset banner. The KeyRow fixture builds a theme from the
 * product's theme JSON, a look-and-feel on it and a bar, and records every key the bar reports
 * through onKey. mouseAt makes synthetic mouse events at a chosen point with chosen modifiers.
 */
#include "EditorTestSupport.h"

#include <HwFaceBadge.h>

using namespace editortest;

namespace
{

// The event uses the same component as event and origin component, with the press time set to now
// and a click count of 1.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, at, now, 1, false);
}

struct KeyRow : ::testing::Test
{
    // Members are built in declaration order, so the theme is ready before the look-and-feel and
    // bar that take it.
    Theme theme = []
    {
        auto t = Theme::fromJson (hwvelmeq::makeUnit().face.themeJson);
        loadBrandTypefaces (t);
        return t;
    }();
    LookAndFeel lookAndFeel { theme };
    MenuBar bar { lookAndFeel, brandWordmark(), "BK-T2" };
    std::vector<juce::String> pressed;

    KeyRow()
    {
        bar.productName = "Velm EQ";
        bar.onKey = [this] (const juce::String& k) { pressed.push_back (k); };
        bar.setBounds (0, 0, 1200, 52);
    }

    // Every key lies in the same band, y 12 to 40, so a test only needs each key's left and right.
    juce::Rectangle<float> span (float left, float right) const { return { left, 12.0f, right - left, 28.0f }; }
};

} // namespace

TEST_F (KeyRow, RightHandKeysOfTheProductRow)
{
    EXPECT_EQ (MenuBar::keyNames().joinIntoString (" "), "MENU SAVE PRESET PREV NEXT A B COPY UNDO REDO VIEW MIDI SETTINGS HELP");

    // Listed from the right: the gaps vary, 4 px between HELP and SETTINGS but 20 px between MIDI
    // and SETTINGS.
    const std::pair<const char*, juce::Rectangle<float>> expected[] {
        { "HELP", span (1146, 1176) }, { "SETTINGS", span (1112, 1142) }, { "MIDI", span (1028, 1092) },
        { "VIEW", span (982, 1018) }, { "REDO", span (928, 962) }, { "UNDO", span (890, 924) },
        { "COPY", span (824, 870) }, { "B", span (786, 820) }, { "A", span (748, 782) }
    };

    for (const auto& [name, area] : expected)
        EXPECT_EQ (bar.keyArea (name), area) << name;

    // The left group is centred between the title and A, the preset field within 150 .. 236.
    const auto preset = bar.keyArea ("PRESET");
    EXPECT_GE (preset.getWidth(), 150.0f);
    EXPECT_LE (preset.getWidth(), 236.0f);
    const auto left = bar.keyArea ("MENU").getX();
    const auto right = bar.keyArea ("NEXT").getRight();
    // Centring means the gap before MENU equals the gap between NEXT and A, which starts at 748.
    EXPECT_NEAR (left - bar.titleArea.getRight(), 748.0f - right, 0.01f);
    // MENU, SAVE, PREV and NEXT with their gaps take 156 px beside the preset field.
    EXPECT_FLOAT_EQ (right - left, preset.getWidth() + 156.0f);
    // An unknown key name gives an empty area rather than failing.
    EXPECT_TRUE (bar.keyArea ("NOPE").isEmpty());
}

TEST_F (KeyRow, WithoutADisplayViewIsAbsentAndTheKeysMoveRight)
{
    bar.hasDisplay = false;
    bar.resized();
    EXPECT_TRUE (bar.keyArea ("VIEW").isEmpty());
    // Dropping VIEW, 36 px wide, and its 20 px gap moves REDO and everything to its left 56 px to
    // the right: 928 becomes 984 and 748 becomes 804.
    EXPECT_EQ (bar.keyArea ("REDO"), span (984, 1018));
    EXPECT_EQ (bar.keyArea ("A"), span (804, 838));
    // keyAt uses the new layout: 1000 now falls inside REDO.
    EXPECT_EQ (bar.keyAt ({ 1000.0f, 20.0f }), "REDO");
}

TEST_F (KeyRow, ANarrowRowKeepsThePresetFieldAtItsMinimum)
{
    bar.setBounds (0, 0, 700, 52);
    // At 700 px the preset field stays at its 150 px minimum and the left group starts 24 px after
    // the title.
    EXPECT_FLOAT_EQ (bar.keyArea ("PRESET").getWidth(), 150.0f);
    EXPECT_FLOAT_EQ (bar.keyArea ("MENU").getX(), bar.titleArea.getRight() + 24.0f);
}

TEST_F (KeyRow, PressesReportKeysWithAnyButtonAndGapsDoNothing)
{
    // A key's top-left corner belongs to it, but its right edge does not.
    bar.mouseDown (mouseAt (bar, { 786.0f, 12.0f }, juce::ModifierKeys::leftButtonModifier));   // B's corner
    bar.mouseDown (mouseAt (bar, { 820.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));   // B's right edge: gap
    // A right press inside UNDO (890 to 924) is reported like a left one.
    bar.mouseDown (mouseAt (bar, { 900.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier));
    bar.mouseDown (mouseAt (bar, { 1100.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier)); // between MIDI and SETTINGS
    // Only the two presses inside keys are reported; the edge and the 1100 point, in the 1092 to
    // 1112 gap, report nothing.
    EXPECT_EQ (pressed, (std::vector<juce::String> { "B", "UNDO" }));
}

TEST_F (KeyRow, HoverGivesTheTooltipAndExitClearsIt)
{
    bar.mouseMove (mouseAt (bar, { 900.0f, 20.0f }));
    EXPECT_EQ (bar.hoverKey, "UNDO");
    EXPECT_EQ (bar.getTooltip(), "Undo (Ctrl+Z)");
    // A point outside every key clears the tooltip.
    bar.mouseMove (mouseAt (bar, { 5.0f, 5.0f }));
    EXPECT_TRUE (bar.getTooltip().isEmpty());
    bar.mouseMove (mouseAt (bar, { 1150.0f, 20.0f }));
    EXPECT_EQ (bar.getTooltip(), "Manual");
    // Leaving the bar clears the hovered key too.
    bar.mouseExit (mouseAt (bar, { -1.0f, -1.0f }));
    EXPECT_TRUE (bar.hoverKey.isEmpty());
}

TEST_F (KeyRow, DisabledUndoIsDimmedAndLampsFollowTheSlot)
{
    const auto paint = [this]
    {
        juce::Image image (juce::Image::ARGB, 1200, 52, true);
        juce::Graphics g (image);
        bar.paintEntireComponent (g, true);
        return image;
    };

    const auto brightest = [] (const juce::Image& image, juce::Rectangle<float> area)
    {
        float best = 0.0f;

        // Each row skips 6 px at both sides, so only the inside of the key is measured.
        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (int x = (int) area.getX() + 6; x < (int) area.getRight() - 6; ++x)
                best = juce::jmax (best, image.getPixelAt (x, y).getBrightness());

        return best;
    };

    auto undoEnabled = true;
    auto slot = 0;
    bar.canUndo = [&] { return undoEnabled; };
    bar.compareSlot = [&] { return slot; };

    const auto enabled = paint();
    undoEnabled = false;
    slot = 1;
    const auto disabled = paint();

    const auto undo = bar.keyArea ("UNDO").withTrimmedTop (4.0f);
    // Disabled UNDO must be at least 0.2 darker at its brightest pixel.
    EXPECT_GT (brightest (enabled, undo), brightest (disabled, undo) + 0.2f);

    // A key's lamp is at its centre across and 5 px below its top.
    const auto lampOf = [this] (const char* key) { return bar.keyArea (key).getCentre().withY (bar.keyArea (key).getY() + 5.0f).roundToInt(); };
    // Alpha is set to 1 before comparing, so only the colour counts: slot 0 lights A with the
    // accent, slot 1 lights B and A goes dark.
    EXPECT_EQ (enabled.getPixelAt (lampOf ("A").x, lampOf ("A").y).withAlpha (1.0f), theme.accent);
    EXPECT_EQ (disabled.getPixelAt (lampOf ("B").x, lampOf ("B").y).withAlpha (1.0f), theme.accent);
    EXPECT_NE (disabled.getPixelAt (lampOf ("A").x, lampOf ("A").y).withAlpha (1.0f), theme.accent);
}

TEST_F (KeyRow, PresetWindowShowsTheBannerInsteadOfTheName)
{
    juce::String banner;
    bar.presetName = [] { return juce::String ("Drums / Punch"); };
    bar.bannerText = [&] { return banner; };

    const auto paintPreset = [this]
    {
        juce::Image image (juce::Image::ARGB, 1200, 52, true);
        juce::Graphics g (image);
        bar.paintEntireComponent (g, true);
        // Only the preset field is kept, so both images can be compared at the same pixels.
        return image.getClippedImage (bar.keyArea ("PRESET").toNearestInt());
    };

    const auto named = paintPreset();
    banner = "MIDI Learn: click a control, then move a controller";
    const auto learning = paintPreset();

    // The outline turns to the learn colour.
    EXPECT_GT ((int) learning.getPixelAt (named.getWidth() / 2, 0).getRed(),
               (int) named.getPixelAt (named.getWidth() / 2, 0).getRed() + 60);
}
