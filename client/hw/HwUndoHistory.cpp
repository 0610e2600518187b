/*
 * Keeps the plug-in's own undo and redo lists of whole-setting snapshots. The constructor listens
 * to every parameter, and each gesture begun on the message thread outside apply and outside a
 * batch records a checkpoint: the present state goes onto the undo list and becomes the baseline.
 * Undo and redo first discard the redo list if the present has left the baseline, then push the
 * present onto the opposite list and apply the stored target.
 */
#include "HwUndoHistory.h"

namespace brisko::hw
{

bool Snapshot::operator== (const Snapshot& other) const noexcept
{
    return values == other.values && tag == other.tag;
}

//==============================================================================
UndoHistory::UndoHistory (juce::AudioProcessor& processor, int depth)
    : maxDepth (depth)
{
    for (auto* p : processor.getParameters())
    {
        params.push_back (p);
        p->addListener (this);
    }
}

UndoHistory::~UndoHistory()
{
    for (auto* p : params)
        p->removeListener (this);
}

Snapshot UndoHistory::capture() const
{
    Snapshot s;
    s.values.reserve (params.size());

    for (auto* p : params)
        s.values.push_back (p->getValue());

    if (getTag)
        s.tag = getTag();

    return s;
}

void UndoHistory::checkpoint()
{
    dropStaleFuture();
    auto s = capture();
    auto& past = stacks.past;

    // Equal consecutive states collapse, so repeated gestures that change nothing add no step.
    if (past.empty() || past.back() != s)
    {
        past.push_back (s);

        // Only the oldest entry goes: with maxDepth 50, a 51st push erases index 0.
        if ((int) past.size() > maxDepth)
            past.erase (past.begin());
    }

    stacks.baseline = std::move (s);
}

void UndoHistory::dropStaleFuture()
{
    if (! stacks.future.empty() && capture() != stacks.baseline)
        stacks.future.clear();
}

int UndoHistory::firstDifferentFromNow() const
{
    const auto now = capture();

    // Searching from the newest skips entries equal to now, so undo always changes something: past
    // [A, B, B] with now B returns 0.
    for (auto k = (int) stacks.past.size() - 1; k >= 0; --k)
        if (stacks.past[(size_t) k] != now)
            return k;

    return -1;
}

void UndoHistory::undo()
{
    dropStaleFuture();
    const auto k = firstDifferentFromNow();

    if (k < 0)
        return;

    stacks.future.push_back (capture());
    const auto target = stacks.past[(size_t) k];
    // Everything from k upward goes, including newer entries equal to the present.
    stacks.past.resize ((size_t) k);
    apply (target);
    // The baseline is the applied result, so canRedo holds until the next change.
    stacks.baseline = capture();
}

void UndoHistory::redo()
{
    dropStaleFuture();

    if (stacks.future.empty())
        return;

    stacks.past.push_back (capture());
    const auto target = stacks.future.back();
    stacks.future.pop_back();
    apply (target);
    stacks.baseline = capture();
}

void UndoHistory::apply (const Snapshot& snapshot)
{
    // The gestures below would otherwise take checkpoints of their own.
    const juce::ScopedValueSetter<bool> guard (applying, true);
    const auto count = std::min (params.size(), snapshot.values.size());

    for (size_t i = 0; i < count; ++i)
    {
        auto* p = params[i];
        const auto target = snapshot.values[i];

        if (! (p->getValue() == target))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (target);
            p->endChangeGesture();
        }
    }

    // The tag is restored after the values.
    if (applyTag)
        applyTag (snapshot.tag);
}

void UndoHistory::clear()
{
    stacks = {};
}

void UndoHistory::parameterGestureChanged (int, bool gestureIsStarting)
{
    // The thread is checked first: the other fields belong to the message thread.
    if (gestureIsStarting && juce::MessageManager::existsAndIsCurrentThread() && ! applying && batch == 0)
        checkpoint();
}

} // namespace brisko::hw
