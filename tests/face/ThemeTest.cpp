/*
 * Tests Theme: its defaults, lookup of colours and sizes by exact key, Theme::fromJson overrides,
 * and font choice with and without the brand typefaces. colour(key) and size(key) return pointers
 * to the theme's own fields, or nullptr for unknown keys. That lets differences compare every
 * listed field of two themes in one loop. Each parameterised case gives a JSON text, the colours
 * and sizes it should change and the keys it should report as unrecognised, and checks that
 * nothing else differs from a default Theme.
 */
#include <HwTheme.h>
#include <Unit.h>

#include <gtest/gtest.h>

using namespace brisko::hw;

namespace
{

// These lists decide what differences compares; a field left out of them would go unchecked.
const char* const colourKeys[] = {
    "window", "menuBar", "menuBarEdge", "ink", "inkDim", "keyInk", "key", "keyHover", "accent", "onAccent",
    "card", "cardEdge", "cardInk", "cardInkDim", "rule", "displayBezel", "displayGlass", "displayGrid",
    "displayInk", "displayValue", "traceA", "traceB", "traceC", "overRed", "learn", "panel", "panelInk",
    "knobCap", "knobPointer",
};

const char* const sizeKeys[] = {
    "windowWidth", "sideMargin", "menuBarHeight", "gapBarUnit", "gapUnitDisplay", "displayHeight",
    "advancedHeight", "unitHeader", "earWidth", "infoBarHeight", "infoBarGap", "gutter", "corner",
    "keyHeight", "fontSize", "smallFontSize",
};

/** Every colour and size that differs between two themes, as "key" strings. */
juce::StringArray differences (Theme a, Theme b)
{
    juce::StringArray diff;

    for (const auto* k : colourKeys)
        if (*a.colour (k) != *b.colour (k))
            diff.add (k);

    for (const auto* k : sizeKeys)
        if (*a.size (k) != *b.size (k))
            diff.add (k);

    if (a.family != b.family) diff.add ("family");
    if (a.bold != b.bold)     diff.add ("bold");
    return diff;
}

} // namespace

TEST (Theme, DefaultsAndKeyLookUp)
{
    Theme t;
    for (const auto* k : colourKeys)
        EXPECT_NE (t.colour (k), nullptr) << k;
    for (const auto* k : sizeKeys)
        EXPECT_NE (t.size (k), nullptr) << k;

    // Lookup is case-sensitive and kept by kind: a size name is not a colour, and a colour name is
    // not a size.
    EXPECT_EQ (t.colour ("Accent"), nullptr);
    EXPECT_EQ (t.colour ("corner"), nullptr);
    EXPECT_EQ (t.size ("accent"), nullptr);
    // The pointer addresses the theme's own field, so writing through it changes the theme.
    EXPECT_EQ (t.colour ("accent"), &t.accent);
    EXPECT_EQ (t.size ("smallFontSize"), &t.smallFontSize);

    EXPECT_EQ (t.displayGrid.getARGB(), 0x21ffffffu);
    EXPECT_EQ (t.knobPointer.getARGB(), 0xfff2f0eau);
    EXPECT_EQ (t.windowWidth, 1200.0f);
    EXPECT_EQ (t.smallFontSize, 9.5f);
    EXPECT_TRUE (t.bold);
    // No family and no typefaces until loadBrandTypefaces or a "font" object sets them.
    EXPECT_TRUE (t.family.isEmpty());
    EXPECT_TRUE (t.faceFamily.isEmpty());
    EXPECT_EQ (t.uiRegular, nullptr);
}

struct ThemeCase
{
    const char* name;
    const char* json;
    // The keys and ARGB values the text should change; sizes works the same way, and unrecognised
    // holds "section.key" strings in the order reported.
    std::vector<std::pair<const char*, juce::uint32>> colours;   // expected changes
    std::vector<std::pair<const char*, float>> sizes;
    juce::StringArray unrecognised;
};

class ThemeFromJson : public ::testing::TestWithParam<ThemeCase> {};

TEST_P (ThemeFromJson, ChangesOnlyWhatTheTextSets)
{
    const auto& c = GetParam();
    // The first four cases show that empty, blank, malformed and array texts give a plain default
    // theme with no unrecognised keys.
    auto theme = Theme::fromJson (c.json);

    juce::StringArray changed;
    for (const auto& [key, argb] : c.colours)
    {
        EXPECT_EQ (theme.colour (key)->getARGB(), argb) << key;
        changed.add (key);
    }
    for (const auto& [key, value] : c.sizes)
    {
        EXPECT_EQ (*theme.size (key), value) << key;
        changed.add (key);
    }

    // StringArray equality is ordered, so expected changes must be listed in the order of
    // colourKeys and then sizeKeys.
    EXPECT_EQ (differences (theme, Theme()), changed);
    EXPECT_EQ (theme.unrecognisedKeys, c.unrecognised);
}

// Six hex digits get full alpha and eight are read as alpha first. "#FFF" is read as plain hex,
// giving 0x00000fff. A colour given as a number, or a size given as a string, is skipped without
// being reported. Sections that are not objects are ignored. Unknown names are reported with all
// colours before all sizes, each in text order.
INSTANTIATE_TEST_SUITE_P (
    Cases, ThemeFromJson,
    ::testing::Values (
        ThemeCase { "empty", "", {}, {}, {} },
        ThemeCase { "whiteSpace", " \n\t ", {}, {}, {} },
        ThemeCase { "malformed", R"({ "colours": { "accent": "#C8E03A" )", {}, {}, {} },
        ThemeCase { "array", R"([ { "colours": { "accent": "#C8E03A" } } ])", {}, {}, {} },
        ThemeCase { "withHash", R"({ "colours": { "accent": "#C8E03A" } })", { { "accent", 0xffc8e03a } }, {}, {} },
        ThemeCase { "withoutHash", R"({ "colours": { "accent": "C8E03A" } })", { { "accent", 0xffc8e03a } }, {}, {} },
        ThemeCase { "explicitAlpha", R"({ "colours": { "accent": "#80C8E03A" } })", { { "accent", 0x80c8e03a } }, {}, {} },
        ThemeCase { "threeDigitsNotExpanded", R"({ "colours": { "rule": "#FFF" } })", { { "rule", 0x00000fff } }, {}, {} },
        ThemeCase { "keysAreCaseSensitive", R"({ "colours": { "Accent": "#C8E03A", "accent": 5 } })", {}, {},
                    { "colours.Accent" } },
        ThemeCase { "sizes", R"({ "sizes": { "corner": 4, "fontSize": 12.5, "gutter": "20", "Corner": 1, "pad": 2 } })",
                    {}, { { "corner", 4.0f }, { "fontSize", 12.5f } }, { "sizes.Corner", "sizes.pad" } },
        ThemeCase { "otherKeysIgnored", R"({ "note": "x", "colours": [1], "sizes": 3, "extra": { "accent": "#000000" } })",
                    {}, {}, {} },
        ThemeCase { "orderOfUnknowns", R"({ "sizes": { "b": 1 }, "colours": { "z": "#000000", "a": "#000000" } })",
                    {}, {}, { "colours.z", "colours.a", "sizes.b" } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (Theme, FontObject)
{
    // family must be a string and bold a bool; other types leave the defaults of an empty family
    // and bold true.
    auto named = Theme::fromJson (R"({ "font": { "family": "Liberation Sans", "bold": false } })");
    EXPECT_EQ (named.family, "Liberation Sans");
    EXPECT_FALSE (named.bold);

    EXPECT_TRUE (Theme::fromJson (R"({ "font": {} })").family.isEmpty());
    EXPECT_TRUE (Theme::fromJson (R"({ "font": {} })").bold);
    EXPECT_TRUE (Theme::fromJson (R"({ "font": { "family": 3, "bold": "no" } })").family.isEmpty());
    EXPECT_TRUE (Theme::fromJson (R"({ "font": { "family": 3, "bold": "no" } })").bold);
}

TEST (Theme, ProductTheme)
{
    const auto unit = hwvelmeq::makeUnit();
    // The product's theme text changes only accent and traceA, both to the same colour.
    const auto theme = Theme::fromJson (unit.face.themeJson);
    EXPECT_EQ (theme.accent.getARGB(), 0xffc8e03au);
    EXPECT_EQ (theme.traceA.getARGB(), 0xffc8e03au);
    EXPECT_EQ (differences (theme, Theme()), (juce::StringArray { "accent", "traceA" }));
    EXPECT_TRUE (theme.unrecognisedKeys.isEmpty());
}

TEST (Theme, FontChoice)
{
    Theme t;
    // loadBrandTypefaces sets all four typeface pointers and faceFamily.
    loadBrandTypefaces (t);
    ASSERT_NE (t.uiRegular, nullptr);
    ASSERT_NE (t.uiBold, nullptr);
    ASSERT_NE (t.faceRegular, nullptr);
    ASSERT_NE (t.faceBold, nullptr);
    EXPECT_EQ (t.faceFamily, "Roboto Condensed");
    EXPECT_EQ (t.uiRegular->getName(), "DM Sans");
    EXPECT_EQ (t.faceBold->getName(), "Roboto Condensed");

    // With no family set, font() returns the embedded ui typeface, bold or regular by the flag, at
    // the given height.
    const auto embedded = t.font (14.0f, true);
    EXPECT_EQ (embedded.getTypefacePtr(), t.uiBold);
    EXPECT_FLOAT_EQ (embedded.getHeight(), 14.0f);
    EXPECT_EQ (t.font (14.0f).getTypefacePtr(), t.uiRegular);

    // Once family is set, font() asks for that family by name and applies bold as a style rather
    // than using uiBold.
    t.family = "Liberation Serif";
    const auto named = t.font (10.0f, true);
    EXPECT_EQ (named.getTypefaceName(), "Liberation Serif");
    EXPECT_TRUE (named.isBold());
    EXPECT_FLOAT_EQ (named.getHeight(), 10.0f);
    EXPECT_FALSE (t.font (10.0f).isBold());

    Theme bare;
    // With neither typefaces nor family, font() falls back to the default sans-serif name and
    // still applies bold.
    EXPECT_EQ (bare.font (12.0f, true).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE (bare.font (12.0f, true).isBold());
    EXPECT_FLOAT_EQ (bare.font (12.0f).getHeight(), 12.0f);
}
