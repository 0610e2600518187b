#pragma once

#include "HwUnitSpec.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

namespace brisko::hw
{

/** A worker thread that measures the unit's model offline for a display.

    The message thread sends requests (the normalised parameter values, the sample rate and
    the bypass state) and collects results; the thread computes the newest request. A newer
    request stops a running computation at its next check, and a result computed from
    superseded values is dropped, so only the newest request's result is ever delivered.

    The thread starts with the first request and sleeps in 500 ms waits when idle.
    A derived class must call stop() in its own destructor, before its compute() goes.
*/
template <typename ResultType>
class BasicProbeWorker : public juce::Thread
{
public:
    using Result = ResultType;

    BasicProbeWorker (const juce::String& name, const UnitSpec& unitSpec)
        : juce::Thread (name), spec (unitSpec)
    {
    }

    ~BasicProbeWorker() override { stop(); }

    /** Queues a measurement and wakes the thread. Message thread. A rate of 0 or less means 48000. */
    void request (std::vector<float> newValues, double newSampleRate, bool isBypassed)
    {
        {
            const juce::ScopedLock sl (lock);
            values = std::move (newValues);
            sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
            bypassed = isBypassed;
            pending = true;
        }

        if (! isThreadRunning())
            startThread (juce::Thread::Priority::low);

        notify();
    }

    /** Moves a completed result out; false when none is ready. Message thread. */
    bool take (Result& destination)
    {
        const juce::ScopedLock sl (lock);

        if (! ready)
            return false;

        destination = std::move (result);
        result = {};
        ready = false;
        return true;
    }

    /** Whether a computation runs, a request waits, and a result is ready. */
    struct Status
    {
        bool busy = false, pending = false, ready = false;
    };

    Status status() const
    {
        const juce::ScopedLock sl (lock);
        return { busy, pending, ready };
    }

    /** Stops the thread, waiting for it without a time limit; a running computation notices
        at its next check.
    */
    void stop()
    {
        signalThreadShouldExit();
        notify();
        stopThread (-1);
    }

    const UnitSpec& spec;

protected:
    /** Computes one measurement on the worker thread; returns early (with anything) once
        shouldStop() is true.
    */
    virtual Result compute (const std::vector<float>& values, double sampleRate, bool bypassed,
                            const std::function<bool()>& shouldStop) = 0;

    void run() override
    {
        const std::function<bool()> shouldStop = [this]
        {
            const juce::ScopedLock sl (lock);
            return threadShouldExit() || pending;
        };

        while (! threadShouldExit())
        {
            std::vector<float> v;
            double rate = 0.0;
            bool bypass = false;
            bool started = false;

            {
                const juce::ScopedLock sl (lock);

                if (pending)
                {
                    v = values;
                    rate = sampleRate;
                    bypass = bypassed;
                    pending = false;
                    busy = true;
                    started = true;
                }
            }

            if (! started)
            {
                wait (500);
                continue;
            }

            auto computed = compute (v, rate, bypass, shouldStop);

            const juce::ScopedLock sl (lock);

            // A newer request supersedes what was just computed; a stop leaves nothing to deliver.
            if (! pending && ! threadShouldExit())
            {
                result = std::move (computed);
                ready = true;
            }

            busy = false;
        }
    }

private:
    juce::CriticalSection lock;
    std::vector<float> values;
    double sampleRate = 48000.0;
    bool bypassed = false;
    bool pending = false;
    bool ready = false;
    bool busy = false;
    Result result {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicProbeWorker)
};

} // namespace brisko::hw
