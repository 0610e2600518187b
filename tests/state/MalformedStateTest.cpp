/*
 * Feeds setStateInformation damaged state blobs and checks what the processor keeps.
 * makeEditedProcessor builds a state worth losing. otherValidState builds a different complete
 * one, whose XML the tests cut short, edit or mutate before withHeader wraps it. Unreadable blobs
 * must leave the saved state, the undo history and the edited slot untouched. Readable blobs with
 * bad entries load with values clamped, defaulted or skipped, and with undo cleared. After any
 * load, every value lies in 0..1, and a save reloads to the same state.
 */
#include "StateTestUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace brisko;
using test::drag;

namespace
{
constexpr int slotA = 0, slotB = 1;

/** A processor editing B, with undo steps, a label and a view property: a state worth losing. */
std::unique_ptr<hw::Processor> makeEditedProcessor()
{
    // Sets program 2, switches to B so that A is stored as the other slot, then drags, labels and
    // sets a view property on B. Any partial restore therefore shows up in the saved blob or in
    // lost undo.
    auto p = test::makeStateProcessor();
    p->setCurrentProgram (2);
    p->selectCompareSlot (slotB);
    drag (*p, "gain", 0.9f);
    p->setUserPresetName ("Keep me");
    p->setViewProperty ("displayOpen", 1);
    return p;
}

/** Another complete state to offer the processor: A at program 1, B with a low gain. */
juce::MemoryBlock otherValidState()
{
    // Differs from makeEditedProcessor in program, gain, an added trim drag and its view property,
    // so applying it even in part changes the saved blob.
    auto p = test::makeStateProcessor();
    p->setCurrentProgram (1);
    p->selectCompareSlot (slotB);
    drag (*p, "gain", 0.1f);
    drag (*p, "trim", 0.5f);
    p->setViewProperty ("tracePre", 1);
    return test::saveState (*p);
}

juce::MemoryBlock withHeader (const juce::String& text)
{
    // The layout the plug-in's XML wrapper uses: magic number, text length, UTF-8 text.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    // The length counts the UTF-8 bytes plus one for the zero. For example, withHeader ("x") gives
    // a 10-byte block: 4 bytes of magic number, 4 bytes of length, then x and the zero.
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    // The stream operator writes the text without a terminator, so the zero that the length counts
    // is added by hand.
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock randomBytes (int size, int seed)
{
    juce::MemoryBlock block ((size_t) size);
    // The seed makes every run feed the same bytes, so a failure repeats.
    juce::Random random (seed);
    random.fillBitsRandomly (block.getData(), block.getSize());
    return block;
}

/** Every value the processor would hand on: parameters and the other slot, all in 0..1. */
void expectSaneValues (hw::Processor& p, const std::string& where)
{
    // Every parameter must read as finite and within 0..1; where names the case in each failure.
    for (auto* a : p.getParameters())
    {
        const auto v = a->getValue();
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << where << ": " << a->getName (20) << " = " << v;
    }

    for (const auto v : p.getOtherSlot().values)
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << where << ": other slot value " << v;
}

// A blob that must be ignored; the blob function builds it only when the loop runs.
struct Ignored
{
    const char* name;
    std::function<juce::MemoryBlock()> blob;
};
} // namespace

TEST (MalformedState, UnreadableBlobsChangeNothing)
{
    const Ignored cases[] {
        { "empty", [] { return juce::MemoryBlock(); } },
        { "one byte", [] { return juce::MemoryBlock (1, true); } },
        { "random bytes", [] { return randomBytes (4096, 5); } },
        { "header and random bytes", []
          {
              auto block = withHeader ("x");
              // The header declares 2 bytes of text (x and its zero), and 500 random bytes follow.
              block.append (randomBytes (500, 6).getData(), 500);
              return block;
          } },
        { "header and text that is not XML", [] { return withHeader ("program=1; gain=0.3"); } },
        { "plain XML without the header", []
          {
              const juce::String text ("<StateUnit program='1'><PARAM id='gain' value='0'/></StateUnit>");
              // This blob has no header, and its length leaves out any terminator.
              return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
          } },
        { "length beyond the block", []
          {
              auto block = withHeader ("<StateUnit program='1'><PARAM id='gain' value='0'/></StateUnit>");
              // The header still counts the whole text, but only 20 bytes remain: 8 bytes of
              // header and 12 of text.
              block.setSize (20);
              return block;
          } },
        { "another product's root", [] { return withHeader ("<HwVelmEq program='0'><PARAM id='gain' value='0'/></HwVelmEq>"); } },
        { "a root that only starts like ours", [] { return withHeader ("<StateUnitX><PARAM id='gain' value='0'/></StateUnitX>"); } },
        { "unclosed root", [] { return withHeader ("<StateUnit program='1'><PARAM id='gain' value='0'/>"); } },
        { "a processing instruction followed by text", [] { return withHeader ("<StateUnit program='1'><?x?>text</StateUnit>"); } },
        { "nesting deep enough to exhaust the reader's stack", []
          {
              // 200000 nested elements, none of them closed.
              return withHeader ("<StateUnit program='1'>" + juce::String::repeatedString ("<a>", 200000) + "</StateUnit>");
          } },
        { "a document type that defines entities", []
          {
              return withHeader ("<!DOCTYPE StateUnit [<!ENTITY e 'x'>]><StateUnit program='1'><PARAM id='gain' value='0'/></StateUnit>");
          } },
        { "a broken UTF-8 sequence at the end", []
          {
              // A four-byte lead with one byte after it: the reader must not run past the text.
              const char text[] = "<StateUnit program='1'><PARAM id='gain' value='0'/></StateUnit\xf3>";
              juce::MemoryOutputStream out;
              out.writeInt (0x21324356);
              // Unlike withHeader, the length leaves out the array's zero and no zero is written,
              // so the text ends right at the cut sequence.
              out.writeInt ((int) sizeof (text) - 1);
              out.write (text, sizeof (text) - 1);
              return out.getMemoryBlock();
          } },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a fresh edited processor, so one case's effect cannot hide
        // another's.
        auto p = makeEditedProcessor();
        const auto before = test::saveState (*p);
        const auto blob = c.blob();

        p->setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ (test::saveState (*p), before) << c.name;
        EXPECT_TRUE (p->getHistory().canUndo()) << c.name;
        EXPECT_EQ (p->getEditedSlot(), slotB) << c.name;
    }

    // A null pointer with a size, as a careless host might pass.
    auto p = makeEditedProcessor();
    const auto before = test::saveState (*p);
    // Zero bytes from a null pointer must be ignored just like the empty block above.
    p->setStateInformation (nullptr, 0);
    EXPECT_EQ (test::saveState (*p), before);
}

TEST (MalformedState, ATruncatedBlobIsIgnoredWholeAtEveryLength)
{
    const auto good = otherValidState();
    auto p = makeEditedProcessor();
    const auto before = test::saveState (*p);
    int applied = 0;

    // Offers each prefix of 0 to size - 1 bytes to the same processor; while nothing applies, its
    // save must still equal before.
    for (size_t length = 0; length < good.getSize(); ++length)
    {
        p->setStateInformation (good.getData(), (int) length);
        const auto after = test::saveState (*p);

        if (after == before)
            continue;

        // Only the last byte, the text's terminating zero, may go without harm.
        ASSERT_EQ (after, good) << "half applied at length " << length;
        ++applied;
        // Once a prefix has applied, p holds good, so it is rebuilt to give later lengths the
        // state that before describes.
        p = makeEditedProcessor();
    }

    EXPECT_LE (applied, 1);
}

TEST (MalformedState, OutOfRangeEntriesAreClampedOrDefaulted)
{
    // Each case pairs an edit to a copy of the good XML with a check run after loading the result.
    struct Case
    {
        const char* name;
        std::function<void (juce::XmlElement&)> edit;
        std::function<void (hw::Processor&)> check;
    };

    // Dereferences each lookup, so it relies on the good state holding COMPARE, OTHER and a P
    // element with this id.
    const auto other = [] (juce::XmlElement& xml, const char* id) -> juce::XmlElement&
    {
        return *xml.getChildByName ("COMPARE")->getChildByName ("OTHER")->getChildByAttribute ("id", id);
    };

    // The cases use index 0 for gain and index 1 for trim.
    const auto otherValue = [] (hw::Processor& p, int index) { return p.getOtherSlot().values[(size_t) index]; };

    const Case cases[] {
        { "program beyond the list", [] (auto& x) { x.setAttribute ("program", 99); },
          [] (auto& p) { EXPECT_EQ (p.getCurrentProgram(), 0); } },
        { "negative program", [] (auto& x) { x.setAttribute ("program", -1); },
          [] (auto& p) { EXPECT_EQ (p.getCurrentProgram(), 0); } },
        { "program that is not a number", [] (auto& x) { x.setAttribute ("program", "four"); },
          [] (auto& p) { EXPECT_EQ (p.getCurrentProgram(), 0); } },
        { "missing program", [] (auto& x) { x.removeAttribute ("program"); },
          [] (auto& p) { EXPECT_EQ (p.getCurrentProgram(), 0); } },
        { "valid program", [] (auto& x) { x.setAttribute ("program", 3); },
          [] (auto& p) { EXPECT_EQ (p.getCurrentProgram(), 3); } },
        { "other slot value above 1", [&] (auto& x) { other (x, "gain").setAttribute ("v", 1.5); },
          [&] (auto& p) { EXPECT_EQ (otherValue (p, 0), 1.0f); } },
        { "other slot value below 0", [&] (auto& x) { other (x, "trim").setAttribute ("v", -3.0); },
          [&] (auto& p) { EXPECT_EQ (otherValue (p, 1), 0.0f); } },
        { "other slot value not a number", [&] (auto& x) { other (x, "gain").setAttribute ("v", "nan"); },
          [&] (auto& p) { EXPECT_EQ (otherValue (p, 0), test::param (p, "gain").getValue()); } },
        { "other slot value missing", [&] (auto& x) { other (x, "gain").removeAttribute ("v"); },
          [&] (auto& p) { EXPECT_EQ (otherValue (p, 0), test::param (p, "gain").getValue()); } },
        { "missing P children keep the live values", [] (auto& x)
          {
              // With no P left under OTHER, the other slot must take every live value.
              auto* o = x.getChildByName ("COMPARE")->getChildByName ("OTHER");
              o->deleteAllChildElementsWithTagName ("P");
          },
          [] (auto& p) { EXPECT_EQ (p.getOtherSlot().values, p.getHistory().capture().values); } },
        { "parameter value not a number takes the default", [] (auto& x) { x.getChildByAttribute ("id", "gain")->setAttribute ("value", "nan"); },
          [] (auto& p) { EXPECT_EQ (test::param (p, "gain").getValue(), test::param (p, "gain").getDefaultValue()); } },
        { "parameter value beyond the range", [] (auto& x) { x.getChildByAttribute ("id", "trim")->setAttribute ("value", 1.0e9); },
          [] (auto& p) { EXPECT_EQ (test::param (p, "trim").getValue(), 1.0f); } },
        { "parameter value infinite", [] (auto& x) { x.getChildByAttribute ("id", "trim")->setAttribute ("value", "-inf"); },
          [] (auto& p) { EXPECT_EQ (test::param (p, "trim").getValue(), 0.0f); } },
        { "choice beyond its list", [] (auto& x) { x.getChildByAttribute ("id", "mode")->setAttribute ("value", 40); },
          [] (auto& p) { EXPECT_EQ (test::param (p, "mode").getValue(), 1.0f); } },
        { "active slot neither A nor B selects A", [] (auto& x) { x.getChildByName ("COMPARE")->setAttribute ("active", "C"); },
          [] (auto& p) { EXPECT_EQ (p.getEditedSlot(), 0); EXPECT_FALSE (p.getOtherSlot().isEmpty()); } },
        { "B active without another slot", [] (auto& x) { x.getChildByName ("COMPARE")->deleteAllChildElements(); },
          [] (auto& p) { EXPECT_EQ (p.getEditedSlot(), 1); EXPECT_TRUE (p.getOtherSlot().isEmpty()); } },
        { "unknown other slot label changes no label", [&] (auto& x) { x.getChildByName ("COMPARE")->getChildByName ("OTHER")->setAttribute ("preset", "bogus"); },
          [] (auto& p)
          {
              // The good state edits B with A at program 1 in the other slot, so after switching
              // to A the label must still be Punch.
              p.selectCompareSlot (0);
              EXPECT_EQ (p.presetDisplayName(), "Punch");
          } },
        { "a parameter listed twice: the first counts", [] (auto& x)
          {
              // This entry comes after the original gain entry, so the original 0.1 must win, and
              // a save must not carry the duplicate past 7 children.
              auto* again = x.createNewChildElement ("PARAM");
              again->setAttribute ("id", "gain");
              again->setAttribute ("value", 2.0);
          },
          [] (auto& p)
          {
              EXPECT_FLOAT_EQ (test::param (p, "gain").getValue(), 0.1f);
              EXPECT_EQ (test::stateXml (p)->getNumChildElements(), 7);
          } },
        { "another element carrying a parameter's id is dropped", [] (auto& x)
          {
              // A root-level P element, not a PARAM, with gain's id must neither set gain nor
              // survive a save.
              x.createNewChildElement ("P")->setAttribute ("id", "gain");
          },
          [] (auto& p)
          {
              EXPECT_FLOAT_EQ (test::param (p, "gain").getValue(), 0.1f);
              EXPECT_EQ (test::stateXml (p)->getNumChildElements(), 7);
          } },
        { "doubled compare and view children: the first counts, none stay behind", [] (auto& x)
          {
              // addChildElement takes ownership of both elements. These later copies say A is
              // active and tracePre is 7. The earlier B and 1 must win, and a save must hold one
              // COMPARE and one HW_VIEW.
              auto* compare = new juce::XmlElement ("COMPARE");
              compare->setAttribute ("active", "A");
              x.addChildElement (compare);
              auto* view = new juce::XmlElement ("HW_VIEW");
              view->setAttribute ("tracePre", 7);
              x.addChildElement (view);
          },
          [] (auto& p)
          {
              EXPECT_EQ (p.getEditedSlot(), 1);
              EXPECT_EQ (p.getViewProperty ("tracePre", 0), 1);
              const auto xml = test::stateXml (p);
              int compares = 0, views = 0;
              for (auto* child : xml->getChildIterator())
              {
                  compares += child->hasTagName ("COMPARE") ? 1 : 0;
                  views += child->hasTagName ("HW_VIEW") ? 1 : 0;
              }
              EXPECT_EQ (compares, 1);
              EXPECT_EQ (views, 1);
          } },
    };

    const auto good = otherValidState();
    // Parsed once; each case edits its own copy.
    const auto goodXml = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int) good.getSize());
    ASSERT_NE (goodXml, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::XmlElement xml (*goodXml);
        c.edit (xml);

        auto p = makeEditedProcessor();
        // The processor had an undo step before this load; after the load its history must be
        // empty whatever the case changed.
        test::loadState (*p, test::blobFromXml (xml.toString()));
        expectSaneValues (*p, c.name);
        EXPECT_FALSE (p->getHistory().canUndo());
        c.check (*p);
    }
}

TEST (MalformedState, AnAttributeGivenTwiceCountsOnceAndStaysSo)
{
    const auto good = otherValidState();
    auto text = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int) good.getSize())->toString();
    // Guards the replaces below, which would change nothing if the saved text had another form.
    ASSERT_TRUE (text.contains ("<PARAM id=\"trim\" value=\"-12"));
    // Trim's PARAM gets a second id naming gain, and HW_VIEW gets a second tracePre of 0. The
    // first of each must count, so trim keeps 0.5, gain 0.1 and tracePre 1.
    text = text.replace ("<PARAM id=\"trim\" value=\"-12", "<PARAM id=\"trim\" id=\"gain\" value=\"-12")
               .replace ("<HW_VIEW tracePre=\"1\"", "<HW_VIEW tracePre=\"1\" tracePre=\"0\"");

    auto p = test::makeStateProcessor();
    test::loadState (*p, withHeader (text));
    EXPECT_FLOAT_EQ (test::param (*p, "trim").getValue(), 0.5f);
    EXPECT_FLOAT_EQ (test::param (*p, "gain").getValue(), 0.1f);
    EXPECT_EQ (p->getViewProperty ("tracePre", -1), 1);

    auto q = test::makeStateProcessor();
    // Reloading p's save must give the same state, so the duplicates are not written back.
    test::loadState (*q, test::saveState (*p));
    EXPECT_EQ (q->getHistory().capture(), p->getHistory().capture());
    EXPECT_EQ (q->getViewProperty ("tracePre", -1), 1);
}

TEST (MalformedState, MutatedBlobsNeverCrashAndAlwaysLeaveStorableValues)
{
    const auto good = otherValidState();
    const auto text = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int) good.getSize())->toString();
    // Markup characters, digits, number spellings and letters from the state's names, so mutations
    // often stay close to text the reader accepts.
    const auto alphabet = juce::String ("<>/=\"' 0123456789.-eEnaifPROGRAMidvCOMPAREHW_VIEW");
    juce::Random random (23);

    for (int round = 0; round < 300; ++round)
    {
        auto mutated = text;

        // One to four edits per round, since nextInt (4) gives 0..3.
        for (int n = 1 + random.nextInt (4); --n >= 0;)
        {
            const auto at = random.nextInt (mutated.length());
            const auto c = alphabet[random.nextInt (alphabet.length())];
            // Inserts c at position at and drops the next 0 to 2 characters. For example, with at
            // = 10 and nextInt (3) returning 2, c replaces characters 10 and 11.
            mutated = mutated.substring (0, at) + juce::String::charToString (c) + mutated.substring (at + random.nextInt (3));
        }

        const auto where = "round " + std::to_string (round);
        auto p = makeEditedProcessor();
        // The mutated text may load in part, with clamping, or not at all; in every case the
        // values must stay in range.
        test::loadState (*p, withHeader (mutated));
        expectSaneValues (*p, where);

        // Whatever was taken is stored again as it now stands. (A switch may hold an in-between
        // value, as automation can give it; it counts, and is stored, as on or off.)
        const auto saved = test::saveState (*p);
        // A fresh processor loads what p saved and must match p parameter by parameter.
        auto q = test::makeStateProcessor();
        test::loadState (*q, saved);

        for (int i = 0; i < p->getParameters().size(); ++i)
        {
            const auto* a = p->getParameters()[i];
            const auto* b = q->getParameters()[i];

            if (a->isBoolean())
                EXPECT_EQ (a->getValue() >= 0.5f, b->getValue() >= 0.5f) << where << ": " << a->getName (20);
            else
                EXPECT_EQ (a->getValue(), b->getValue()) << where << ": " << a->getName (20);
        }

        // The preset tag, other slot and edited slot survive the round trip, and q's save equals
        // p's, so a second save changes nothing.
        EXPECT_EQ (q->presetTag(), p->presetTag()) << where;
        EXPECT_EQ (q->getOtherSlot(), p->getOtherSlot()) << where;
        EXPECT_EQ (q->getEditedSlot(), p->getEditedSlot()) << where;
        EXPECT_EQ (test::saveState (*q), saved) << where;
    }
}
