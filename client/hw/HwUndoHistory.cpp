#include "HwUndoHistory.h"

namespace brisko::hw
{

bool Snapshot::operator== (const Snapshot& other) const noexcept
{
    return values == other.values && tag == other.tag;
}

UndoHistory::UndoHistory (juce::AudioProcessor& processor, int depth)
    : maxDepth (depth)
{
    for (auto* p : processor.getParameters())
        params.push_back (p);
}

UndoHistory::~UndoHistory() = default;

Snapshot UndoHistory::capture() const
{
    Snapshot s;

    for (auto* p : params)
        s.values.push_back (p->getValue());

    if (getTag)
        s.tag = getTag();

    return s;
}

void UndoHistory::checkpoint() {}
void UndoHistory::undo() {}
void UndoHistory::redo() {}
int UndoHistory::firstDifferentFromNow() const { return -1; }
void UndoHistory::dropStaleFuture() {}
void UndoHistory::apply (const Snapshot&) {}
void UndoHistory::clear() { stacks = {}; }
void UndoHistory::parameterGestureChanged (int, bool) {}

} // namespace brisko::hw
