#pragma once

#include "HwMidiLearn.h"
#include "HwParameterLayout.h"
#include "HwTaps.h"
#include "HwUndoHistory.h"
#include "HwUnitSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brisko::hw
{

/** The plug-in's audio processor, built from one unit description.

    Threads: processBlock runs on the host's audio thread and takes no lock and allocates
    nothing. Construction, preparation, programs, compare, undo and the latency timer run
    on the message thread. The host may call the state and program functions from any
    thread: everything a save reads besides the parameter values sits behind one short lock,
    and what belongs to the message thread after a restore (undo lists, MIDI learn's list and
    glides) is finished there.
*/
class Processor : public juce::AudioProcessor
{
public:
    explicit Processor (UnitSpec unitSpec);
    ~Processor() override;

    //==============================================================================
    const juce::String getName() const override;
    juce::StringArray getAlternateDisplayNames() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Sets every unit parameter to the preset's value or its default, each in its own gesture. */
    void applyPreset (const Preset& preset);

    /** Steps through the programs in display order (PREV and NEXT); one undo step. */
    void stepPreset (int delta);

    /** The user preset name, or the current program's name after its category. */
    juce::String presetDisplayName() const;

    /** Every unit parameter to its default, program 0, no user preset; one undo step. */
    void resetToDefaults();

    /** "user:" + the user preset name, or "program:" + the program index. */
    juce::String presetTag() const;

    /** Restores the preset label from a tag; parameter values are the caller's business. */
    void applyPresetTag (const juce::String& tag);

    /** Program indices in display order: uncategorised first, then by category. */
    const std::vector<int>& getProgramOrder() const noexcept { return programOrder; }

    //==============================================================================
    /** The parameter tree's state with "program", without MIDI mappings, for a preset file. */
    std::unique_ptr<juce::XmlElement> userPresetXml();

    /** Takes the values of a preset document as one undo step and names the setting after it.
        Returns false, changing nothing, when the root is not this unit's state type.
    */
    bool loadUserPresetState (const juce::XmlElement& xml, const juce::String& name);

    //==============================================================================
    /** A view property (an integer the editor remembers per instance), or defaultValue. */
    int getViewProperty (const juce::String& id, int defaultValue) const;

    /** Stores a view property and marks the host's project as changed; no undo step. */
    void setViewProperty (const juce::String& id, int value);

    //==============================================================================
    /** Switches the edited compare slot (0 = A, 1 = B); each slot keeps its own undo lists. */
    void selectCompareSlot (int slot);

    /** Makes B equal to A: overwrites B while editing A, or sets B to A as one undo step. */
    void copyAToB();

    /** A copy of the slot that is not being edited; empty before the first switch or copy. */
    Snapshot getOtherSlot() const;

    /** The "COMPARE" tree stored with the plug-in state. */
    juce::ValueTree writeCompare() const;

    /** Takes the other slot and the edited slot from a "COMPARE" tree (or clears them). */
    void readCompare (const juce::ValueTree& tree);

    /** The slot being edited: 0 = A, 1 = B. */
    int getEditedSlot() const;

    //==============================================================================
    /** The unit's parameter description with this exact ID, or null. */
    const ParamSpec* paramSpec (const juce::String& id) const;

    /** The host parameter with this ID, or null. */
    juce::RangedAudioParameter* parameter (const juce::String& id) const;

    /** Index of the bypass parameter in getParameters(), or -1. */
    int bypassIndex() const;

    /** Tells the host a new latency. Message thread only. */
    void reportLatency (int samples);

    const UnitSpec& unit() const noexcept { return spec; }
    juce::AudioProcessorValueTreeState& state() noexcept { return parameters; }
    Taps& getTaps() noexcept { return taps; }
    Port& getPort() noexcept { return *port; }
    UndoHistory& getHistory() noexcept { return history; }
    MidiLearn& getMidiLearn() noexcept { return midiLearn; }
    double getLastSampleRate() const noexcept { return lastSampleRate; }
    int getPrepareCount() const noexcept { return prepareCount; }

    /** Name of the loaded user preset, empty when none. */
    juce::String getUserPresetName() const;

    /** Names the setting after a user preset (after a save); empty for none. */
    void setUserPresetName (const juce::String& name);

    /** Runs now the message-thread half of a restore made on another thread, if one waits.
        Message thread only; it otherwise runs on its own shortly after the restore.
    */
    void finishPendingRestore();

private:
    struct LatencyWatch : juce::Timer
    {
        explicit LatencyWatch (Processor& p) : processor (p) {}
        void timerCallback() override;
        Processor& processor;
    };

    /** Runs on the message thread after every restore of the host's state. */
    struct RestoreFollowUp : juce::AsyncUpdater
    {
        explicit RestoreFollowUp (Processor& p) : processor (p) {}
        void handleAsyncUpdate() override;
        Processor& processor;
    };

    void finishRestore();
    void readValues() noexcept;
    void delayDry (float* left, float* right, int n) noexcept;
    void writeDry (const float* left, const float* right, int n) noexcept;
    void buildProgramOrder();
    bool isProgramIndex (int index) const noexcept;
    Snapshot snapshotFromCompare (const juce::ValueTree& compare) const;

    UnitSpec spec;
    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<Port> port;
    std::vector<juce::RangedAudioParameter*> unitParams;
    juce::RangedAudioParameter* bypassParameter = nullptr;
    std::vector<float> values;
    std::vector<float> scratch;
    std::vector<float> dryRing;
    int dryCapacity = 0;
    int dryWrite = 0;
    std::vector<int> programOrder;
    Taps taps;
    double lastSampleRate = 0.0;
    int prepareCount = 0;

    /** Host state calls may come from any thread: one save or restore at a time. */
    juce::CriticalSection hostStateLock;

    /** Guards what a save reads besides the parameters: the program, the preset label, the
        compare slots, the view tree and MIDI learn's stored mappings. Held only briefly and
        never while calling out (parameter listeners take it through the undo history's preset
        tag), and never on the audio thread.
    */
    juce::CriticalSection stateLock;
    int currentProgram = 0;
    juce::String userPresetName;
    UndoHistory history;
    MidiLearn midiLearn;
    int editedSlot = 0;
    Snapshot otherSlot;
    UndoHistory::Stacks otherStacks;
    juce::ValueTree viewState { "HW_VIEW" };
    std::atomic<int> audioLatency { 0 };
    int reportedLatency = 0;
    LatencyWatch latencyWatch { *this };
    RestoreFollowUp restoreFollowUp { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};

} // namespace brisko::hw
