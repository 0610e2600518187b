/*
 * Tests A/B compare: selectCompareSlot swaps the live state with the stored other slot, and
 * copyAToB copies A's state over B. Each test drags parameters or sets programs and labels,
 * captures the history's state, switches slots, and then checks values, labels, the other slot and
 * what undo and redo reach. Each slot keeps its own undo history, while bypass stays with the live
 * processor across switches and copies.
 */
#include "StateTestUnit.h"

#include <Unit.h>

#include <AudioCompare.h>
#include <gtest/gtest.h>

using brisko::test::sameSamples;

using namespace brisko;
using test::drag;

namespace
{
// These are the slot indices that selectCompareSlot takes and getEditedSlot returns; a fresh
// processor edits slotA.
constexpr int slotA = 0, slotB = 1;

float valueOf (hw::Processor& p, const char* id)
{
    return test::param (p, id).getValue();
}

// Runs 8192 stereo samples of seeded noise in -0.5..0.5 through the processor in place, as 16
// blocks of 512. Seed 7 gives every call the same input, so equal outputs mean equal processing.
juce::AudioBuffer<float> render (hw::Processor& p)
{
    juce::AudioBuffer<float> buffer (2, 8192);
    juce::Random random (7);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);

    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;

    for (int pos = 0; pos < buffer.getNumSamples(); pos += 512)
    {
        // This constructor refers to buffer's channels from pos on instead of copying them, so
        // processBlock writes straight into buffer.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, pos, 512);
        p.processBlock (block, midi);
    }

    return buffer;
}

} // namespace

TEST (Compare, FirstSwitchToBCopiesAAndSoundsTheSame)
{
    const auto setUp = [] (hw::Processor& p)
    {
        drag (p, "band650", 1.0f);
        drag (p, "airBand", 0.6f);
        drag (p, "levelTrim", 0.9f);
    };

    // Processor a never switches, so its output is how A sounds; p must sound the same after its
    // first switch to B.
    hw::Processor a (hwvelmeq::makeUnit());
    setUp (a);

    hw::Processor p (hwvelmeq::makeUnit());
    setUp (p);
    const auto settingA = p.getHistory().capture();
    p.selectCompareSlot (slotB);

    EXPECT_EQ (p.getEditedSlot(), slotB);
    EXPECT_EQ (p.getHistory().capture(), settingA);
    EXPECT_EQ (p.getOtherSlot(), settingA);
    EXPECT_TRUE (sameSamples (render (p), render (a)));
}

TEST (Compare, EachSlotKeepsItsValuesAndLabel)
{
    auto p = test::makeStateProcessor();
    p->setCurrentProgram (1);
    // The other slot stays empty until the first switch.
    EXPECT_TRUE (p->getOtherSlot().isEmpty());

    p->selectCompareSlot (slotB);
    p->setCurrentProgram (2);
    p->setUserPresetName ("B side");
    drag (*p, "mode", 1.0f);
    const auto b = p->getHistory().capture();

    // Back on A, program 1's values and the label Punch return, and B, with its label, now sits in
    // the other slot.
    p->selectCompareSlot (slotA);
    EXPECT_FLOAT_EQ (valueOf (*p, "gain"), 0.75f);
    EXPECT_FLOAT_EQ (valueOf (*p, "mode"), 0.5f);
    EXPECT_EQ (p->presetDisplayName(), "Punch");
    EXPECT_EQ (p->getOtherSlot(), b);

    p->selectCompareSlot (slotB);
    EXPECT_EQ (p->getHistory().capture(), b);
    EXPECT_EQ (p->presetDisplayName(), "B side");
}

TEST (Compare, SelectingTheEditedOrAnUnknownSlotDoesNothing)
{
    auto p = test::makeStateProcessor();
    drag (*p, "gain", 0.9f);

    // Selecting the slot already being edited, or any index other than 0 or 1, must leave the
    // edited slot, the empty other slot and the drag's undo step unchanged.
    for (const int slot : { slotA, -1, 2, 99 })
    {
        p->selectCompareSlot (slot);
        EXPECT_EQ (p->getEditedSlot(), slotA) << slot;
        EXPECT_TRUE (p->getOtherSlot().isEmpty()) << slot;
        EXPECT_TRUE (p->getHistory().canUndo()) << slot;
    }
}

TEST (Compare, SwitchingNeverChangesBypass)
{
    auto p = test::makeStateProcessor();
    p->selectCompareSlot (slotB);
    drag (*p, "gain", 0.1f);

    // Bypass set on B survives the switch to A, whose gain is back at 0.5; bypass cleared on A
    // stays cleared on B.
    drag (*p, "bypass", 1.0f);
    p->selectCompareSlot (slotA);
    EXPECT_EQ (valueOf (*p, "bypass"), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, "gain"), 0.5f);

    drag (*p, "bypass", 0.0f);
    p->selectCompareSlot (slotB);
    EXPECT_EQ (valueOf (*p, "bypass"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, "gain"), 0.1f);
}

TEST (Compare, EachSlotHasItsOwnUndoHistory)
{
    auto p = test::makeStateProcessor();
    auto& history = p->getHistory();
    drag (*p, "gain", 0.8f);
    drag (*p, "gain", 0.9f);

    p->selectCompareSlot (slotB);   // the switch itself is no step
    EXPECT_FALSE (history.canUndo());

    drag (*p, "trim", 0.25f);
    EXPECT_TRUE (history.canUndo());

    p->selectCompareSlot (slotA);
    // Undo here uses only A's history: gain goes back from 0.9 to 0.8, trim stays at 1.0, and B's
    // drag leaves no trace.
    history.undo();
    EXPECT_FLOAT_EQ (valueOf (*p, "gain"), 0.8f);
    EXPECT_FLOAT_EQ (valueOf (*p, "trim"), 1.0f);
    EXPECT_TRUE (history.canRedo());

    p->selectCompareSlot (slotB);
    EXPECT_FLOAT_EQ (valueOf (*p, "trim"), 0.25f);
    history.undo();
    EXPECT_FLOAT_EQ (valueOf (*p, "trim"), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, "gain"), 0.9f);   // B started as A was at the switch
    EXPECT_FALSE (history.canUndo());
}

TEST (Compare, CopyWhileEditingAKeepsTheOldBUndoable)
{
    auto p = test::makeStateProcessor();
    p->selectCompareSlot (slotB);
    drag (*p, "gain", 0.1f);
    p->selectCompareSlot (slotA);
    drag (*p, "gain", 0.9f);

    // B already holds its own drag, so copying while on A records the replaced B as a step in B's
    // history, which is reached once B is edited.
    p->copyAToB();

    const auto a = p->getHistory().capture();
    EXPECT_EQ (p->getOtherSlot(), a);
    EXPECT_EQ (p->getEditedSlot(), slotA);
    EXPECT_FLOAT_EQ (valueOf (*p, "gain"), 0.9f);   // A untouched

    p->selectCompareSlot (slotB);
    EXPECT_EQ (p->getHistory().capture(), a);
    EXPECT_FALSE (p->getHistory().canRedo());

    p->getHistory().undo();
    EXPECT_FLOAT_EQ (valueOf (*p, "gain"), 0.1f);   // the B that the copy replaced
    p->getHistory().undo();
    EXPECT_FLOAT_EQ (valueOf (*p, "gain"), 0.5f);   // B before its own drag
}

TEST (Compare, CopyWhileEditingATrimsBsHistoryToItsDepth)
{
    auto p = test::makeStateProcessor();
    p->selectCompareSlot (slotB);

    // Gives B 128 steps, with gain going from 1/300 to 128/300. The copy adds one more step, so at
    // 128 entries the oldest one, the state before the first drag, falls off.
    for (int i = 1; i <= 128; ++i)
        drag (*p, "gain", (float) i / 300.0f);

    p->selectCompareSlot (slotA);
    drag (*p, "gain", 0.75f);
    p->copyAToB();

    p->selectCompareSlot (slotB);
    const auto& past = p->getHistory().stacks.past;
    ASSERT_EQ (past.size(), 128u);
    EXPECT_FLOAT_EQ (past.back().values[0], 128.0f / 300.0f);   // the replaced B
    EXPECT_FLOAT_EQ (past.front().values[0], 1.0f / 300.0f);    // the default before the first drag dropped
}

TEST (Compare, CopyWithAnEmptyOrEqualBAddsNoStep)
{
    auto p = test::makeStateProcessor();
    drag (*p, "gain", 0.9f);
    // The first copy meets an empty other slot and the second meets one equal to A, so neither
    // gives B an undo step.
    p->copyAToB();
    p->copyAToB();

    p->selectCompareSlot (slotB);
    EXPECT_FALSE (p->getHistory().canUndo());

    p->copyAToB();   // editing B, which already equals A
    EXPECT_FALSE (p->getHistory().canUndo());
}

TEST (Compare, CopyWhileEditingBIsOneUndoStepOfB)
{
    auto p = test::makeStateProcessor();
    p->setCurrentProgram (1);
    p->selectCompareSlot (slotB);
    p->setCurrentProgram (2);
    drag (*p, "bypass", 1.0f);
    const auto b = p->getHistory().capture();

    // While on B, the copy loads A's values and label as a single undoable step of B, but leaves
    // bypass as B had it.
    p->copyAToB();

    EXPECT_EQ (p->getEditedSlot(), slotB);
    EXPECT_FLOAT_EQ (valueOf (*p, "gain"), 0.75f);
    EXPECT_EQ (p->presetDisplayName(), "Punch");
    EXPECT_EQ (valueOf (*p, "bypass"), 1.0f);   // bypass stays live

    p->getHistory().undo();
    EXPECT_EQ (p->getHistory().capture(), b);
    p->getHistory().redo();
    EXPECT_FLOAT_EQ (valueOf (*p, "gain"), 0.75f);
}
