// Hosts save, restore and switch programs from their own threads while the editor, MIDI learn
// and the undo history go on using the same state on the message thread. These tests drive both
// at once; tools/tsan/run.sh runs them under ThreadSanitizer.

#include "StateTestUnit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace brisko;
using test::drag;

namespace
{
constexpr int slotA = 0, slotB = 1;

/** Teaches a controller to a parameter the way a user does, with MIDI learn's own steps. */
void teach (hw::Processor& p, const char* paramId, int channel, int number)
{
    auto& learn = p.getMidiLearn();
    learn.armFor (paramId);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, 10), 0);
    learn.processMidi (midi);
    learn.timerCallback();
}

/** A processor editing B, with a program, a preset label, view properties and two mappings. */
std::unique_ptr<hw::Processor> makeRich (float gain, int program, const char* label, int view)
{
    auto p = test::makeStateProcessor();
    p->getMidiLearn().stopTimer();
    p->setCurrentProgram (program);
    drag (*p, "trim", 0.3f);
    p->selectCompareSlot (slotB);
    drag (*p, "gain", gain);
    p->setUserPresetName (label);
    p->setViewProperty ("displayOpen", view);
    teach (*p, "gain", 3, 74);
    teach (*p, "trim", 1, view);
    return p;
}

/** Runs f on a thread of its own, as a host's worker would, and waits for it. */
template <typename F>
void onHostThread (F&& f)
{
    std::thread host (std::forward<F> (f));
    host.join();
}
} // namespace

//==============================================================================
TEST (HostThreadState, SaveRightAfterARestoreOnTheHostThreadWritesWhatWasRestored)
{
    const auto source = makeRich (0.8f, 2, "Restored", 7);
    const auto blob = test::saveState (*source);

    auto p = makeRich (0.1f, 4, "Before", 1);
    juce::MemoryBlock saved;

    onHostThread ([&]
    {
        p->setStateInformation (blob.getData(), (int) blob.getSize());
        p->getStateInformation (saved);
    });

    EXPECT_EQ (saved, blob);
    EXPECT_EQ (p->getEditedSlot(), slotB);
    EXPECT_EQ (p->getUserPresetName(), "Restored");
    EXPECT_EQ (p->getViewProperty ("displayOpen", 0), 7);

    // MIDI learn's list belongs to the message thread: a learn finished there before it caught
    // up with the restore must not write over the restored mappings.
    teach (*p, "mode", 9, 9);
    EXPECT_EQ (test::saveState (*p), blob);

    p->finishPendingRestore();
    const auto& mappings = p->getMidiLearn().mappings;
    ASSERT_EQ (mappings.size(), 2u);
    EXPECT_EQ (mappings[0].cc, 74);
    EXPECT_EQ (mappings[1].param, "trim");
    EXPECT_FALSE (p->getHistory().canUndo());
    EXPECT_EQ (test::saveState (*p), blob);

    // Once caught up, learning works as before.
    teach (*p, "mode", 9, 9);
    EXPECT_EQ (mappings.size(), 3u);
    EXPECT_NE (test::saveState (*p), blob);
}

TEST (HostThreadState, RestoreOnTheHostThreadClearsTheUndoListsOnTheMessageThread)
{
    const auto blob = test::saveState (*makeRich (0.8f, 2, "Restored", 7));
    auto p = makeRich (0.1f, 4, "Before", 1);
    ASSERT_TRUE (p->getHistory().canUndo());

    onHostThread ([&] { p->setStateInformation (blob.getData(), (int) blob.getSize()); });

    // Queued for the message thread, which runs it from its loop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (p->getHistory().canUndo());
    p->selectCompareSlot (slotA);
    EXPECT_FALSE (p->getHistory().canUndo());
}

TEST (HostThreadState, StateCallsOnAHostThreadRaceNothingOnTheMessageThread)
{
    const juce::MemoryBlock blobs[] { test::saveState (*makeRich (0.8f, 2, "One", 7)),
                                      test::saveState (*makeRich (0.2f, 3, "Two", 5)) };
    auto p = makeRich (0.1f, 4, "Before", 1);
    std::atomic<bool> hostDone { false };

    std::thread host ([&]
    {
        juce::MemoryBlock saved;

        for (int i = 0; i < 300; ++i)
        {
            const auto& blob = blobs[i % 2];
            p->setStateInformation (blob.getData(), (int) blob.getSize());
            p->getStateInformation (saved);
            p->setCurrentProgram (i % 5);
            juce::ignoreUnused (p->getCurrentProgram(), p->presetDisplayName());
        }

        hostDone = true;
    });

    auto& learn = p->getMidiLearn();

    for (int i = 0; ! hostDone; ++i)
    {
        drag (*p, i % 2 == 0 ? "gain" : "trim", (float) (i % 10) / 10.0f);
        teach (*p, i % 3 == 0 ? "gain" : "mode", 1 + i % 16, i % 128);
        learn.removeMapping ("mode");
        p->setViewProperty ("displayOpen", i % 4);
        juce::ignoreUnused (p->getViewProperty ("displayOpen", 0), p->presetDisplayName());

        if (i % 5 == 0)
            p->getHistory().undo();

        if (i % 7 == 0)
            p->selectCompareSlot (i % 2);

        learn.timerCallback();
        p->finishPendingRestore();
    }

    host.join();
    p->finishPendingRestore();

    // Nothing the host thread did left undo switched off.
    EXPECT_EQ (p->getHistory().batch, 0);
    drag (*p, "gain", 0.55f);
    EXPECT_TRUE (p->getHistory().canUndo());

    // And the state is whole: what it saves restores to the same.
    const auto saved = test::saveState (*p);
    auto q = test::makeStateProcessor();
    test::loadState (*q, saved);
    EXPECT_EQ (test::saveState (*q), saved);
}
