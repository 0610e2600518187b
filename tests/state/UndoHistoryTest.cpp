/*
 * Exercises the processor's undo history: which parameter changes become steps, how undo and redo
 * move between recorded snapshots, and how the lists stay limited and consistent. Most cases are
 * scripts run by runScript on a fresh processor, one parameterised test per scenario. Direct tests
 * cover the depth limit, changes that must not be recorded (batches, other threads, apply itself),
 * apply with snapshots of the wrong length, exact snapshot comparison, and removal of listeners
 * when a history is destroyed.
 */
#include "StateTestUnit.h"

#include <gtest/gtest.h>

#include <thread>

using namespace brisko;
using test::drag;

namespace
{
/** Runs a scenario written as "verb args; verb args; ...":
      drag <id> <v>      a change gesture moving a parameter (normalised value)
      auto <id> <v>      a change without a gesture (automation, MIDI)
      program <i>        setCurrentProgram
      undo, redo, reset
      expect <id> <v>    the parameter's normalised value
      label <text>       presetDisplayName()
      canUndo <0|1>, canRedo <0|1>, past <n>, future <n>
    and reports the first failed expectation with its position in the script.
*/
void runScript (hw::Processor& p, const juce::String& script)
{
    // Steps split on ';' and then on spaces, so ids and numbers must be single words; position
    // counts steps from 1 for the failure message.
    auto& history = p.getHistory();
    int position = 0;

    for (auto step : juce::StringArray::fromTokens (script, ";", {}))
    {
        ++position;
        step = step.trim();
        const auto words = juce::StringArray::fromTokens (step, " ", {});
        const auto& verb = words[0];
        const auto where = "step " + std::to_string (position) + " (" + step.toStdString() + ")";

        // label compares against all the text after the verb, so labels may contain spaces, and an
        // unknown verb fails the test so a typo in a script cannot pass silently.
        if (verb == "drag")
            drag (p, words[1], words[2].getFloatValue());
        else if (verb == "auto")
            test::automate (p, words[1], words[2].getFloatValue());
        else if (verb == "program")
            p.setCurrentProgram (words[1].getIntValue());
        else if (verb == "undo")
            history.undo();
        else if (verb == "redo")
            history.redo();
        else if (verb == "reset")
            p.resetToDefaults();
        else if (verb == "expect")
            EXPECT_FLOAT_EQ (test::param (p, words[1]).getValue(), words[2].getFloatValue()) << where;
        else if (verb == "label")
            EXPECT_EQ (p.presetDisplayName(), step.fromFirstOccurrenceOf (" ", false, false)) << where;
        else if (verb == "canUndo")
            EXPECT_EQ (history.canUndo(), words[1] == "1") << where;
        else if (verb == "canRedo")
            EXPECT_EQ (history.canRedo(), words[1] == "1") << where;
        else if (verb == "past")
            EXPECT_EQ ((int) history.stacks.past.size(), words[1].getIntValue()) << where;
        else if (verb == "future")
            EXPECT_EQ ((int) history.stacks.future.size(), words[1].getIntValue()) << where;
        else
            FAIL() << "unknown " << where;
    }
}

// One named script; the name becomes the test's suffix.
struct Scenario
{
    const char* name;
    const char* script;
};

// gain: 0..2, default 1 (normalised 0.5); trim: default normalised 1; mode: 3 choices; power: on.
const Scenario scenarios[] {
    { "a fresh history can neither undo nor redo",
      "canUndo 0; canRedo 0; undo; redo; expect gain 0.5; past 0; future 0" },

    { "there and back again: each undo and redo lands on a recorded setting",
      "drag gain 0.8; drag gain 0.5; past 2;"
      "undo; expect gain 0.8; undo; expect gain 0.5; canUndo 0;"
      "redo; expect gain 0.8; redo; expect gain 0.5; canRedo 0" },

    { "a gesture that changes nothing adds no second entry",
      "drag gain 0.5; drag gain 0.5; past 1; canUndo 0; undo; past 1; future 0" },

    { "undo skips and drops entries equal to the present",
      "drag gain 0.7; drag gain 0.7; drag gain 0.7; past 2; undo; expect gain 0.5; past 0; canRedo 1" },

    { "automation after an undo makes redo stale at once and drops it at the next step",
      "drag gain 0.8; undo; canRedo 1; auto gain 0.3; canRedo 0; future 1;"
      "redo; expect gain 0.3; future 0" },

    { "automation is not recorded, but undo returns to the setting before the last gesture",
      "auto gain 0.9; past 0; canUndo 0; drag trim 0.25; auto gain 0.1;"
      "undo; expect gain 0.9; expect trim 1" },

    { "a new gesture after an undo discards the redo list",
      "drag gain 0.8; drag gain 0.2; undo; canRedo 1; drag mode 1; canRedo 0;"
      "redo; expect mode 1; expect gain 0.8; future 0" },

    { "undo with nothing that differs keeps a still valid redo list",
      "drag gain 0.8; undo; undo; future 1; canRedo 1; redo; expect gain 0.8" },

    { "bypass is part of every step",
      "drag bypass 1; drag gain 0.8; undo; expect bypass 1; undo; expect bypass 0; expect gain 0.5;"
      "redo; redo; expect bypass 1; expect gain 0.8" },

    { "a program change is one step however many parameters it moves",
      "program 2; expect gain 0.25; expect power 0; past 1; undo; expect gain 0.5; expect trim 1; expect power 1; canUndo 0" },

    { "undoing a program change restores the earlier label with the values",
      "program 2; label Air; program 1; label Punch; undo; label Air; expect gain 0.25; undo; label Init; redo; redo; label Punch" },

    { "choosing the current program again adds no step",
      "program 0; past 1; canUndo 0; program 0; past 1; program 3; program 0; past 2; undo; label Soft; undo; label Init" },

    { "reset to defaults is one undoable step",
      "drag gain 0.9; drag mode 1; reset; expect gain 0.5; expect mode 0; undo; expect gain 0.9; expect mode 1" },

    { "redo after a program change brings the program back",
      "program 4; undo; label Init; redo; label Room; expect mode 1" },
};

class UndoScenario : public ::testing::TestWithParam<Scenario> {};
} // namespace

TEST_P (UndoScenario, Runs)
{
    auto p = test::makeStateProcessor();
    // Each scenario starts from a fresh processor, so a script can assume program 0 and every
    // parameter at its default.
    runScript (*p, GetParam().script);
}

INSTANTIATE_TEST_SUITE_P (UndoHistory, UndoScenario, ::testing::ValuesIn (scenarios),
                          [] (const ::testing::TestParamInfo<Scenario>& scenario)
                          {
                              // googletest accepts only letters, digits and underscores in
                              // parameter names, so other characters such as ':' are stripped and
                              // spaces become underscores.
                              auto name = juce::String (scenario.param.name).retainCharacters (
                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return name.replaceCharacter (' ', '_').toStdString();
                          });

TEST (UndoHistory, KeepsAtMostItsDepthAndDropsTheOldest)
{
    auto p = test::makeStateProcessor();
    auto& history = p->getHistory();
    ASSERT_EQ (history.maxDepth, 128);

    // 130 gestures, each recording the value before it: 0/200, 1/200, ... 129/200.
    test::automate (*p, "gain", 0.0f);

    for (int i = 1; i <= 130; ++i)
        drag (*p, "gain", (float) i / 200.0f);

    // Of the 130 entries, the two oldest (0/200 and 1/200) are dropped, which leaves 2/200 at the
    // front.
    ASSERT_EQ (history.stacks.past.size(), 128u);
    EXPECT_FLOAT_EQ (history.stacks.past.front().values[0], 2.0f / 200.0f);

    // Undos past the oldest entry do nothing: 128 of them reach 2/200 and move all 128 entries
    // onto the future list.
    for (int i = 0; i < 200; ++i)
        history.undo();

    EXPECT_FLOAT_EQ (test::param (*p, "gain").getValue(), 2.0f / 200.0f);
    EXPECT_EQ (history.stacks.future.size(), 128u);
}

TEST (UndoHistory, GesturesFromApplyBatchesOrOtherThreadsAreNotSteps)
{
    auto p = test::makeStateProcessor();
    auto& history = p->getHistory();

    {
        // Gestures made while the ScopedBatch lives are not recorded.
        const hw::UndoHistory::ScopedBatch batch (history);
        drag (*p, "gain", 0.9f);
        drag (*p, "mode", 1.0f);
    }

    EXPECT_TRUE (history.stacks.past.empty());

    // A gesture from another thread is not recorded either; join makes sure it has finished before
    // the check.
    std::thread ([&] { drag (*p, "gain", 0.1f); }).join();
    EXPECT_TRUE (history.stacks.past.empty());

    // apply() moves three parameters inside gestures and records none of them.
    auto target = history.capture();
    // Indices 0, 1 and 2 are gain, trim and mode, in parameter order.
    target.values[0] = 0.3f;
    target.values[1] = 0.25f;
    target.values[2] = 1.0f;
    history.apply (target);
    EXPECT_TRUE (history.stacks.past.empty());
    EXPECT_EQ (history.capture(), target);
}

TEST (UndoHistory, ApplyTouchesOnlyWhatDiffersAndToleratesOtherLengths)
{
    auto p = test::makeStateProcessor();
    auto& history = p->getHistory();

    // Records the index of each parameter whose gesture starts, showing which parameters apply
    // touched.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int index, bool starting) override
        {
            if (starting)
                started.push_back (index);
        }
        std::vector<int> started;
    } counter;

    for (auto* a : p->getParameters())
        a->addListener (&counter);

    auto target = history.capture();
    target.values[1] = 0.5f;
    target.values.resize (3);                           // shorter: the rest keep their values
    history.apply (target);
    // Only trim (index 1) differed, so only trim got a gesture.
    EXPECT_EQ (counter.started, std::vector<int> { 1 });

    auto longer = history.capture();
    longer.values[0] = 0.25f;
    longer.values.push_back (0.7f);                     // longer: the extra value is ignored
    history.apply (longer);
    // This time only gain (index 0) differs from the present, so exactly one more gesture starts.
    EXPECT_EQ (counter.started, (std::vector<int> { 1, 0 }));
    EXPECT_FLOAT_EQ (test::param (*p, "gain").getValue(), 0.25f);

    for (auto* a : p->getParameters())
        a->removeListener (&counter);
}

TEST (UndoHistory, SnapshotsCompareExactlyAndNaNEqualsNothing)
{
    const hw::Snapshot a { { 0.5f, 0.25f }, "program:0" };
    auto b = a;
    EXPECT_EQ (a, b);

    b.tag = "user:x";
    EXPECT_NE (a, b);

    b = a;
    // nextafter gives the next float above 0.25, so the test shows equality is exact, with no
    // tolerance.
    b.values[1] = std::nextafter (0.25f, 1.0f);
    EXPECT_NE (a, b);

    b = a;
    b.values.pop_back();
    EXPECT_NE (a, b);

    const hw::Snapshot n { { std::numeric_limits<float>::quiet_NaN() }, {} };
    // NaN never compares equal under float ==, so a snapshot holding one differs even from itself.
    EXPECT_NE (n, n);
    EXPECT_TRUE (hw::Snapshot().isEmpty());
}

TEST (UndoHistory, StopsListeningWhenDestroyed)
{
    auto p = test::makeStateProcessor();
    auto& gain = test::param (*p, "gain");

    {
        // A second history with depth 4 on the same processor listens to the same parameters and
        // records this drag.
        hw::UndoHistory extra (*p, 4);
        drag (*p, "gain", 0.2f);
        EXPECT_EQ (extra.stacks.past.size(), 1u);
    }

    // A dangling listener would be called here.
    drag (*p, "gain", 0.3f);
    EXPECT_FLOAT_EQ (gain.getValue(), 0.3f);
}
