/*
 * Checks how the processor orders, names, steps and applies its programs, and how it saves and
 * loads user presets, using the five-program unit from makeStateUnit. The display order puts the
 * programs without a category first: index 0 "Init" and index 3 "Soft". The two "Drums" programs 1
 * and 4 come next, then 2. A user preset name replaces the program label until a program is chosen
 * or stepped to. Each label maps to a tag, "program:<i>" or "user:<name>". User preset XML carries
 * the values and the program but leaves out MIDI mappings, compare data and view data, which
 * travel only in the host state.
 */
#include "StateTestUnit.h"

#include <Unit.h>

#include <gtest/gtest.h>

using namespace brisko;

namespace
{
// Index order: Init, Drums / Punch, Vocals / Air, Soft, Drums / Room.
// Display order: uncategorised first, then each category in order of first appearance.
const std::vector<int> displayOrder { 0, 3, 1, 4, 2 };
} // namespace

TEST (Programs, OrderPutsUncategorisedFirstThenCategoriesAsTheyAppear)
{
    auto p = test::makeStateProcessor();
    EXPECT_EQ (p->getProgramOrder(), displayOrder);
    EXPECT_EQ (p->getNumPrograms(), 5);
    EXPECT_EQ (p->getProgramName (1), "Drums / Punch");
    // Indices outside 0..4, on either side, read back as the name of program 0.
    EXPECT_EQ (p->getProgramName (5), "Init");
    EXPECT_EQ (p->getProgramName (-1), "Init");

    // The product unit has a single program, so its display order is just { 0 } and its label is
    // that program's name.
    hw::Processor product (hwvelmeq::makeUnit());
    EXPECT_EQ (product.getProgramOrder(), std::vector<int> { 0 });
    EXPECT_EQ (product.getNumPrograms(), 1);
    EXPECT_EQ (product.getProgramName (0), "Init");
    EXPECT_EQ (product.presetDisplayName(), "Init");
}

TEST (Programs, StepPresetWalksTheDisplayOrderAndWraps)
{
    auto p = test::makeStateProcessor();

    struct Case { int from; int delta; int expected; };
    // Each case gives a start index, a step and the index it should reach. Steps move by position
    // in displayOrder, not by index. From 3 (position 1), +7 gives (1 + 7) mod 5 = 3, which is
    // index 4, and -7 gives (1 - 7) mod 5 = 4, which is index 2. From 1 (position 2), INT_MAX and
    // INT_MIN are both 2 modulo 5, so both land on position 4, index 2.
    const Case cases[] {
        { 0, 1, 3 }, { 3, 1, 1 }, { 1, 1, 4 }, { 4, 1, 2 }, { 2, 1, 0 },   // forwards, wrapping
        { 0, -1, 2 }, { 3, -1, 0 }, { 2, -1, 4 },                          // backwards, wrapping
        { 3, 7, 4 }, { 3, -7, 2 },                                         // several positions, modulo the count
        { 1, 0, 1 },                                                       // zero does nothing
        { 1, std::numeric_limits<int>::max(), 2 }, { 1, std::numeric_limits<int>::min(), 2 },
    };

    for (const auto& c : cases)
    {
        p->setCurrentProgram (c.from);
        p->stepPreset (c.delta);
        EXPECT_EQ (p->getCurrentProgram(), c.expected) << c.from << " + " << c.delta;
    }
}

TEST (Programs, StepPresetFromAUserPresetStartsAtAnEnd)
{
    auto p = test::makeStateProcessor();
    p->setCurrentProgram (1);

    // While a user preset is showing, stepping ignores the current program 1 and jumps to an end
    // of the display order. Forwards goes to index 0 and backwards to index 2, and the user name
    // is cleared.
    p->setUserPresetName ("Mine");
    p->stepPreset (1);
    EXPECT_EQ (p->getCurrentProgram(), 0);   // first of the order
    EXPECT_EQ (p->getUserPresetName(), "");

    p->setUserPresetName ("Mine");
    p->stepPreset (-1);
    EXPECT_EQ (p->getCurrentProgram(), 2);   // last of the order
}

TEST (Programs, DisplayNameShowsTheUserPresetOrTheNameAfterTheCategory)
{
    auto p = test::makeStateProcessor();
    EXPECT_EQ (p->presetDisplayName(), "Init");

    p->setCurrentProgram (4);
    // The label drops everything up to " / ", so "Drums / Room" shows as "Room", while the tag
    // keeps the index.
    EXPECT_EQ (p->presetDisplayName(), "Room");
    EXPECT_EQ (p->presetTag(), "program:4");

    // A user preset name is shown whole, slash included; only program names are split.
    p->setUserPresetName ("Kick / Tight");
    EXPECT_EQ (p->presetDisplayName(), "Kick / Tight");
    EXPECT_EQ (p->presetTag(), "user:Kick / Tight");
}

TEST (Programs, SetCurrentProgramSetsListedValuesAndDefaultsTheRest)
{
    auto p = test::makeStateProcessor();
    test::automate (*p, "trim", 0.0f);
    test::automate (*p, "bypass", 1.0f);
    p->setUserPresetName ("Mine");

    // Program 1 lists gain 1.5 and mode 1, which normalise to 0.75 and 0.5 on their 0..2 ranges.
    // trim is not listed, so it goes from the automated -24 dB back to its default of 0 dB, which
    // is normalised 1.
    p->setCurrentProgram (1);   // gain 1.5, mode 1
    EXPECT_FLOAT_EQ (test::param (*p, "gain").getValue(), 0.75f);
    EXPECT_FLOAT_EQ (test::param (*p, "mode").getValue(), 0.5f);
    EXPECT_FLOAT_EQ (test::param (*p, "trim").getValue(), 1.0f);
    EXPECT_FLOAT_EQ (test::param (*p, "bypass").getValue(), 1.0f);   // not a unit parameter
    EXPECT_EQ (p->getUserPresetName(), "");

    // Out-of-range indices are ignored and program 1 stays current.
    for (const int bad : { -1, 5, 1000 })
    {
        p->setCurrentProgram (bad);
        EXPECT_EQ (p->getCurrentProgram(), 1) << bad;
    }
}

TEST (Programs, ApplyPresetTagRestoresOnlyTheLabel)
{
    auto p = test::makeStateProcessor();
    test::automate (*p, "gain", 0.9f);

    // Tags set only the program and the user name. The cases run in order on one processor:
    // "program:17" and "program:-2" select program 0, while unrecognised text, an empty tag and
    // "user:" with no name keep program 2 and leave no user name.
    struct Case { const char* tag; int program; const char* user; };
    const Case cases[] {
        { "program:3", 3, "" },
        { "user:Vox", 3, "Vox" },
        { "program:17", 0, "" },
        { "program:-2", 0, "" },
        { "program:2", 2, "" },
        { "something else", 2, "" },
        { "", 2, "" },
        { "user:", 2, "" },
    };

    for (const auto& c : cases)
    {
        p->applyPresetTag (c.tag);
        EXPECT_EQ (p->getCurrentProgram(), c.program) << c.tag;
        EXPECT_EQ (p->getUserPresetName(), c.user) << c.tag;
    }

    // gain was only automated and no tag moves values, so it still reads 0.9.
    EXPECT_FLOAT_EQ (test::param (*p, "gain").getValue(), 0.9f);
}

TEST (Programs, ResetToDefaultsClearsTheLabelAndKeepsBypass)
{
    auto p = test::makeStateProcessor();
    p->setCurrentProgram (2);
    p->setUserPresetName ("Mine");
    test::automate (*p, "bypass", 1.0f);

    p->resetToDefaults();

    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_EQ (p->getUserPresetName(), "");

    // Every parameter except bypass is back at its default; bypass keeps the automated 1 checked
    // below.
    for (auto* a : p->getParameters())
    {
        if (a != p->getBypassParameter())
        {
            EXPECT_EQ (a->getValue(), a->getDefaultValue()) << a->getName (20);
        }
    }

    EXPECT_EQ (p->getBypassParameter()->getValue(), 1.0f);
}

//==============================================================================
TEST (UserPresets, XmlHoldsTheValuesAndProgramButNoMappings)
{
    auto p = test::makeStateProcessor();
    p->setCurrentProgram (3);
    // trim at normalised 0.5 on -24..0 is -12 dB, and the preset stores that plain value, as
    // checked at the end.
    test::automate (*p, "trim", 0.5f);

    // Mappings travel with the host's state; a preset file must not carry them.
    auto mappings = juce::ValueTree ("MIDI_MAPPINGS");
    mappings.appendChild (juce::ValueTree ("MAP", { { "cc", 74 }, { "ch", 3 }, { "param", "gain" } }), nullptr);
    p->getMidiLearn().takeStoredMappings (mappings);
    p->getMidiLearn().restoreFromState();
    ASSERT_EQ (p->getMidiLearn().mappings.size(), 1u);

    const auto xml = p->userPresetXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("StateUnit"));
    EXPECT_EQ (xml->getIntAttribute ("program", -1), 3);
    EXPECT_EQ (xml->getChildByName ("MIDI_MAPPINGS"), nullptr);
    EXPECT_EQ (xml->getChildByName ("COMPARE"), nullptr);
    EXPECT_EQ (xml->getChildByName ("HW_VIEW"), nullptr);
    // The host state does carry the mapping, so its absence from the preset comes from the preset
    // writer alone.
    EXPECT_NE (test::stateXml (*p)->getChildByName ("MIDI_MAPPINGS"), nullptr);

    auto* trim = xml->getChildByAttribute ("id", "trim");
    ASSERT_NE (trim, nullptr);
    EXPECT_DOUBLE_EQ (trim->getDoubleAttribute ("value"), -12.0);
}

TEST (UserPresets, LoadingIsOneUndoStepWithItsName)
{
    auto source = test::makeStateProcessor();
    source->setCurrentProgram (4);
    test::automate (*source, "gain", 0.125f);
    const auto xml = source->userPresetXml();

    auto p = test::makeStateProcessor();
    p->setCurrentProgram (2);
    // before holds program 2's values and label, for comparison after the undo.
    const auto before = p->getHistory().capture();

    // The load is one history step: a single undo brings back program 2's values and its label
    // "Air", not the preset name.
    ASSERT_TRUE (p->loadUserPresetState (*xml, "Tight Room"));
    EXPECT_EQ (p->getHistory().capture().values, source->getHistory().capture().values);
    EXPECT_EQ (p->getCurrentProgram(), 4);
    EXPECT_EQ (p->presetDisplayName(), "Tight Room");

    p->getHistory().undo();
    EXPECT_EQ (p->getHistory().capture(), before);
    EXPECT_EQ (p->presetDisplayName(), "Air");
}

TEST (UserPresets, MissingOrUnreadableValuesTakeTheDefault)
{
    auto p = test::makeStateProcessor();
    // Each odd entry below must fall back to the parameter default rather than keep these program
    // 2 values.
    p->setCurrentProgram (2);   // gain 0.5, trim -6, power off

    const auto xml = juce::parseXML ("<StateUnit program='9'>"
                                     "<PARAM id='gain' value='nan'/>"
                                     "<PARAM id='trim'/>"
                                     "<PARAM id='mode' value='7'/>"
                                     "<PARAM id='nothing' value='1'/>"
                                     "</StateUnit>");
    ASSERT_TRUE (p->loadUserPresetState (*xml, "Odd"));

    EXPECT_EQ (test::param (*p, "gain").getValue(), test::param (*p, "gain").getDefaultValue());
    EXPECT_EQ (test::param (*p, "trim").getValue(), test::param (*p, "trim").getDefaultValue());
    // Choice 7 lies past the last of three choices, so mode clamps to index 2, which is normalised
    // 1.
    EXPECT_EQ (test::param (*p, "mode").getValue(), 1.0f);    // clamped to the last choice
    EXPECT_EQ (test::param (*p, "power").getValue(), 1.0f);   // absent: default
    EXPECT_EQ (p->getCurrentProgram(), 0);                     // out of range
    EXPECT_EQ (p->getUserPresetName(), "Odd");
}

TEST (UserPresets, AnotherUnitsDocumentIsRefusedWithoutAnyChange)
{
    auto p = test::makeStateProcessor();
    test::drag (*p, "gain", 0.8f);
    const auto state = test::saveState (*p);
    const auto pastSize = p->getHistory().stacks.past.size();

    // The root tag names another unit, so the document is refused; the state blob, the history
    // length and the label must stay as they were.
    const auto xml = juce::parseXML ("<HwVelmEq program='0'><PARAM id='gain' value='0'/></HwVelmEq>");
    EXPECT_FALSE (p->loadUserPresetState (*xml, "Foreign"));

    EXPECT_EQ (test::saveState (*p), state);
    EXPECT_EQ (p->getHistory().stacks.past.size(), pastSize);
    EXPECT_EQ (p->getUserPresetName(), "");
}
