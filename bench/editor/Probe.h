#pragma once

// What the editor and host probes share: a player thread, a host's event loop and window, and
// the whole process's CPU time and resident memory as the probes report them.

#include <juce_audio_processors/juce_audio_processors.h>

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace juce
{
// JUCE's own message pump on Linux: one message, waiting for it when none is pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace brisko::bench
{

/** User plus system CPU seconds of this process so far. */
inline double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1e-6
           + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1e-6;
}

/** Resident memory of this process in MB. */
inline double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) getpagesize() / (1024.0 * 1024.0);
}

/** Runs the message loop for this long. */
inline void runFor (double seconds)
{
    // Waits for each message as a host's event loop does; runDispatchLoopUntil would poll
    // every millisecond and hide the editor's own cost.
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Plays noise of this peak amplitude in 512-sample blocks at 48 kHz, in real time, as a
    host's audio thread would. */
class Player : public juce::Thread
{
public:
    Player (juce::AudioProcessor& p, float a) : juce::Thread ("player"), processor (p), amplitude (a) {}

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (1);
        auto next = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);

            processor.processBlock (buffer, midi);
            next += 512.0 * 1000.0 / 48000.0;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();

            if (wait > 0.0)
                juce::Thread::sleep ((int) wait);
        }
    }

    juce::AudioProcessor& processor;
    const float amplitude;
};

/** A host's plain window for an editor, without title bar buttons. */
struct HostWindow : juce::DocumentWindow
{
    HostWindow (const juce::String& title, juce::Colour background) : juce::DocumentWindow (title, background, 0) {}
};

} // namespace brisko::bench
