/*
 * Gives the unit an A/B compare: the edited slot lives in the parameters themselves, while the
 * other is a Snapshot kept with its own undo stacks. Switching stores the live values, swaps the
 * undo stacks and applies the stored slot in one batch. writeCompare and readCompare turn the
 * stored slot into a "COMPARE" tree and back, pairing values with parameters by their position in
 * getParameters(). otherSlot and editedSlot change only under stateLock, which is released before
 * any parameter moves.
 */
#include "HwProcessor.h"

#include <cmath>

namespace brisko::hw
{

namespace
{
/** Bypass is a monitoring switch, not part of a setting: it keeps its live value. */
void keepBypass (Snapshot& target, const Snapshot& live, int bypass)
{
    // A bypass index of -1, or one outside either snapshot, leaves target unchanged.
    if (bypass >= 0 && bypass < (int) target.values.size() && bypass < (int) live.values.size())
        target.values[(size_t) bypass] = live.values[(size_t) bypass];
}
} // namespace

void Processor::selectCompareSlot (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    {
        const juce::ScopedLock lock (stateLock);

        if (slot == editedSlot)
            return;
    }

    const auto live = history.capture();
    Snapshot target;

    {
        const juce::ScopedLock lock (stateLock);
        // The first switch starts the other slot as a copy of the edited one.
        target = otherSlot.isEmpty() ? live : otherSlot;
        otherSlot = live;
        editedSlot = slot;
    }

    keepBypass (target, live, bypassIndex());
    // Undo lists travel with their slot, so after the switch undo walks the target slot's own
    // past.
    std::swap (history.stacks, otherStacks);

    const UndoHistory::ScopedBatch batch (history);
    history.apply (target);
}

void Processor::copyAToB()
{
    int slot;

    {
        const juce::ScopedLock lock (stateLock);
        slot = editedSlot;
    }

    const auto live = history.capture();

    // Editing A: B is replaced quietly, no parameter moves, and B's undo lists restart from the
    // copied A.
    if (slot == 0)
    {
        Snapshot previous;

        {
            const juce::ScopedLock lock (stateLock);
            previous = std::exchange (otherSlot, live);
        }

        // The overwritten B stays reachable through B's own undo list.
        if (! previous.isEmpty() && previous != live)
        {
            otherStacks.past.push_back (std::move (previous));

            if ((int) otherStacks.past.size() > history.maxDepth)
                otherStacks.past.erase (otherStacks.past.begin());
        }

        otherStacks.future.clear();
        otherStacks.baseline = live;
        return;
    }

    // Editing B: the stored slot is A. Before any switch or copy it is empty, and there is nothing
    // to copy.
    auto a = getOtherSlot();

    if (a.isEmpty())
        return;

    keepBypass (a, live, bypassIndex());

    // Bypass was matched above, so a copy that differs only in bypass records no undo step.
    if (a == live)
        return;

    history.checkpoint();
    const UndoHistory::ScopedBatch batch (history);
    history.apply (a);
}

int Processor::getEditedSlot() const
{
    const juce::ScopedLock lock (stateLock);
    return editedSlot;
}

Snapshot Processor::getOtherSlot() const
{
    const juce::ScopedLock lock (stateLock);
    return otherSlot;
}

juce::ValueTree Processor::writeCompare() const
{
    const juce::ScopedLock lock (stateLock);
    juce::ValueTree compare ("COMPARE");
    // The active slot is written even when there is no stored slot, so a restore keeps which slot
    // was being edited.
    compare.setProperty ("active", editedSlot == 1 ? "B" : "A", nullptr);

    if (otherSlot.isEmpty())
        return compare;

    juce::ValueTree other ("OTHER");
    other.setProperty ("preset", otherSlot.tag, nullptr);

    const auto& params = getParameters();
    // Values pair with parameters by position. Parameters without an ID are skipped, because a
    // restore could not find them again.
    const auto count = std::min (params.size(), (int) otherSlot.values.size());

    for (int i = 0; i < count; ++i)
    {
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (params[i]))
        {
            juce::ValueTree p ("P");
            p.setProperty ("id", withId->paramID, nullptr);
            p.setProperty ("v", (double) otherSlot.values[(size_t) i], nullptr);
            other.appendChild (p, nullptr);
        }
    }

    compare.appendChild (other, nullptr);
    return compare;
}

Snapshot Processor::snapshotFromCompare (const juce::ValueTree& compare) const
{
    Snapshot snapshot;
    const auto other = compare.getChildWithName ("OTHER");

    if (! other.isValid())
        return snapshot;

    snapshot.tag = other.getProperty ("preset").toString();

    // Every parameter gets an entry, in getParameters() order, starting at its current value, so
    // IDs the tree does not list keep what they have.
    for (auto* param : getParameters())
    {
        auto value = param->getValue();

        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (param))
        {
            for (const auto& p : other)
            {
                if (! p.hasType ("P") || p.getProperty ("id").toString() != withId->paramID)
                    continue;

                // The first P with this ID decides. A missing or NaN v keeps the current value;
                // any other value is clamped, so 1.3 becomes 1.
                if (p.hasProperty ("v"))
                    if (const auto v = (double) p.getProperty ("v"); ! std::isnan (v))
                        value = (float) juce::jlimit (0.0, 1.0, v);

                break;
            }
        }

        snapshot.values.push_back (value);
    }

    return snapshot;
}

void Processor::readCompare (const juce::ValueTree& tree)
{
    // Built before the lock is taken, because it reads live parameter values. Any "active" other
    // than "B", a missing one included, means A.
    auto snapshot = snapshotFromCompare (tree);
    const auto active = tree.getProperty ("active").toString() == "B" ? 1 : 0;

    const juce::ScopedLock lock (stateLock);
    otherSlot = std::move (snapshot);
    editedSlot = active;
}

} // namespace brisko::hw
