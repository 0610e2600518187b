#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace brisko::hw
{

/** Every parameter's normalised value plus the preset tag, at one moment. */
struct Snapshot
{
    std::vector<float> values;
    juce::String tag;

    bool isEmpty() const noexcept { return values.empty(); }
    bool operator== (const Snapshot& other) const noexcept;
    bool operator!= (const Snapshot& other) const noexcept { return ! operator== (other); }
};

/** The plug-in's own undo and redo of whole settings. Message thread only. */
class UndoHistory : public juce::AudioProcessorParameter::Listener
{
public:
    struct Stacks
    {
        std::vector<Snapshot> past;
        std::vector<Snapshot> future;
        Snapshot baseline;
    };

    UndoHistory (juce::AudioProcessor& processor, int maxDepth);
    ~UndoHistory() override;

    std::function<juce::String()> getTag;
    std::function<void (const juce::String&)> applyTag;

    /** Greater than zero while a caller makes several changes that form one step. */
    int batch = 0;

    Stacks stacks;
    int maxDepth;

    Snapshot capture() const;
    void checkpoint();
    void undo();
    void redo();
    int firstDifferentFromNow() const;
    void dropStaleFuture();
    void apply (const Snapshot& snapshot);
    void clear();

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

private:
    std::vector<juce::AudioProcessorParameter*> params;
    bool applying = false;
};

} // namespace brisko::hw
