// What real hosts do that tidy tests do not: bad samples, bad automation values, a state
// restored before the first preparation, a block before any preparation.

#include "TestUnit.h"

#include <HwProcessor.h>
#include <Unit.h>

#include <AudioCompare.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>

using namespace brisko;
using hw::Processor;
using brisko::test::drainFrames;
using brisko::test::sameSamples;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

/** A sine on the left and a different one on the right, block k of a continuous signal. */
juce::AudioBuffer<float> tone (int k, int channels = 2)
{
    juce::AudioBuffer<float> b (channels, block);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < block; ++i)
            b.setSample (ch, i, 0.25f * (float) std::sin ((k * block + i) * (0.031 + 0.017 * ch)));

    return b;
}

juce::AudioBuffer<float> run (Processor& p, juce::AudioBuffer<float> b)
{
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    return b;
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;

    return true;
}

void set (Processor& p, const char* id, float normalised)
{
    p.parameter (id)->setValueNotifyingHost (normalised);
}

/** A non-default setting that changes the sound a lot, with the trim at -24 dB. */
void dialIn (Processor& p)
{
    set (p, "band40", 1.0f);
    set (p, "band650", 0.0f);
    set (p, "band2k5", 0.8f);
    set (p, "airBand", 0.6f);
    set (p, "airGain", 0.9f);
    set (p, "levelTrim", 0.0f);
}
} // namespace

//==============================================================================
TEST (HostFaults, OneBadSampleCostsOnlyItsOwnBlock)
{
    for (const auto bad : { notANumber, inf, -inf })
    {
        Processor p (hwvelmeq::makeUnit());
        dialIn (p);
        p.prepareToPlay (rate, block);

        for (int k = 0; k < 4; ++k)
            run (p, tone (k));

        drainFrames (p);

        auto poisoned = tone (4);
        poisoned.setSample (0, 100, bad);
        run (p, poisoned);

        const auto frames = drainFrames (p);
        ASSERT_EQ (frames.size(), 1u);
        EXPECT_TRUE (std::isinf (frames[0].inPeak) && std::isinf (frames[0].inMeanSquare)) << bad;
        EXPECT_TRUE (std::isinf (frames[0].outPeak) && std::isinf (frames[0].outMeanSquare)) << bad;

        for (int k = 5; k < 40; ++k)
        {
            const auto out = run (p, tone (k));
            ASSERT_TRUE (allFinite (out)) << "input " << bad << ", block " << k;

            // Not just finite: the channel still carries the tone.
            if (k == 39)
            {
                EXPECT_GT (out.getMagnitude (0, 0, block), 0.01f) << bad;
            }
        }

        const auto frame = drainFrames (p).back();
        EXPECT_TRUE (std::isfinite (frame.outPeak) && std::isfinite (frame.outMeanSquare)) << bad;
    }
}

TEST (HostFaults, AutomationValuesThatAreNotNumbersChangeNothing)
{
    struct Case { const char* id; float bad; };
    // Infinities are clamped to the ends by the parameters themselves, and a choice turns NaN
    // into its first entry before the processor can see it.
    const Case cases[] { { "levelTrim", notANumber }, { "band40", notANumber }, { "band2k5", notANumber },
                         { "airGain", notANumber }, { "bypass", notANumber } };

    for (const auto& c : cases)
    {
        Processor reference (hwvelmeq::makeUnit()), p (hwvelmeq::makeUnit());

        for (auto* q : { &reference, &p })
        {
            dialIn (*q);
            q->prepareToPlay (rate, block);
            run (*q, tone (0));
        }

        p.parameter (c.id)->setValueNotifyingHost (c.bad);

        for (int k = 1; k < 12; ++k)
            ASSERT_TRUE (sameSamples (run (p, tone (k)), run (reference, tone (k)))) << c.id << " " << c.bad << ", block " << k;
    }
}

TEST (HostFaults, AutomationValueThatIsNotANumberBeforeAnyGoodOneMeansTheDefault)
{
    Processor reference (hwvelmeq::makeUnit()), p (hwvelmeq::makeUnit());
    p.parameter ("levelTrim")->setValue (notANumber);

    for (auto* q : { &reference, &p })
        q->prepareToPlay (rate, block);

    // Long enough for the model to start a new glide towards what it was given.
    for (int k = 0; k < 16; ++k)
        ASSERT_TRUE (sameSamples (run (p, tone (k)), run (reference, tone (k)))) << "block " << k;
}

//==============================================================================
TEST (HostFaults, FirstBlockAfterLoadingAProjectHasTheSavedResponse)
{
    juce::MemoryBlock saved;

    {
        Processor original (hwvelmeq::makeUnit());
        dialIn (original);
        original.getStateInformation (saved);
    }

    // Settled: the same setting played long enough for every glide to end, then cleared.
    Processor settled (hwvelmeq::makeUnit());
    settled.setStateInformation (saved.getData(), (int) saved.getSize());
    settled.prepareToPlay (rate, block);

    for (int k = 0; k < 20; ++k)
        run (settled, tone (k));

    settled.reset();

    // As a host loads a project: a new instance, the state, then preparation.
    Processor loaded (hwvelmeq::makeUnit());
    loaded.setStateInformation (saved.getData(), (int) saved.getSize());
    loaded.prepareToPlay (rate, block);

    const auto first = run (loaded, tone (0));
    EXPECT_TRUE (sameSamples (first, run (settled, tone (0))));
    EXPECT_LT (first.getMagnitude (0, 0, block), 0.25f * 0.5f);   // the -24 dB trim from the first sample
}

TEST (HostFaults, StateRestoredAfterPreparationIsTakenAtTheNextPreparation)
{
    Processor a (hwvelmeq::makeUnit()), b (hwvelmeq::makeUnit());
    juce::MemoryBlock saved;
    dialIn (a);
    a.getStateInformation (saved);
    a.prepareToPlay (rate, block);
    run (a, tone (0));
    a.reset();

    // Prepared on the defaults and played, then the project's state, then the host prepares again.
    b.prepareToPlay (rate, block);
    run (b, tone (0));
    b.setStateInformation (saved.getData(), (int) saved.getSize());
    b.prepareToPlay (rate, block);

    EXPECT_TRUE (sameSamples (run (b, tone (1)), run (a, tone (1))));
}

//==============================================================================
TEST (HostFaults, MonoBlockBeforePreparationReturns)
{
    Processor p (hwvelmeq::makeUnit());
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (p.setBusesLayout (mono));

    auto done = std::async (std::launch::async, [&p]
    {
        auto b = tone (0, 1);
        run (p, b);
        return true;
    });

    if (done.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        ADD_FAILURE() << "processBlock did not return";
        std::_Exit (1);   // the thread cannot be stopped
    }

    EXPECT_TRUE (done.get());
}
