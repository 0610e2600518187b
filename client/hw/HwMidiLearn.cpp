/*
 * Maps MIDI controller messages, per channel, to plugin parameters, and learns new mappings from
 * incoming controllers. On the audio thread, processMidi() reads only atomics: the phase, a
 * channel×controller table of parameter pointers, and a capture slot. It sends each mapped value
 * to the message thread through a lock-free fifo. A 60 Hz timer on the message thread drains that
 * fifo, either setting each parameter at once or gliding it toward its value, and moves a captured
 * controller from listening to heard and, if a parameter is armed, on to learnt. The mappings
 * vector is the working list on the message thread: every edit rebuilds the table and the stored
 * ValueTree. takeStoredMappings() must come before restoreFromState().
 */
#include "HwMidiLearn.h"

#include <cmath>

namespace brisko::hw
{

namespace
{
const juce::Identifier mappingsTag ("MIDI_MAPPINGS");
const juce::Identifier mapTag ("MAP");
const juce::Identifier ccKey ("cc");
const juce::Identifier chKey ("ch");
const juce::Identifier paramKey ("param");

/** Per-tick glide factor: a 25 ms time constant at 60 ticks a second. */
const float glideFactor = (float) (1.0 - std::exp (-1.0 / (60.0 * 0.025)));

/** Glides closer than this to their target land on it. */
constexpr float glideSnap = 0.0001f;

/** Parameters with at least this many steps are fine enough to glide; coarser ones jump. */
constexpr int glideSteps = 128;

bool shouldGlide (const juce::RangedAudioParameter& param)
{
    // A range with a positive interval must also have at least 128 intervals. For example, 0..1 in
    // steps of 0.01 gives only 100, so it jumps instead of gliding.
    if (param.isDiscrete() || param.isBoolean() || param.getNumSteps() < glideSteps)
        return false;

    const auto& range = param.getNormalisableRange();

    if (range.interval > 0.0f)
        return (range.end - range.start) / range.interval >= (float) glideSteps;

    return true;
}
} // namespace

MidiLearn::MidiLearn (juce::AudioProcessorValueTreeState& p, juce::CriticalSection& lock)
    : parameters (p), storeLock (lock)
{
    // Reserving space up front means ordinary use does not reallocate the glide list inside the
    // timer.
    glides.reserve (64);
    startTimerHz (60);
}

MidiLearn::~MidiLearn()
{
    stopTimer();
}

//==============================================================================
void MidiLearn::processMidi (const juce::MidiBuffer& midi) noexcept
{
    // The phase is read once, so every event in this block sees the same state.
    const auto blockPhase = phase.load (std::memory_order_acquire);

    for (const auto event : midi)
    {
        const auto* bytes = event.data;

        // Only three-byte Control Change messages (status 0xB0–0xBF) are handled. The channel
        // comes out as 1..16.
        if (event.numBytes < 3 || (bytes[0] & 0xf0) != 0xb0)
            continue;

        const int channel = (bytes[0] & 0x0f) + 1;
        const int number = bytes[1];

        if (number >= numControllers)
            continue;

        if (blockPhase == listening)
        {
            // Only the first controller is kept until the timer takes it and clears the flag.
            // While listening, no controller reaches any parameter.
            if (! captured.load (std::memory_order_acquire))
            {
                capturedCc.store (number, std::memory_order_relaxed);
                capturedChannel.store (channel, std::memory_order_relaxed);
                captured.store (true, std::memory_order_release);
            }

            continue;
        }

        auto* param = table[(size_t) channel - 1][(size_t) number].load (std::memory_order_acquire);

        if (param == nullptr)
            continue;

        // A CC value of 127 maps to 1.0, and the jmin caps anything higher. When the fifo is full,
        // write(1) yields an empty scope and the value is dropped.
        const auto value = juce::jmin (1.0f, (float) bytes[2] / 127.0f);
        fifo.write (1).forEach ([this, param, value] (int index) { pending[(size_t) index] = { param, value }; });
    }
}

//==============================================================================
void MidiLearn::timerCallback()
{
    // Pending values are applied before the glides step, so a new target starts moving on the same
    // tick it arrives.
    applyPending();
    stepGlides();

    if (state == listening && captured.load (std::memory_order_acquire))
    {
        learntCc = capturedCc.load (std::memory_order_relaxed);
        learntChannel = capturedChannel.load (std::memory_order_relaxed);
        captured.store (false, std::memory_order_release);
        setState (heard);
        notify();

        // With no armed parameter the state stays at heard, waiting for a later completeLearn()
        // call to name the target.
        if (armedId.isNotEmpty())
            completeLearn (armedId);
    }
}

void MidiLearn::applyPending()
{
    fifo.read (fifo.getNumReady()).forEach ([this] (int index)
    {
        const auto [param, value] = pending[(size_t) index];

        if (param == nullptr)
            return;

        // The lambda captures a copy of param, because a structured binding cannot be captured
        // directly.
        const auto same = [param = param] (const Glide& g) { return g.param == param; };
        const auto existing = std::find_if (glides.begin(), glides.end(), same);

        if (shouldGlide (*param))
        {
            // Updating the existing glide's target keeps at most one glide per parameter.
            if (existing != glides.end())
                existing->target = value;
            else
                glides.push_back ({ param, value });

            return;
        }

        if (existing != glides.end())
            glides.erase (existing);

        // Skipping an unchanged value avoids sending the host a redundant notification.
        if (param->getValue() != value)
            param->setValueNotifyingHost (value);
    });
}

void MidiLearn::stepGlides()
{
    for (auto it = glides.begin(); it != glides.end();)
    {
        auto* param = it->param;
        const auto target = it->target;
        const auto cur = param->getValue();
        auto next = cur + (target - cur) * glideFactor;

        if (std::abs (target - next) < glideSnap)
            next = target;

        if (next != cur)
        {
            param->setValueNotifyingHost (next);

            // Too small a step for the parameter to take: finish at once.
            if (param->getValue() == cur)
            {
                param->setValueNotifyingHost (target);
                next = target;
            }
        }

        it = next == target ? glides.erase (it) : it + 1;
    }
}

//==============================================================================
void MidiLearn::setLearnMode (bool on)
{
    if (on == learnMode)
        return;

    learnMode = on;

    // Turning learn mode off drops any armed or pending capture. A change of mode always notifies,
    // even when the state is already idle.
    if (! on && state != idle)
    {
        armedId.clear();
        captured.store (false, std::memory_order_release);
        setState (idle);
    }

    notify();
}

void MidiLearn::armFor (const juce::String& paramId)
{
    // Unknown or empty parameter IDs are ignored, and the current state is left as it was.
    if (find (paramId) == nullptr)
        return;

    armedId = paramId;
    captured.store (false, std::memory_order_release);
    learntCc = -1;
    learntChannel = -1;
    setState (listening);
    notify();
}

void MidiLearn::cancel()
{
    armedId.clear();
    captured.store (false, std::memory_order_release);
    setState (idle);
    notify();
}

void MidiLearn::completeLearn (const juce::String& paramId)
{
    if (state != heard || learntCc < 0 || paramId.isEmpty())
        return;

    // Learning keeps mappings one-to-one. For example, teaching CC 7 on channel 1 to "gain"
    // removes both any older use of CC 7 on channel 1 and any older controller assigned to "gain".
    mappings.erase (std::remove_if (mappings.begin(), mappings.end(), [&] (const Mapping& m)
                    {
                        return (m.cc == learntCc && m.ch == learntChannel) || m.param == paramId;
                    }),
                    mappings.end());

    mappings.push_back ({ learntCc, learntChannel, paramId });
    learntId = paramId;
    armedId.clear();
    rebuildAtomicTable();
    saveToState();
    setState (learnt);
    notify();
}

void MidiLearn::removeMapping (const juce::String& paramId)
{
    const auto before = mappings.size();
    mappings.erase (std::remove_if (mappings.begin(), mappings.end(), [&] (const Mapping& m) { return m.param == paramId; }),
                    mappings.end());

    // Nothing is rebuilt and nothing is notified when the parameter had no mapping.
    if (mappings.size() == before)
        return;

    rebuildAtomicTable();
    saveToState();
    notify();
}

void MidiLearn::clearAllMappings()
{
    mappings.clear();
    rebuildAtomicTable();
    saveToState();
    notify();
}

bool MidiLearn::getMappingFor (const juce::String& paramId, int& cc, int& ch) const
{
    for (const auto& m : mappings)
    {
        if (m.param == paramId)
        {
            cc = m.cc;
            ch = m.ch;
            return true;
        }
    }

    return false;
}

//==============================================================================
void MidiLearn::rebuildAtomicTable()
{
    fillTable (mappings);
}

void MidiLearn::fillTable (const std::vector<Mapping>& list)
{
    // The table is cleared first, so a mapping that was removed cannot leave a stale pointer
    // behind. If two entries share a cell, the later entry in the list wins.
    for (auto& channel : table)
        for (auto& slot : channel)
            slot.store (nullptr, std::memory_order_release);

    for (const auto& m : list)
    {
        if (! juce::isPositiveAndBelow (m.ch - 1, numChannels) || ! juce::isPositiveAndBelow (m.cc, numControllers))
            continue;

        if (auto* param = find (m.param))
            table[(size_t) m.ch - 1][(size_t) m.cc].store (param, std::memory_order_release);
    }
}

void MidiLearn::saveToState()
{
    juce::ValueTree list (mappingsTag);

    for (const auto& m : mappings)
        list.appendChild (juce::ValueTree (mapTag).setProperty (ccKey, m.cc, nullptr)
                                                  .setProperty (chKey, m.ch, nullptr)
                                                  .setProperty (paramKey, m.param, nullptr),
                          nullptr);

    const juce::ScopedLock lock (storeLock);

    // While a restore is pending, the tree set by takeStoredMappings() is kept, so
    // restoreFromState() reads that tree and not the current list.
    if (! restorePending)
        stored = list;
}

void MidiLearn::restoreFromState()
{
    // Glides still in progress are dropped, so they cannot keep moving parameters toward values
    // from before the restore.
    glides.clear();

    {
        const juce::ScopedLock lock (storeLock);
        restorePending = false;
        // readMappings() drops entries that are out of range or name unknown parameters, so the
        // restored list may be shorter than the stored tree.
        mappings = readMappings (stored);
    }

    rebuildAtomicTable();
    notify();
}

juce::ValueTree MidiLearn::storedMappings() const
{
    const juce::ScopedLock lock (storeLock);
    return stored.createCopy();
}

void MidiLearn::takeStoredMappings (const juce::ValueTree& restored)
{
    const juce::ScopedLock lock (storeLock);
    stored = restored.createCopy();
    // This flag holds back saveToState() until restoreFromState() has read the tree.
    restorePending = true;

    // Controllers that arrive before the message thread catches up already reach the
    // restored targets.
    fillTable (readMappings (stored));
}

std::vector<MidiLearn::Mapping> MidiLearn::readMappings (const juce::ValueTree& list) const
{
    std::vector<Mapping> result;

    for (const auto entry : list)
    {
        // A missing property reads as −1, which fails the range checks below, so that entry is
        // skipped.
        const int cc = entry.getProperty (ccKey, -1);
        const int ch = entry.getProperty (chKey, -1);
        const auto param = entry.getProperty (paramKey).toString();

        if (juce::isPositiveAndBelow (cc, numControllers) && juce::isPositiveAndBelow (ch - 1, numChannels)
            && find (param) != nullptr)
            result.push_back ({ cc, ch, param });
    }

    return result;
}

//==============================================================================
void MidiLearn::setState (State newState)
{
    // Two copies of the state: a plain one for the message thread, and an atomic phase read by
    // processMidi().
    state = newState;
    phase.store (newState, std::memory_order_release);
}

void MidiLearn::notify()
{
    if (onStateChanged)
        onStateChanged();
}

juce::RangedAudioParameter* MidiLearn::find (const juce::String& paramId) const
{
    return paramId.isEmpty() ? nullptr : parameters.getParameter (paramId);
}

} // namespace brisko::hw
