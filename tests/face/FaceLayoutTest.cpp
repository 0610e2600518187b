/*
 * Tests for FaceLayout::parse, which turns a controls.json text into a layout: a problem list,
 * controls, art size and scale, zones and badges. Two text styles are fed in. One is the art pass,
 * marked by a format string, with an image block and centre/radius/bounds keys. The other is
 * version one, with a version number, an art block and cx/cy/r keys. Every text goes through the
 * local parse helper, which supplies a fixed list of parameter names and optional bindings. The
 * tests check the parsed fields, the exact problem messages in order, and the static readers num,
 * pointOf, rectOf and stripOf.
 */
#include <HwFaceLayout.h>
#include <HwJson.h>

#include <gtest/gtest.h>

using namespace brisko::hw;

namespace
{

// The parameter names the unit is taken to have. A control param outside this list, including a
// case variant such as "Gain", yields the "is not a parameter of this unit" problem.
const juce::StringArray known { "gain", "mix", "bypass" };

/** An art-pass text with a 400 x 800 image around the given controls (and extra root keys). */
juce::String artPass (const juce::String& controls, const juce::String& extraRoot = {})
{
    // Concatenates raw strings, so extraRoot must end with a comma when it is not empty. The
    // controls text is spliced into the array as it is, so an empty string gives an empty controls
    // array.
    return R"({ "format": "bk.hw.controls/1", "image": { "width": 400, "height": 800 }, )" + extraRoot
           + R"( "controls": [ )" + controls + " ] }";
}

/** A version-1 text with a 400 x 800 art around the given controls. */
juce::String versionOne (const juce::String& controls, int version = 1)
{
    // The version argument is written into the text. Passing 2 builds the otherwise valid text
    // that the versionTwoReadsOn case uses.
    return R"({ "version": )" + juce::String (version)
           + R"(, "art": { "width": 400, "height": 800, "scale": 2 }, "controls": [ )" + controls + " ] }";
}

// Every test parses through this wrapper so the known list stays the same. Bindings default to
// empty, which leaves params and sources as the text gives them.
FaceLayout parse (const juce::String& text, const FaceLayout::Bindings& bindings = {})
{
    return FaceLayout::parse (text, known, bindings);
}

// Builds a binding that sets only param. Tests that need more set invert, onValue,
// defaultPosition, modes, keepParam and similar fields on the returned copy.
FaceSpec::Binding bind (const juce::String& param)
{
    FaceSpec::Binding b;
    b.param = param;
    return b;
}

// Parses JSON for the reader tests. A parse failure is recorded as a non-fatal expectation, so the
// test still goes on with whatever result holds.
juce::var json (const juce::String& text)
{
    juce::var result;
    EXPECT_TRUE (parseJson (text, result).wasOk()) << text;
    return result;
}

} // namespace

//==============================================================================
struct ProblemCase
{
    // Used as the generated test name by the name generator at the end of the suite, so each name
    // must be unique and a valid identifier.
    const char* name;
    juce::String text;
    // The expected messages, in the order parse appends them.
    std::vector<juce::String> problems;
    // Counts the controls kept after parsing. Controls with problems other than an unknown type
    // are still kept.
    size_t controls;
};

// A value-parameterised fixture. Each ProblemCase becomes one test instance.
class FaceLayoutProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P (FaceLayoutProblems, ReportsExactlyTheseMessagesInOrder)
{
    const auto& c = GetParam();
    const auto layout = parse (c.text);

    // The count check is separate from the per-message loop. A missing or extra message fails
    // here, with every message joined for the log, while the loop still compares the overlapping
    // prefix.
    EXPECT_EQ (layout.problems.size(), (int) c.problems.size()) << layout.problems.joinIntoString (" | ");

    // Bounded by the shorter list, so a count mismatch cannot index past either list.
    for (int i = 0; i < juce::jmin (layout.problems.size(), (int) c.problems.size()); ++i)
        EXPECT_EQ (layout.problems[i], c.problems[(size_t) i]);

    EXPECT_EQ (layout.controls.size(), c.controls);
}

// Notes on the cases below. An unknown type is the only problem reported for that entry, and the
// entry is dropped, so it adds no "no id" message and no control. A version-one text with no
// controls array skips the art check, while an art-pass text reports both. A wrong version number
// is reported but the controls are still read. In everyControlCheck all 11 entries are kept, and
// "view:traceA" draws no problem. Ids are compared case-sensitively. An edge overshoot of half a
// pixel is allowed: 795.5 + 5 = 800.5 against a height of 800.
INSTANTIATE_TEST_SUITE_P (
    Cases, FaceLayoutProblems,
    ::testing::Values (
        ProblemCase { "array", "[1, 2]", { "controls.json is not a JSON object: " }, 0 },
        ProblemCase { "wrongFormat", R"({ "format": "bk.hw.controls/2", "controls": [ { "id": 1 } ] })",
                      { "format is bk.hw.controls/2; this layer reads bk.hw.controls/1" }, 0 },
        ProblemCase { "artPassWithoutControls", R"({ "format": "bk.hw.controls/1", "controls": {} })",
                      { "no controls array", "art needs a width, a height and a scale" }, 0 },
        ProblemCase { "versionOneWithoutControlsIsNotValidated", R"({ "version": 1 })",
                      { "no controls array" }, 0 },
        ProblemCase { "versionTwoReadsOn",
                      versionOne (R"({ "id": "k", "type": "knob", "param": "gain", "cx": 50, "cy": 50, "r": 10 })", 2),
                      { "version is 2; this layer reads version 1" }, 1 },
        ProblemCase { "missingVersion", R"({ "art": { "width": 10, "height": 10 }, "controls": [] })",
                      { "version is 0; this layer reads version 1" }, 0 },
        ProblemCase { "versionOneUnknownType",
                      versionOne (R"({ "id": "x", "type": "slider" }, { "type": 3 })"),
                      { "control \"x\": unknown type \"slider\"", "control \"\": unknown type \"\"" }, 0 },
        ProblemCase { "artPassUnknownType", artPass (R"({ "id": "t", "type": "toggle", "param": "gain" })"),
                      { "control \"t\": unknown type \"toggle\"" }, 0 },
        ProblemCase { "artWithoutSize", R"({ "version": 1, "art": { "scale": 2 }, "controls": [] })",
                      { "art needs a width, a height and a scale" }, 0 },
        ProblemCase { "artWithZeroScale", R"({ "version": 1, "art": { "width": 9, "height": 9, "scale": 0 }, "controls": [] })",
                      { "art needs a width, a height and a scale" }, 0 },
        ProblemCase { "everyControlCheck",
                      versionOne (R"(
                          { "type": "knob", "param": "gain", "cx": 50, "cy": 50, "r": 10 },
                          { "id": "k40", "type": "knob", "param": "gain", "cx": 50, "cy": 50, "r": 10 },
                          { "id": "k40", "type": "knob", "param": "gain", "cx": 50, "cy": 50, "r": 10 },
                          { "id": "flat", "type": "lamp", "source": "power", "cx": 50, "cy": 50 },
                          { "id": "window", "type": "display", "x": 10, "y": 10, "w": 0, "h": 20 },
                          { "id": "far", "type": "knob", "param": "gain", "cx": 395, "cy": 50, "r": 10 },
                          { "id": "mute", "type": "toggle", "cx": 50, "cy": 50, "r": 10 },
                          { "id": "ghost", "type": "knob", "param": "Gain", "cx": 50, "cy": 50, "r": 10 },
                          { "id": "view", "type": "knob", "param": "view:traceA", "cx": 50, "cy": 50, "r": 10 },
                          { "id": "one", "type": "selector", "param": "mix", "positions": 1, "cx": 50, "cy": 50, "r": 10 },
                          { "id": "vu", "type": "vu", "x": 10, "y": 10, "w": 100, "h": 60 }
                      )"),
                      { "a control has no id",
                        "control \"k40\": id used twice",
                        "control \"flat\": needs r > 0",
                        "control \"window\": needs w and h > 0",
                        "control \"far\": lies outside the art",
                        "control \"mute\": names no param",
                        "control \"ghost\": param \"Gain\" is not a parameter of this unit (bind it in FaceSpec::bindings)",
                        "control \"one\": a lever or selector needs two or more positions",
                        "control \"vu\": a meter needs a source (bind it)" },
                      11 },
        ProblemCase { "idsDifferingInCaseAreNotDuplicates",
                      versionOne (R"({ "id": "A", "type": "lamp", "source": "power", "cx": 50, "cy": 50, "r": 5 },
                                     { "id": "a", "type": "lamp", "source": "power", "cx": 50, "cy": 50, "r": 5 })"),
                      {}, 2 },
        ProblemCase { "halfPixelSlack",
                      versionOne (R"({ "id": "edge", "type": "lamp", "cx": 5, "cy": 795.5, "r": 5 })"),
                      {}, 1 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Covers empty, blank, truncated, non-JSON and trailing-garbage texts. Each gives the same prefix,
// no controls and version 0.
TEST (FaceLayout, UnreadableTextsYieldOneProblemAndNoControls)
{
    for (const auto* text : { "", "   ", "{ \"format\": ", "not json", "{} trailing" })
    {
        const auto layout = parse (text);
        ASSERT_EQ (layout.problems.size(), 1) << text;
        EXPECT_TRUE (layout.problems[0].startsWith ("controls.json is not a JSON object: ")) << text;
        EXPECT_TRUE (layout.controls.empty());
        EXPECT_EQ (layout.version, 0);
    }

    // A broken text says where it broke.
    EXPECT_GT (parse ("{ \"a\": [1, }").problems[0].length(), juce::String ("controls.json is not a JSON object: ").length());
}

// After a format mismatch parse keeps only the format string. Width, version and art stay at their
// defaults even though the text supplies an image and an art name.
TEST (FaceLayout, WrongFormatReadsNothingElse)
{
    const auto layout = parse (R"({ "format": "bk.hw.controls/2", "image": { "width": 5, "height": 5 }, "art": "x.png" })");
    EXPECT_EQ (layout.format, "bk.hw.controls/2");
    EXPECT_EQ (layout.version, 0);
    EXPECT_EQ (layout.width, 0.0f);
    EXPECT_EQ (layout.art, "");
}

//==============================================================================
TEST (FaceLayout, ImageScaleIsReadAsLeadingNumberAndAtLeastOne)
{
    // Each pair is an image-block key and the expected scale. A string is read as its leading
    // number, and a result below one becomes one. So "0.5x" gives 1, and "x2", which has no
    // leading number, also gives 1. A missing key gives 2, and an overflowing number gives
    // infinity.
    const std::pair<const char*, float> cases[] = {
        { R"("scale": "2x",)", 2.0f },   { R"("scale": "3.5x",)", 3.5f }, { R"("scale": "0.5x",)", 1.0f },
        { R"("scale": 2,)", 2.0f },      { "", 2.0f },                    { R"("scale": "x2",)", 1.0f },
        { R"("scale": "1e999x",)", std::numeric_limits<float>::infinity() },
    };

    for (const auto& [key, expected] : cases)
    {
        // The key text ends with its own comma, so the empty case still forms valid JSON.
        const auto layout = parse (R"({ "format": "bk.hw.controls/1", "image": { )" + juce::String (key)
                                   + R"( "width": 10, "height": 20 }, "controls": [] })");
        EXPECT_EQ (layout.scale, expected) << key;
        // An art-pass text with a matching format is reported as version 1 even though it has no
        // version key.
        EXPECT_EQ (layout.version, 1);
        EXPECT_TRUE (layout.problems.isEmpty()) << key;
    }
}

// The art file name is taken from image.files.background first, then from a root-level "art"
// string, then "art.png".
TEST (FaceLayout, ArtFileFallsBackFromBackgroundToRootToDefault)
{
    EXPECT_EQ (parse (artPass ("", R"("art": "root.png", "image": { "files": { "background": "bg.png" } },)")).art, "bg.png");
    EXPECT_EQ (parse (artPass ("", R"("art": "root.png",)")).art, "root.png");
    EXPECT_EQ (parse (artPass ("")).art, "art.png");
    // In version one "art" is an object, not a file name, so the default name applies there too.
    EXPECT_EQ (parse (R"({ "version": 1, "art": { "width": 1, "height": 1 }, "controls": [] })").art, "art.png");
}

TEST (FaceLayout, ZonesAndBadges)
{
    // The second zone's rect has only two numbers; it is still kept, with an empty rect. The first
    // badge has no rect and is dropped, so the four badge entries yield three badges.
    const auto layout = parse (artPass ("", R"(
        "panel_mm": [38.1, 133.35],
        "brand_zones": [ { "id": "logo", "was": "old logo", "rect": [1, 2, 3, 4] }, { "id": "short", "rect": [1, 2] } ],
        "badges": [
            { "id": "norect", "kind": "emblem" },
            { "id": "plain", "rect": [5, 6, 7, 8] },
            { "id": "full", "kind": "text", "align": "center", "valign": "top", "text": "AIR", "tagline_text": "t",
              "tagline": true, "font": "Roboto Condensed", "direction": "up", "text_value": "v", "ink": "#102030",
              "wordmark_frac": 0.1, "name_frac": 0.2, "text_frac": 0.5, "desc_frac": 0.3, "spacing": 2,
              "opacity": 0.4, "rect": [0, 0, 10, 10] },
            { "id": "auto", "ink": "auto", "tagline": "auto", "text_frac": "0.5", "rect": [0, 0, 1, 1] }
        ],)"));

    EXPECT_EQ (layout.panelMm, juce::Point<float> (38.1f, 133.35f));
    ASSERT_EQ (layout.zones.size(), 2u);
    EXPECT_EQ (layout.zones[0].was, "old logo");
    EXPECT_EQ (layout.zones[0].rect, juce::Rectangle<float> (1, 2, 3, 4));
    EXPECT_EQ (layout.zones[1].rect, juce::Rectangle<float>());

    ASSERT_EQ (layout.badges.size(), 3u);
    const auto& plain = layout.badges[0];
    EXPECT_EQ (plain.id, "plain");
    // The expected defaults for a badge with only an id and a rect.
    EXPECT_EQ (plain.align, "left");
    EXPECT_EQ (plain.tagline, "false");
    EXPECT_EQ (plain.direction, "down");
    // The default ink colour, as an opaque ARGB value.
    EXPECT_EQ (plain.ink.getARGB(), 0xffe6e7e8u);
    EXPECT_FALSE (plain.inkAuto);
    EXPECT_EQ (plain.textFrac, -1.0f);
    EXPECT_EQ (plain.rect, juce::Rectangle<float> (5, 6, 7, 8));

    const auto& full = layout.badges[1];
    EXPECT_EQ (full.kind, "text");
    EXPECT_EQ (full.align, "center");
    EXPECT_EQ (full.valign, "top");
    EXPECT_EQ (full.taglineText, "t");
    EXPECT_EQ (full.tagline, "true");
    EXPECT_EQ (full.font, "Roboto Condensed");
    EXPECT_EQ (full.direction, "up");
    EXPECT_EQ (full.textValue, "v");
    EXPECT_EQ (full.ink.getARGB(), 0xff102030u);
    EXPECT_FLOAT_EQ (full.wordmarkFrac, 0.1f);
    EXPECT_FLOAT_EQ (full.nameFrac, 0.2f);
    EXPECT_FLOAT_EQ (full.textFrac, 0.5f);
    EXPECT_FLOAT_EQ (full.descFrac, 0.3f);
    EXPECT_FLOAT_EQ (full.spacing, 2.0f);
    EXPECT_FLOAT_EQ (full.opacity, 0.4f);

    const auto& automatic = layout.badges[2];
    // The string "auto" as ink sets inkAuto instead of a colour. As tagline it is kept as the
    // string "auto".
    EXPECT_TRUE (automatic.inkAuto);
    EXPECT_EQ (automatic.tagline, "auto");
    EXPECT_EQ (automatic.textFrac, -1.0f) << "numbers are never read from strings";
}

//==============================================================================
TEST (FaceLayout, KnobScalePoints)
{
    // Knob scale entries become (value, angle) points and labels. Fewer than two usable points
    // gives neither list. An entry with no angle keeps its label but gives no point. Any entry
    // whose value is missing or is a string is skipped entirely.
    const auto layout = parse (artPass (R"(
        { "id": "single", "type": "knob", "param": "gain", "centre": [50, 50], "radius": 10,
          "scale": [ { "value": 0, "angle": -150, "label": "0" } ] },
        { "id": "noAngles", "type": "knob", "param": "gain", "centre": [50, 50], "radius": 10,
          "scale": [ { "value": 0, "label": "lo" }, { "value": 10, "label": "hi" } ] },
        { "id": "skips", "type": "knob", "param": "gain", "centre": [50, 50], "radius": 10,
          "scale": [ { "value": -5, "angle": -150, "label": "5" }, { "value": "0", "angle": 0, "label": "0" },
                     { "angle": 10 }, { "value": 5, "angle": 150, "label": 5 } ] },
        { "id": "descending", "type": "knob", "param": "gain", "centre": [50, 50], "radius": 10,
          "scale": [ { "value": 10, "angle": 150 }, { "value": 0, "angle": -150 }, { "value": 5, "angle": 0 },
                     { "value": 5, "angle": -1 } ] }
    )"));

    ASSERT_TRUE (layout.problems.isEmpty()) << layout.problems.joinIntoString (" | ");
    EXPECT_TRUE (layout.find ("single")->scalePoints.empty());
    EXPECT_TRUE (layout.find ("single")->labels.isEmpty());

    EXPECT_TRUE (layout.find ("noAngles")->scalePoints.empty());
    EXPECT_EQ (layout.find ("noAngles")->labels, (juce::StringArray { "lo", "hi" }));

    const auto* skips = layout.find ("skips");
    // Only the entries at -5 and 5 survive in skips. The numeric label 5 is read as the text "5",
    // so both labels read "5".
    EXPECT_EQ (skips->labels, (juce::StringArray { "5", "5" }));
    EXPECT_EQ (skips->scalePoints, (std::vector<std::pair<float, float>> { { -5.0f, -150.0f }, { 5.0f, 150.0f } }));

    // Points are sorted by value and then by angle. The two points with value 5 come out as (5,
    // -1) before (5, 0), and the rest follow ascending value.
    EXPECT_EQ (layout.find ("descending")->scalePoints,
               (std::vector<std::pair<float, float>> { { 0.0f, -150.0f }, { 5.0f, -1.0f }, { 5.0f, 0.0f }, { 10.0f, 150.0f } }));
}

TEST (FaceLayout, KnobReadsAnglesAndStripByKind)
{
    // The strip kind is looked up in the root "strips" table. strip_kind wins over strip. A name
    // that is not in the table gives a strip that is not usable.
    const auto layout = parse (artPass (R"(
        { "id": "k", "type": "knob", "param": "gain", "centre": [100, 100], "bounds": [0, 0, 30, 40],
          "strip_kind": "big", "strip": "small", "angle_min": -150, "angle_max": 150, "angle_default": 0, "default": 3 },
        { "id": "plain", "type": "knob", "param": "gain", "centre": [100, 100], "radius": 5, "strip": "small" },
        { "id": "none", "type": "knob", "param": "gain", "centre": [100, 100], "radius": 5, "strip": "missing" }
    )", R"("strips": { "big": { "image": "strips/big.png", "count": 64, "frame_size": [10, 10] },
                       "small": { "image": "strips/small.png", "count": 8, "frame_size": [4, 4] } },)"));

    const auto* k = layout.find ("k");
    EXPECT_EQ (k->type, ControlType::Knob);
    // With no radius, bounds of 30 x 40 give r = 40 / 2 = 20, and a knob's bounds are then
    // cleared.
    EXPECT_EQ (k->r, 20.0f) << "the radius defaults to half the larger bounds side";
    EXPECT_TRUE (k->bounds.isEmpty());
    EXPECT_EQ (k->minAngle, -150.0f);
    EXPECT_EQ (k->maxAngle, 150.0f);
    EXPECT_TRUE (k->hasAngleDefault);
    EXPECT_EQ (k->strip.image, "strips/big.png");
    EXPECT_EQ (k->defaultPosition, 0) << "knobs never read \"default\"";

    const auto* plain = layout.find ("plain");
    // Without angle_min and angle_max a knob sweeps from -135 to 135.
    EXPECT_EQ (plain->minAngle, -135.0f);
    EXPECT_EQ (plain->maxAngle, 135.0f);
    EXPECT_FALSE (plain->hasAngleDefault);
    EXPECT_EQ (plain->strip.image, "strips/small.png");
    EXPECT_FALSE (layout.find ("none")->strip.isUsable());
}

TEST (FaceLayout, Switches)
{
    // The "radio" binding sets onValue, and its defaultPosition then overrides the text's default.
    // The "fallback" binding has only a default, which applies only when the text gives none.
    FaceLayout::Bindings bindings;
    auto radio = bind ("mix");
    radio.onValue = 0.5f;
    radio.defaultPosition = 4;
    bindings["radio"] = radio;
    auto withDefault = bind ("mix");
    withDefault.defaultPosition = 2;
    bindings["fallback"] = withDefault;

    const auto layout = parse (artPass (R"(
        { "id": "one", "type": "switch", "param": "gain", "centre": [50, 50], "radius": 9, "states": ["a"] },
        { "id": "six", "type": "switch", "mech": "rotate", "param": "gain", "centre": [50, 50], "radius": 9,
          "states": ["1", "2", "3", "4", "5", "6"], "default": 5.9, "angles": [-98, -47, "x", 18, 52, 76] },
        { "id": "push", "type": "switch", "mech": "push", "param": "gain", "centre": [50, 50], "radius": 9,
          "states": ["out", "in"] },
        { "id": "rotary", "type": "switch", "mech": "rotate", "param": "gain", "centre": [50, 50], "radius": 9,
          "states": ["out", "in"] },
        { "id": "radio", "type": "switch", "param": "radio", "centre": [50, 50], "radius": 9, "default": 1 },
        { "id": "fallback", "type": "switch", "param": "fallback", "centre": [50, 50], "radius": 9 },
        { "id": "given", "type": "switch", "param": "fallback", "centre": [50, 50], "radius": 9, "default": 0 }
    )"), bindings);

    ASSERT_TRUE (layout.problems.isEmpty()) << layout.problems.joinIntoString (" | ");
    // A single state still makes a two-position lever.
    EXPECT_EQ (layout.find ("one")->positions, 2);
    EXPECT_EQ (layout.find ("one")->type, ControlType::Lever);

    const auto* six = layout.find ("six");
    EXPECT_EQ (six->type, ControlType::Selector);
    EXPECT_EQ (six->positions, 6);
    // The text gives 5.9; the fractional part is dropped, giving 5.
    EXPECT_EQ (six->defaultPosition, 5);
    // The non-numeric "x" is skipped, so six states leave five angles.
    EXPECT_EQ (six->angles, (std::vector<float> { -98, -47, 18, 52, 76 }));

    EXPECT_EQ (layout.find ("push")->type, ControlType::Lever);
    // A push switch becomes a lever with angles 0 and 180. A two-state rotate switch becomes a
    // selector with no angles.
    EXPECT_EQ (layout.find ("push")->angles, (std::vector<float> { 0, 180 }));
    EXPECT_EQ (layout.find ("rotary")->type, ControlType::Selector);
    EXPECT_TRUE (layout.find ("rotary")->angles.empty());

    EXPECT_EQ (layout.find ("radio")->defaultPosition, 4) << "a radio-style binding's default wins";
    EXPECT_EQ (layout.find ("radio")->onValue, 0.5f);
    EXPECT_EQ (layout.find ("fallback")->defaultPosition, 2);
    // A default written in the text, even 0, beats a binding default that has no onValue.
    EXPECT_EQ (layout.find ("given")->defaultPosition, 0);
}

TEST (FaceLayout, LampSources)
{
    FaceLayout::Bindings bindings;
    // Binding to bypassId turns a lamp into a "power" source and clears its param. Binding to an
    // "out:" name makes that name the source.
    bindings["in_out"] = bind (bypassId);
    bindings["peak"] = bind ("out:-1");
    auto kept = bind ("gain");
    // keepParam leaves the bound name in param as well as copying it to source.
    kept.keepParam = true;
    bindings["kept"] = kept;

    const auto layout = parse (artPass (R"(
        { "id": "led", "type": "lamp", "param": "in_out", "centre": [50, 50], "bounds": [40, 40, 20, 10],
          "radius": 0, "colour": "#3CFF5A" },
        { "id": "power", "type": "lamp", "param": "power", "centre": [50, 50], "radius": 5 },
        { "id": "peak", "type": "lamp", "param": "meter", "centre": [50, 50], "radius": 5, "default": 2 },
        { "id": "kept", "type": "lamp", "centre": [50, 50], "radius": 5 },
        { "id": "raw", "type": "lamp", "param": "in:-20", "centre": [50, 50], "radius": 5 }
    )"), bindings);

    ASSERT_TRUE (layout.problems.isEmpty()) << layout.problems.joinIntoString (" | ");
    const auto* led = layout.find ("led");
    EXPECT_EQ (led->source, "power");
    EXPECT_EQ (led->param, "");
    // A radius of 0 falls back to bounds 20 x 10, so r = 20 / 2 = 10. Unlike knobs, lamps keep
    // their bounds.
    EXPECT_EQ (led->r, 10.0f);
    EXPECT_EQ (led->colour.getARGB(), 0xff3cff5au);
    EXPECT_EQ (led->bounds, juce::Rectangle<float> (40, 40, 20, 10));
    EXPECT_FALSE (led->inert);

    EXPECT_EQ (layout.find ("power")->source, "power");
    EXPECT_EQ (layout.find ("peak")->source, "out:-1");
    EXPECT_EQ (layout.find ("peak")->param, "");
    EXPECT_EQ (layout.find ("peak")->defaultPosition, 0) << "lamps never read \"default\"";
    // With no colour key the colour stays 0, which is fully transparent.
    EXPECT_EQ (layout.find ("peak")->colour.getARGB(), 0u);
    EXPECT_EQ (layout.find ("kept")->param, "gain");
    EXPECT_EQ (layout.find ("kept")->source, "gain");
    // An unbound param such as "in:-20" is taken as the source as it stands.
    EXPECT_EQ (layout.find ("raw")->source, "in:-20");
}

TEST (FaceLayout, Meters)
{
    FaceLayout::Bindings bindings;
    // A meter bound to a view param takes that param as its source, along with the binding's modes
    // and default position.
    auto vu = bind ("view:meterMode");
    vu.modes = { "in", "out" };
    vu.defaultPosition = 1;
    bindings["vu"] = vu;

    const auto layout = parse (artPass (R"(
        { "id": "vu", "type": "meter", "param": "vu", "bounds": [10, 20, 200, 100], "pivot": [110, 120],
          "marks": [ { "label": "+3", "angle": 30 }, { "label": "50%", "angle": 1 }, { "label": " ", "angle": 2 },
                     { "label": "-20", "angle": -40 }, { "label": "VU", "angle": 5 }, { "label": "0", "angle": 0 },
                     { "angle": 7 } ] },
        { "id": "bare", "type": "meter", "bounds": [10, 20, 200, 100] }
    )"), bindings);

    const auto* m = layout.find ("vu");
    EXPECT_EQ (m->type, ControlType::Vu);
    EXPECT_EQ (m->source, "view:meterMode");
    EXPECT_EQ (m->param, "");
    EXPECT_EQ (m->modes, (juce::StringArray { "in", "out" }));
    EXPECT_EQ (m->defaultPosition, 1);
    EXPECT_EQ (juce::Rectangle<float> (m->x, m->y, m->w, m->h), juce::Rectangle<float> (10, 20, 200, 100));
    // The box moves into x, y, w and h and bounds is cleared. area() still returns the same box.
    EXPECT_TRUE (m->bounds.isEmpty());
    EXPECT_FLOAT_EQ (m->needle, 97.0f);
    // A meter with no angles in the text sweeps from -42 to 42.
    EXPECT_EQ (m->minAngle, -42.0f);
    EXPECT_EQ (m->maxAngle, 42.0f);
    // "+3" reads as 3 and "VU" as 0. "50%", the blank label and the mark with no label are
    // dropped. The rest are sorted by value and then by angle, so (0, 0) comes before (0, 5).
    EXPECT_EQ (m->marks, (std::vector<std::pair<float, float>> { { -20.0f, -40.0f }, { 0.0f, 0.0f }, { 0.0f, 5.0f }, { 3.0f, 30.0f } }));
    EXPECT_EQ (m->area(), juce::Rectangle<float> (10, 20, 200, 100));

    // A meter with neither a source nor a binding is kept but reported.
    EXPECT_EQ (layout.problems, (juce::StringArray { "control \"bare\": a meter needs a source (bind it)" }));
}

TEST (FaceLayout, BindingsByIdThenByName)
{
    FaceLayout::Bindings bindings;
    // A binding found by the control's id ("k") wins over one found by the control's param name
    // ("mix_knob").
    bindings["k"] = bind ("gain");
    bindings["mix_knob"] = bind ("mix");
    auto inverted = bind ("mix");
    inverted.invert = true;
    inverted.bitMask = 4;
    inverted.overrideParam = "gain";
    bindings["inv"] = inverted;
    // A binding whose param is empty leaves its control inert.
    bindings["unused"] = bind ("");

    const auto layout = parse (artPass (R"(
        { "id": "k", "type": "knob", "param": "mix_knob", "centre": [50, 50], "radius": 5 },
        { "id": "m", "type": "knob", "param": "mix_knob", "centre": [50, 50], "radius": 5 },
        { "id": "i", "type": "switch", "param": "inv", "centre": [50, 50], "radius": 5 },
        { "id": "loose", "type": "knob", "param": "loose_name", "centre": [50, 50], "radius": 5 },
        { "id": "direct", "type": "knob", "param": "gain", "centre": [50, 50], "radius": 5 },
        { "id": "dead", "type": "switch", "param": "unused", "centre": [50, 50], "radius": 5 },
        { "id": "blank", "type": "knob", "centre": [50, 50], "radius": 5 }
    )"), bindings);

    EXPECT_EQ (layout.find ("k")->param, "gain");
    EXPECT_EQ (layout.find ("m")->param, "mix");
    EXPECT_TRUE (layout.find ("i")->invert);
    EXPECT_EQ (layout.find ("i")->bitMask, 4);
    EXPECT_EQ (layout.find ("i")->overrideParam, "gain");
    EXPECT_EQ (layout.find ("loose")->param, "loose_name");
    EXPECT_EQ (layout.find ("direct")->param, "gain");
    EXPECT_TRUE (layout.find ("dead")->inert);
    // A control with no param at all is inert and, unlike in version one, draws no "names no
    // param" problem.
    EXPECT_TRUE (layout.find ("blank")->inert);
    // An unknown param is reported but the control stays live.
    EXPECT_FALSE (layout.find ("loose")->inert);

    EXPECT_EQ (layout.problems, (juce::StringArray {
        "control \"loose\": param \"loose_name\" is not a parameter of this unit (bind it in FaceSpec::bindings)" }));
}

TEST (FaceLayout, AreaFollowsStripThenBoundsThenBoxThenCircle)
{
    // area() uses a usable strip first, then frames, then bounds, and then the circle. The
    // "inside" knob's 60 x 60 strip rect places its corner at (70, 80). That matches the centre
    // minus centre_in_frame scaled by 60 / 30: 100 - 15·2 = 70 and 100 - 10·2 = 80.
    const auto layout = parse (artPass (R"(
        { "id": "inside", "type": "knob", "param": "gain", "centre": [100, 100], "radius": 20, "strip_kind": "k" },
        { "id": "sticksOut", "type": "knob", "param": "gain", "centre": [380, 100], "radius": 20, "strip_kind": "k" },
        { "id": "byRadius", "type": "knob", "param": "gain", "centre": [380, 100], "radius": 20, "strip_kind": "broken" },
        { "id": "sw", "type": "switch", "param": "gain", "centre": [50, 50], "bounds": [1, 2, 30, 30],
          "frames": { "image": "s.png", "count": 2, "frame_size": [10, 12], "rect": [5, 6, 0, 24] } },
        { "id": "boxed", "type": "switch", "param": "gain", "centre": [50, 50], "bounds": [1, 2, 30, 30] }
    )", R"("strips": { "k": { "image": "k.png", "count": 64, "frame_size": [30, 30], "centre_in_frame": [15, 10],
                             "rect": [0, 0, 60, 60] },
                       "broken": { "image": "k.png", "count": 0, "frame_size": [30, 30] } },)"));

    EXPECT_EQ (layout.find ("inside")->area(), juce::Rectangle<float> (70, 80, 60, 60));
    // The "broken" strip has count 0 and is not usable, so the circle gives 380 - 20 = 360 and 100
    // - 20 = 80, size 40. Its right edge reaches exactly 400 and stays inside. "sticksOut" uses
    // the strip's 350 to 410 and goes outside.
    EXPECT_EQ (layout.find ("byRadius")->area(), juce::Rectangle<float> (360, 80, 40, 40));
    // The frames rect has width 0, so the frame width of 10 is used with the rect's height of 24.
    EXPECT_EQ (layout.find ("sw")->area(), juce::Rectangle<float> (5, 6, 10, 24));
    EXPECT_EQ (layout.find ("boxed")->area(), juce::Rectangle<float> (1, 2, 30, 30));
    EXPECT_EQ (layout.problems, (juce::StringArray { "control \"sticksOut\": lies outside the art" }));
}

TEST (FaceLayout, VersionOneControls)
{
    const auto layout = parse (versionOne (R"(
        { "id": "vu", "type": "vu", "x": 10, "y": 20, "w": 100, "h": 50, "source": "out", "modes": ["in", 3, "out"] },
        { "id": "sel", "type": "selector", "param": "mix", "cx": 50, "cy": 50, "r": 9, "positions": 3,
          "angles": [-30, 0, 30, 60], "labels": ["a", "b"], "invert": true, "default": 2.7, "frames": 31,
          "filmstrip": "f.png", "cap": "c.png", "minAngle": -90, "refDbfs": -14 },
        { "id": "lever", "type": "lever", "param": "gain", "cx": 50, "cy": 50, "r": 9, "angles": [10], "invert": "yes" }
    )"));

    ASSERT_TRUE (layout.problems.isEmpty()) << layout.problems.joinIntoString (" | ");
    EXPECT_EQ (layout.version, 1);
    // In version one the scale comes from the art block's "scale".
    EXPECT_EQ (layout.scale, 2.0f);

    const auto* vu = layout.find ("vu");
    // Version-one meter defaults: angles of ±48, refDbfs of -18, and pivot and needle set from the
    // 100 x 50 box as shown.
    EXPECT_EQ (vu->minAngle, -48.0f);
    EXPECT_EQ (vu->maxAngle, 48.0f);
    EXPECT_FLOAT_EQ (vu->pivotX, 60.0f);
    EXPECT_FLOAT_EQ (vu->pivotY, 67.5f);
    EXPECT_FLOAT_EQ (vu->needle, 42.5f);
    EXPECT_EQ (vu->refDbfs, -18.0f);
    // The numeric mode 3 is skipped.
    EXPECT_EQ (vu->modes, (juce::StringArray { "in", "out" }));

    const auto* sel = layout.find ("sel");
    EXPECT_EQ (sel->type, ControlType::Selector);
    // Four angles override "positions": 3. The default of 2.7 is truncated to 2.
    EXPECT_EQ (sel->positions, 4) << "more than one angle sets the positions";
    EXPECT_EQ (sel->defaultPosition, 2);
    EXPECT_EQ (sel->frames, 31);
    EXPECT_TRUE (sel->invert);
    EXPECT_EQ (sel->filmstrip, "f.png");
    EXPECT_EQ (sel->cap, "c.png");
    EXPECT_EQ (sel->minAngle, -90.0f);
    // Only minAngle is given, so maxAngle keeps 135.
    EXPECT_EQ (sel->maxAngle, 135.0f);
    EXPECT_EQ (sel->refDbfs, -14.0f);
    EXPECT_EQ (sel->labels, (juce::StringArray { "a", "b" }));

    const auto* lever = layout.find ("lever");
    // A single angle does not change the lever's two positions. "invert": "yes" is a string, so
    // invert stays false.
    EXPECT_EQ (lever->positions, 2);
    EXPECT_FALSE (lever->invert);
    EXPECT_EQ (layout.find ("nothing"), nullptr);
    // find matches ids case-sensitively and returns null when nothing matches.
    EXPECT_EQ (layout.find ("LEVER"), nullptr);
}

TEST (FaceLayout, VersionOneIgnoresBindings)
{
    FaceLayout::Bindings bindings;
    bindings["k"] = bind ("gain");
    const auto layout = parse (versionOne (R"({ "id": "k", "type": "knob", "param": "k", "cx": 50, "cy": 50, "r": 9 })"),
                               bindings);
    // The binding under "k" is not applied in version one. The param stays "k", which is not a
    // known name, hence the single problem.
    EXPECT_EQ (layout.find ("k")->param, "k");
    EXPECT_EQ (layout.problems.size(), 1);
}

//==============================================================================
TEST (FaceLayoutReaders, NumTakesOnlyJsonNumbers)
{
    // num returns a value only for JSON numbers. Strings, booleans, null, arrays, missing keys and
    // a non-object input all return the fallback.
    const auto o = json (R"({ "i": 3, "r": 2.5, "big": 12345678901, "s": "4", "b": true, "n": null, "a": [1] })");
    EXPECT_EQ (FaceLayout::num (o, "i", -1), 3.0f);
    EXPECT_EQ (FaceLayout::num (o, "r", -1), 2.5f);
    // A JSON integer that exceeds 32 bits is still read and converted to float.
    EXPECT_EQ (FaceLayout::num (o, "big", -1), 12345678901.0f);
    EXPECT_EQ (FaceLayout::num (o, "s", -1), -1.0f);
    EXPECT_EQ (FaceLayout::num (o, "b", -1), -1.0f);
    EXPECT_EQ (FaceLayout::num (o, "n", -1), -1.0f);
    EXPECT_EQ (FaceLayout::num (o, "a", -1), -1.0f);
    EXPECT_EQ (FaceLayout::num (o, "missing", -1), -1.0f);
    EXPECT_EQ (FaceLayout::num (juce::var (5), "i", -1), -1.0f);
}

TEST (FaceLayoutReaders, PointAndRect)
{
    const auto o = json (R"({ "p": [1, 2.5, 9], "short": [1], "r": [1, 2, 3, 4, 5], "r3": [1, 2, 3], "mixed": ["1", 2, true, 4] })");
    // pointOf reads the first two numbers and ignores the rest. Fewer than two, or a missing key,
    // gives (0, 0).
    EXPECT_EQ (FaceLayout::pointOf (o, "p"), juce::Point<float> (1.0f, 2.5f));
    EXPECT_EQ (FaceLayout::pointOf (o, "short"), juce::Point<float>());
    EXPECT_EQ (FaceLayout::pointOf (o, "none"), juce::Point<float>());
    EXPECT_EQ (FaceLayout::rectOf (o, "r"), juce::Rectangle<float> (1, 2, 3, 4));
    // rectOf needs four elements and ignores a fifth. Three give an empty rect.
    EXPECT_EQ (FaceLayout::rectOf (o, "r3"), juce::Rectangle<float>());
    // Non-number elements read as 0, so ["1", 2, true, 4] gives (0, 2, 0, 4).
    EXPECT_EQ (FaceLayout::rectOf (o, "mixed"), juce::Rectangle<float> (0, 2, 0, 4));
}

TEST (FaceLayoutReaders, Strip)
{
    // A non-object gives a strip with count 0.
    EXPECT_EQ (FaceLayout::stripOf (json ("[1, 2]")).count, 0);

    const auto full = FaceLayout::stripOf (json (R"({ "image": "strips/k.png", "count": 64.9, "frame_size": [145, 149],
        "position": [7, 8], "rect": [1, 2, 193, 0], "centre_in_frame": [60.5, 61], "angle_first": -150,
        "angle_last": 150, "layout": "horizontal" })"));
    EXPECT_EQ (full.image, "strips/k.png");
    // A count of 64.9 is truncated to 64.
    EXPECT_EQ (full.count, 64);
    EXPECT_EQ (full.frameSize, juce::Point<float> (145, 149));
    // An explicit position wins over the rect's origin.
    EXPECT_EQ (full.position, juce::Point<float> (7, 8));
    // The rect's width of 193 is used as the draw width. Its height of 0 is replaced by the frame
    // height of 149.
    EXPECT_EQ (full.drawSize, juce::Point<float> (193, 149)) << "a size that is not positive comes from the frame";
    EXPECT_EQ (full.centreInFrame, juce::Point<float> (60.5f, 61));
    EXPECT_EQ (full.angleFirst, -150.0f);
    EXPECT_EQ (full.angleLast, 150.0f);
    EXPECT_TRUE (full.horizontal);
    EXPECT_TRUE (full.isUsable());

    const auto fromRect = FaceLayout::stripOf (json (R"({ "image": "a.png", "count": 2, "frame_size": [4, 0], "rect": [1, 2, 3, 4], "layout": "vertical" })"));
    // With no position key, the rect's origin 1, 2 is used.
    EXPECT_EQ (fromRect.position, juce::Point<float> (1, 2));
    EXPECT_FALSE (fromRect.horizontal);
    // A frame height of 0 makes the strip unusable even with an image and a count.
    EXPECT_FALSE (fromRect.isUsable());

    const auto huge = FaceLayout::stripOf (json (R"({ "image": "a.png", "count": 1e300, "frame_size": [1, 1] })"));
    // A count beyond the int range is clamped to the int maximum instead of overflowing.
    EXPECT_EQ (huge.count, std::numeric_limits<int>::max());
}
