/*
 * Checks that saving the plug-in state and loading it into a fresh processor brings everything
 * back: both compare slots, which slot is being edited, the user preset name, the program, view
 * properties and MIDI mappings. It also pins down the XML that hosts store. That is five PARAM
 * elements in plain units, then MIDI_MAPPINGS when present, then COMPARE naming the active slot
 * with the other slot's normalised values under OTHER, then HW_VIEW holding view properties as
 * attributes. A restore leaves nothing to undo in either slot, and a view property change notifies
 * the host only when the value really changes.
 */
#include "StateTestUnit.h"

#include <Unit.h>

#include <gtest/gtest.h>

using namespace brisko;
using test::drag;

namespace
{
// Compare slot indices as passed to selectCompareSlot and returned by getEditedSlot.
constexpr int slotA = 0, slotB = 1;

/** Adds a MIDI mapping in its stored form, as MIDI learn keeps it. */
void addMapping (hw::Processor& p, int cc, int ch, const char* paramId)
{
    auto& learn = p.getMidiLearn();
    // storedMappings is not valid before anything has been stored, so a fresh MIDI_MAPPINGS tree
    // is started. restoreFromState afterwards lets the live mappings list pick up the new entry.
    auto mappings = learn.storedMappings();

    if (! mappings.isValid())
        mappings = juce::ValueTree ("MIDI_MAPPINGS");

    mappings.appendChild (juce::ValueTree ("MAP", { { "cc", cc }, { "ch", ch }, { "param", paramId } }), nullptr);
    learn.takeStoredMappings (mappings);
    learn.restoreFromState();
}

/** A processor editing B with a history in both slots, a user preset name with characters that
    need escaping, view properties and a MIDI mapping. */
std::unique_ptr<hw::Processor> makeRichProcessor()
{
    auto p = test::makeStateProcessor();
    // Slot A gets program 4 (trim -12 dB, mode 2), then trim is dragged to 0.3, so slot A has undo
    // history before the switch.
    p->setCurrentProgram (4);
    drag (*p, "trim", 0.3f);

    // Everything after this happens in slot B, which leaves A at program 4 with trim 0.3.
    p->selectCompareSlot (slotB);
    p->setUserPresetName (juce::String (juce::CharPointer_UTF8 ("Bass \"&\" <Sch\xc3\xb6n> / 2")));
    drag (*p, "gain", 0.2f);
    drag (*p, "mode", 0.5f);
    drag (*p, "bypass", 1.0f);

    p->setViewProperty ("displayOpen", 1);
    p->setViewProperty ("traceMode", -3);
    addMapping (*p, 74, 3, "gain");
    return p;
}

// Tag names of the direct children in document order, joined by the tests to compare element order
// as one string.
juce::StringArray childTags (const juce::XmlElement& xml)
{
    juce::StringArray tags;

    for (auto* child : xml.getChildIterator())
        tags.add (child->getTagName());

    return tags;
}

// Counts host notifications flagged as non-parameter state changes, the kind that marks a project
// as modified.
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++nonParameterChanges;
    }
    int nonParameterChanges = 0;
};
} // namespace

TEST (StateRoundTrip, RestoresBAsEditedWithAInTheOtherSlot)
{
    auto p = makeRichProcessor();
    const auto blob = test::saveState (*p);

    auto q = test::makeStateProcessor();
    test::loadState (*q, blob);

    // Snapshots compare values and tag exactly, so any rounding on the trip fails here.
    EXPECT_EQ (q->getHistory().capture(), p->getHistory().capture());
    EXPECT_EQ (q->getEditedSlot(), slotB);
    EXPECT_EQ (q->getOtherSlot(), p->getOtherSlot());
    EXPECT_EQ (q->getUserPresetName(), p->getUserPresetName());
    EXPECT_EQ (q->getCurrentProgram(), 4);
    EXPECT_EQ (q->getViewProperty ("displayOpen", 0), 1);
    EXPECT_EQ (q->getViewProperty ("traceMode", 0), -3);
    EXPECT_EQ (q->getViewProperty ("absent", 42), 42);

    const auto map = q->getMidiLearn().storedMappings().getChildWithName ("MAP");
    EXPECT_EQ ((int) map.getProperty ("cc"), 74);
    EXPECT_EQ (map.getProperty ("param").toString(), "gain");

    // Nothing changes on a second trip.
    EXPECT_EQ (test::saveState (*q), blob);

    // A comes back with its own values and label.
    q->selectCompareSlot (slotA);
    // Slot A's mode comes from program 4's mode 2 on a 0..2 choice, so it reads normalised 1.
    // bypass was dragged to 1 in B and keeps that value after the slot switch.
    EXPECT_FLOAT_EQ (test::param (*q, "trim").getValue(), 0.3f);
    EXPECT_FLOAT_EQ (test::param (*q, "mode").getValue(), 1.0f);
    EXPECT_EQ (test::param (*q, "bypass").getValue(), 1.0f);   // bypass stays live
    EXPECT_EQ (q->presetDisplayName(), "Room");
}

TEST (StateRoundTrip, WritesTheDocumentShapeHostsStore)
{
    auto fresh = test::makeStateProcessor();
    auto xml = test::stateXml (*fresh);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("StateUnit"));
    EXPECT_EQ (xml->getStringAttribute ("program"), "0");
    EXPECT_FALSE (xml->hasAttribute ("userPreset"));
    // A fresh state has no userPreset attribute and no MIDI_MAPPINGS child, and its COMPARE
    // element is empty with slot A active.
    EXPECT_EQ (childTags (*xml).joinIntoString (" "), "PARAM PARAM PARAM PARAM PARAM COMPARE HW_VIEW");
    EXPECT_EQ (xml->getChildByName ("COMPARE")->getStringAttribute ("active"), "A");
    EXPECT_EQ (xml->getChildByName ("COMPARE")->getNumChildElements(), 0);
    EXPECT_EQ (xml->getChildByName ("HW_VIEW")->getNumAttributes(), 0);

    auto p = makeRichProcessor();
    xml = test::stateXml (*p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("userPreset"), p->getUserPresetName());
    EXPECT_EQ (childTags (*xml).joinIntoString (" "), "PARAM PARAM PARAM PARAM PARAM MIDI_MAPPINGS COMPARE HW_VIEW");

    auto* gain = xml->getChildByAttribute ("id", "gain");
    // gain was dragged to normalised 0.2, which is 0.4 in plain units on the 0..2 range.
    EXPECT_FLOAT_EQ ((float) gain->getDoubleAttribute ("value"), 0.4f);   // in the parameter's own units

    const auto* compare = xml->getChildByName ("COMPARE");
    EXPECT_EQ (compare->getStringAttribute ("active"), "B");
    const auto* other = compare->getChildByName ("OTHER");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getStringAttribute ("preset"), "program:4");
    // OTHER holds one P per parameter, bypass included, with normalised values under "v": trim
    // reads 0.3, not the plain -16.8 dB.
    EXPECT_EQ (childTags (*other).joinIntoString (" "), "P P P P P");

    juce::StringArray ids;
    for (auto* pv : other->getChildIterator())
        ids.add (pv->getStringAttribute ("id"));
    EXPECT_EQ (ids.joinIntoString (" "), "gain trim mode power bypass");
    EXPECT_FLOAT_EQ ((float) other->getChildByAttribute ("id", "trim")->getDoubleAttribute ("v"), 0.3f);

    const auto* view = xml->getChildByName ("HW_VIEW");
    EXPECT_EQ (view->getIntAttribute ("displayOpen"), 1);
    EXPECT_EQ (view->getIntAttribute ("traceMode"), -3);
}

TEST (StateRoundTrip, RestoringStartsWithoutUndoInEitherSlot)
{
    auto p = makeRichProcessor();
    const auto blob = test::saveState (*p);
    ASSERT_TRUE (p->getHistory().canUndo());

    test::loadState (*p, blob);
    EXPECT_FALSE (p->getHistory().canUndo());
    EXPECT_FALSE (p->getHistory().canRedo());

    p->selectCompareSlot (slotA);
    EXPECT_FALSE (p->getHistory().canUndo());
    EXPECT_FALSE (p->getHistory().canRedo());
}

TEST (StateRoundTrip, AStateWithoutCompareSelectsAWithAnEmptyB)
{
    auto p = makeRichProcessor();
    auto xml = test::stateXml (*p);
    // With COMPARE removed, the load selects slot A with the top-level values, which here are B's
    // (gain 0.2), and leaves the other slot empty.
    xml->removeChildElement (xml->getChildByName ("COMPARE"), true);

    test::loadState (*p, test::blobFromXml (xml->toString()));
    EXPECT_EQ (p->getEditedSlot(), slotA);
    EXPECT_TRUE (p->getOtherSlot().isEmpty());
    EXPECT_FLOAT_EQ (test::param (*p, "gain").getValue(), 0.2f);
}

TEST (StateRoundTrip, TheProductKeepsEveryValueExactly)
{
    hw::Processor p (hwvelmeq::makeUnit());
    // A fixed seed makes failures repeatable: fifty rounds of random values across every product
    // parameter must survive save and load exactly.
    juce::Random random (11);

    for (int round = 0; round < 50; ++round)
    {
        // A switch holds whatever it is given but stores only on or off: give it one of those.
        for (auto* a : p.getParameters())
            a->setValueNotifyingHost (a->isBoolean() ? (random.nextBool() ? 1.0f : 0.0f) : random.nextFloat());

        const auto before = p.getHistory().capture();
        hw::Processor q (hwvelmeq::makeUnit());
        test::loadState (q, test::saveState (p));
        ASSERT_EQ (q.getHistory().capture(), before) << "round " << round;
    }
}

//==============================================================================
TEST (ViewProperties, OnlyARealChangeMarksTheProjectModified)
{
    auto p = test::makeStateProcessor();
    ChangeCounter counter;
    // Only a setViewProperty call that changes the stored value should raise a non-parameter
    // change, and view properties never become undo steps.
    p->addListener (&counter);

    p->setViewProperty ("tracePre", 1);
    EXPECT_EQ (counter.nonParameterChanges, 1);

    p->setViewProperty ("tracePre", 1);
    EXPECT_EQ (counter.nonParameterChanges, 1);

    p->setViewProperty ("tracePre", 0);
    EXPECT_EQ (counter.nonParameterChanges, 2);
    EXPECT_EQ (p->getViewProperty ("tracePre", 5), 0);
    EXPECT_FALSE (p->getHistory().canUndo());

    // After a restore the stored text "0" still counts as the same value.
    test::loadState (*p, test::saveState (*p));
    p->setViewProperty ("tracePre", 0);
    EXPECT_EQ (counter.nonParameterChanges, 2);

    p->removeListener (&counter);
}

TEST (ViewProperties, ANameThatCannotBeStoredIsRefused)
{
    auto p = test::makeStateProcessor();
    const auto blob = test::saveState (*p);

    // None of these can be an XML attribute name (empty, containing a space or '<', starting with
    // a digit). Since HW_VIEW stores properties as attributes, each is refused and the saved blob
    // stays the same.
    for (const char* bad : { "", "two words", "1st", "a<b" })
    {
        p->setViewProperty (bad, 3);
        EXPECT_EQ (p->getViewProperty (bad, -1), -1) << bad;
    }

    EXPECT_EQ (test::saveState (*p), blob);
}
