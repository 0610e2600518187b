#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace brisko::hw
{

/** Every parameter's normalised value plus the preset tag, at one moment. */
struct Snapshot
{
    /** Normalised values (0..1) in the processor's getParameters() order, bypass included. */
    std::vector<float> values;

    /** "user:<name>" or "program:<index>"; empty when no tag hook was set. */
    juce::String tag;

    bool isEmpty() const noexcept { return values.empty(); }

    /** Same length, every value equal as a float (a NaN equals nothing) and the same tag. */
    bool operator== (const Snapshot& other) const noexcept;
    bool operator!= (const Snapshot& other) const noexcept { return ! operator== (other); }
};

/** The plug-in's own undo and redo of whole settings, independent of the host's.

    A step is the whole setting just before a change began. Every change gesture begun on
    the message thread takes one automatically; callers that change several parameters at
    once take a checkpoint themselves and raise `batch` around the changes.

    Threads: message thread only, without locks. Gestures begun on other threads are ignored.
*/
class UndoHistory : public juce::AudioProcessorParameter::Listener
{
public:
    /** The undo and redo lists of one compare slot. */
    struct Stacks
    {
        std::vector<Snapshot> past;    ///< undo list, oldest first
        std::vector<Snapshot> future;  ///< redo list, next target last
        Snapshot baseline;             ///< the state after the last checkpoint, undo or redo
    };

    /** Listens to every parameter of the processor; keeps at most maxDepth undo steps. */
    UndoHistory (juce::AudioProcessor& processor, int maxDepth);
    ~UndoHistory() override;

    /** Reads the preset tag stored with every snapshot. */
    std::function<juce::String()> getTag;

    /** Restores a preset tag after the values of a snapshot were set. */
    std::function<void (const juce::String&)> applyTag;

    /** Greater than zero while a caller makes several changes that form one step.
        Message thread only, like the rest of the history.
    */
    int batch = 0;

    /** Raises the batch counter for its lifetime. */
    struct ScopedBatch
    {
        explicit ScopedBatch (UndoHistory& h) noexcept : history (h) { ++history.batch; }
        ~ScopedBatch() { --history.batch; }
        UndoHistory& history;
        JUCE_DECLARE_NON_COPYABLE (ScopedBatch)
    };

    /** The lists of the slot being edited. */
    Stacks stacks;

    /** Most entries a checkpoint keeps in the undo list. */
    int maxDepth;

    //==============================================================================
    /** The present state. */
    Snapshot capture() const;

    /** Records the present state as an undo step, unless it equals the newest one. */
    void checkpoint();

    /** Returns to the newest recorded state that differs from the present. */
    void undo();

    /** Returns to the state the last undo left. */
    void redo();

    /** Index in the undo list of the newest entry that differs from the present, or -1. */
    int firstDifferentFromNow() const;

    /** Discards the redo list once the present has moved away from the baseline. */
    void dropStaleFuture();

    /** Sets the parameters that differ (each inside its own gesture), then the tag. */
    void apply (const Snapshot& snapshot);

    /** Empties both lists and the baseline. */
    void clear();

    /** True when undo would change something. */
    bool canUndo() const { return firstDifferentFromNow() >= 0; }

    /** True when redo would change something. */
    bool canRedo() const { return ! stacks.future.empty() && capture() == stacks.baseline; }

    //==============================================================================
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

private:
    std::vector<juce::AudioProcessorParameter*> params;
    bool applying = false;

    JUCE_DECLARE_NON_COPYABLE (UndoHistory)
};

} // namespace brisko::hw
