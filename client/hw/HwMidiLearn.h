#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace brisko::hw
{

/** Drives parameters from MIDI continuous controllers and learns which controller drives which.

    One per processor; it works whether or not an editor is open.

    Threads: processMidi runs on the audio thread; it only loads atomics, writes the pending
    ring (single producer) and, while listening, stores the captured controller. Everything
    else, including the 60 Hz timer that is the ring's single consumer and the only writer of
    parameter values from MIDI, runs on the message thread.

    The mappings are kept in their stored form, a "MIDI_MAPPINGS" tree that the processor
    writes into the host's saved state beside the parameters. The host may save or restore
    from its own thread, so that tree is only touched under the lock the owner gives.
*/
class MidiLearn : public juce::Timer
{
public:
    /** One controller driving one parameter. */
    struct Mapping
    {
        int cc = 0;            ///< controller number 0..127
        int ch = 1;            ///< MIDI channel 1..16
        juce::String param;    ///< parameter ID
    };

    /** A controller value on its way from the audio thread to a parameter. */
    struct PendingValue
    {
        juce::RangedAudioParameter* param = nullptr;
        float value = 0.0f;    ///< normalised 0..1
    };

    /** A continuous parameter moving towards the last controller value. */
    struct Glide
    {
        juce::RangedAudioParameter* param = nullptr;
        float target = 0.0f;   ///< normalised 0..1
    };

    enum State : int
    {
        idle = 0,       ///< nothing in progress
        listening = 1,  ///< armed for a parameter, waiting for the first controller message
        heard = 2,      ///< a controller was captured; the mapping is made in the same step
        learnt = 3      ///< a mapping was just made
    };

    static constexpr int numChannels = 16;
    static constexpr int numControllers = 128;
    static constexpr int ringSize = 512;

    /** Starts the 60 Hz timer; no mappings, idle, learn mode off. storeLock guards the stored
        form; the owner holds it while it saves or restores the rest of its state.
    */
    MidiLearn (juce::AudioProcessorValueTreeState& parameters, juce::CriticalSection& storeLock);
    ~MidiLearn() override;

    //==============================================================================
    /** Audio thread: passes the block's controller values on, or captures the first controller
        while listening. Does not change the buffer; allocates nothing, takes no lock.
    */
    void processMidi (const juce::MidiBuffer& midi) noexcept;

    //==============================================================================
    /** Applies pending values, steps the glides and turns a captured controller into a mapping. */
    void timerCallback() override;

    /** Switches MIDI learn mode; switching it off also stops learning. */
    void setLearnMode (bool on);

    /** Arms learning for an existing parameter; the next controller heard maps to it. */
    void armFor (const juce::String& paramId);

    /** Stops learning. */
    void cancel();

    /** Maps the captured controller to this parameter, replacing any mapping of either. */
    void completeLearn (const juce::String& paramId);

    /** Forgets every mapping of this parameter. */
    void removeMapping (const juce::String& paramId);

    /** Forgets all mappings (and still stores the empty list). */
    void clearAllMappings();

    /** The first mapping of this parameter, if any. */
    bool getMappingFor (const juce::String& paramId, int& cc, int& ch) const;

    /** Fills the audio thread's table from the mappings. */
    void rebuildAtomicTable();

    /** Writes the mappings into their stored form. */
    void saveToState();

    /** Re-reads the mappings from their stored form after the host restored it. */
    void restoreFromState();

    /** The stored form ("MIDI_MAPPINGS"), or an invalid tree when there is none. Any thread. */
    juce::ValueTree storedMappings() const;

    /** A restore from the host, on any thread: takes the stored form (invalid for none). Until
        restoreFromState runs on the message thread, a change of the list there must not
        overwrite it.
    */
    void takeStoredMappings (const juce::ValueTree& stored);

    //==============================================================================
    /** Called on the message thread after every change of state or mappings; may be empty. */
    std::function<void()> onStateChanged;

private:
    juce::AudioProcessorValueTreeState& parameters;
    juce::CriticalSection& storeLock;
    juce::ValueTree stored;        ///< under storeLock
    bool restorePending = false;   ///< under storeLock

public:
    /** Message thread only; read by the editor, changed only through the functions above. */
    std::vector<Mapping> mappings;

private:
    std::array<std::array<std::atomic<juce::RangedAudioParameter*>, numControllers>, numChannels> table {};
    juce::AbstractFifo fifo { ringSize };
    std::array<PendingValue, ringSize> pending {};
    std::atomic<bool> captured { false };
    std::atomic<int> capturedCc { -1 }, capturedChannel { -1 };
    std::atomic<int> phase { idle };

public:
    /** Message thread only; read by the editor. */
    State state = idle;
    juce::String armedId;
    juce::String learntId;
    int learntCc = -1, learntChannel = -1;
    bool learnMode = false;

private:
    std::vector<Glide> glides;

    void setState (State newState);
    void fillTable (const std::vector<Mapping>& list);
    std::vector<Mapping> readMappings (const juce::ValueTree& list) const;
    void notify();
    void applyPending();
    void stepGlides();
    juce::RangedAudioParameter* find (const juce::String& paramId) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearn)
};

} // namespace brisko::hw
