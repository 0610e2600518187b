#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brisko::hw
{

/** Maps MIDI controllers to parameters. Audio thread: processMidi. Everything else: message thread. */
class MidiLearn : public juce::Timer
{
public:
    explicit MidiLearn (juce::AudioProcessorValueTreeState& parameters);
    ~MidiLearn() override;

    /** Looks up the block's controller messages; allocates nothing, takes no lock. */
    void processMidi (const juce::MidiBuffer& midi) noexcept;

    /** Re-reads the mappings from the parameter state tree after the host restored it. */
    void restoreFromState();

    void timerCallback() override;

private:
    juce::AudioProcessorValueTreeState& parameters;
};

} // namespace brisko::hw
