/*
 * Tests the framework processor's audio path against a recording test unit and the real unit. It
 * covers accepted bus layouts, construction edge cases, bit-exact latency-compensated bypass,
 * slicing of blocks longer than announced, mono input, meter frames and sample taps, preparation
 * and rate changes, latency reported through the message thread, and no allocation or lock inside
 * processBlock. Most tests build a Processor from test::makeTestUnit, whose PortLog records what
 * the model port saw. They then play buffers through processBlock and check the log, the output,
 * or the frames drained from the taps.
 */
#include "TestUnit.h"

#include <AllocationCounter.h>
#include <LockCounter.h>
#include <Unit.h>

#include <AudioCompare.h>
#include <gtest/gtest.h>

using brisko::test::drainFrames;
using brisko::test::sameSamples;

using namespace brisko;
using hw::Processor;

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout of one input and one output bus, the only shape the cases below vary.
juce::AudioProcessor::BusesLayout layoutOf (Set in, Set out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

void setBypass (Processor& p, bool on)
{
    // Bypass is a normalised parameter, so on and off are 1 and 0.
    p.parameter (hw::bypassId)->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

} // namespace

TEST (ProcessorBuses, AcceptsMonoOrStereoWithEqualInputAndOutput)
{
    test::PortLog log;
    Processor p (test::makeTestUnit (log));

    struct Case { Set in, out; bool accepted; };
    // Only equal mono or stereo pairs pass; mismatched, disabled and surround layouts are all
    // refused.
    const Case cases[] {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::createLCR(), Set::createLCR(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (ProcessorConstruction, UnitWithoutParametersHasBypassAlone)
{
    test::PortLog log;
    auto unit = test::makeTestUnit (log);
    unit.params.clear();
    unit.presets.clear();
    // The log's expected parameter count is cleared to match the emptied parameter list.
    log.paramCount = 0;
    Processor p (std::move (unit));

    // Bypass is still added, as the only parameter at index 0, and a single Init program stands in
    // for the empty preset list.
    ASSERT_EQ (p.getParameters().size(), 1);
    EXPECT_EQ (p.bypassIndex(), 0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Init");

    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    test::fillNoise (buffer);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    // A 64-sample block after a 64-sample preparation reaches the model as one slice.
    EXPECT_EQ (log.sliceLengths, std::vector<int> { 64 });
}

TEST (ProcessorConstruction, MissingModelFactoryThrows)
{
    test::PortLog log;
    auto unit = test::makeTestUnit (log);
    unit.makePort = nullptr;
    // Without makePort there is no model to build, and construction throws invalid_argument.
    EXPECT_THROW (Processor p (std::move (unit)), std::invalid_argument);
}

TEST (ProcessorAudio, BypassPassesTheInputBitExactAndStillMeters)
{
    Processor p (hwvelmeq::makeUnit());
    p.prepareToPlay (48000.0, 256);
    p.parameter ("band40")->setValueNotifyingHost (1.0f); // a loud setting, so processing would show
    setBypass (p, true);

    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        test::fillNoise (buffer, block + 1);
        const auto input = buffer;
        p.processBlock (buffer, midi);
        // sameSamples compares the bypassed output with the copy taken before processing.
        EXPECT_TRUE (sameSamples (buffer, input)) << "block " << block;
    }

    const auto frames = drainFrames (p);
    ASSERT_EQ (frames.size(), 4u);
    for (const auto& f : frames)
    {
        EXPECT_TRUE (f.bypassed);
        // Bypassed frames still measure levels, but report no gain reduction and identical input
        // and output.
        EXPECT_EQ (f.grDb, 0.0f);
        EXPECT_GT (f.inPeak, 0.5f);
        EXPECT_EQ (f.inPeak, f.outPeak);
        EXPECT_EQ (f.inMeanSquare, f.outMeanSquare);
        EXPECT_EQ (f.numSamples, 256);
    }
}

TEST (ProcessorAudio, BypassDelaysByTheReportedLatency)
{
    test::PortLog log;
    // The test unit is made with a latency of 3, which prepareToPlay reports to the host.
    Processor p (test::makeTestUnit (log, 3));
    p.prepareToPlay (48000.0, 8);
    EXPECT_EQ (p.getLatencySamples(), 3);
    setBypass (p, true);

    juce::AudioBuffer<float> buffer (2, 8);
    for (int i = 0; i < 8; ++i)
    {
        buffer.setSample (0, i, (float) (i + 1));
        buffer.setSample (1, i, (float) -(i + 1));
    }

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    // Bypass delays the dry input by the latency: three zeros from the empty delay line, then
    // samples 1 to 5, with 6 to 8 left in the line.
    const float expected[] { 0, 0, 0, 1, 2, 3, 4, 5 };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), expected[i]);
        EXPECT_EQ (buffer.getSample (1, i), -expected[i]);
    }
}

TEST (ProcessorAudio, MonoBlockLongerThanAnnouncedRunsInScratchSlicesWithSilentSecondInput)
{
    test::PortLog log;
    Processor p (test::makeTestUnit (log));
    ASSERT_TRUE (p.setBusesLayout (layoutOf (Set::mono(), Set::mono())));
    p.prepareToPlay (48000.0, 100);
    p.parameter ("gain")->setValueNotifyingHost (0.25f); // gain 0.5

    juce::AudioBuffer<float> buffer (1, 250);
    test::fillNoise (buffer);
    const auto input = buffer;
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    // A 250-sample block prepared for 100 is cut into 100, 100 and 50, so each slice fits the
    // prepared size.
    EXPECT_EQ (log.sliceLengths, (std::vector<int> { 100, 100, 50 }));
    // With one input channel the model's right input is silence.
    for (auto x : log.lastRightInput)
        EXPECT_EQ (x, 0.0f);
    for (int i = 0; i < 250; ++i)
        EXPECT_EQ (buffer.getSample (0, i), input.getSample (0, i) * 0.5f) << i;
}

TEST (ProcessorAudio, MonoToBothCopiesTheFirstInput)
{
    test::PortLog log;
    auto unit = test::makeTestUnit (log);
    unit.monoToBoth = true;
    Processor p (std::move (unit));
    ASSERT_TRUE (p.setBusesLayout (layoutOf (Set::mono(), Set::mono())));
    p.prepareToPlay (48000.0, 32);

    juce::AudioBuffer<float> buffer (1, 32);
    test::fillNoise (buffer);
    const auto input = buffer;
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    // With monoToBoth set, the mono input is copied into the model's right input as well.
    ASSERT_EQ (log.lastRightInput.size(), 32u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (log.lastRightInput[(size_t) i], input.getSample (0, i));
}

TEST (ProcessorAudio, FramesAlwaysFlowSamplesOnlyWhileStreaming)
{
    test::PortLog log;
    Processor p (test::makeTestUnit (log));
    p.prepareToPlay (48000.0, 128);
    auto& taps = p.getTaps();
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> buffer (2, 128);
    test::fillNoise (buffer);
    p.processBlock (buffer, midi);
    // A frame is pushed every block, but the mid and side sample taps stay empty until streaming
    // is set.
    EXPECT_EQ (taps.frameFifo.getNumReady(), 1);
    EXPECT_EQ (taps.inMid.numReady(), 0);
    EXPECT_EQ (taps.outMid.numReady(), 0);
    EXPECT_EQ (taps.outSide.numReady(), 0);

    taps.streaming = true;
    test::fillNoise (buffer, 7);
    const auto input = buffer;
    p.processBlock (buffer, midi);
    EXPECT_EQ (taps.frameFifo.getNumReady(), 2);
    ASSERT_EQ (taps.inMid.numReady(), 128);
    ASSERT_EQ (taps.outSide.numReady(), 128);

    std::vector<float> mid (128), side (128);
    taps.inMid.read (mid.data(), 128);
    taps.outSide.read (side.data(), 128);
    for (int i = 0; i < 128; ++i)
    {
        // Mid is the mean of the left and right input; side is half their difference, taken from
        // the processed output.
        EXPECT_EQ (mid[(size_t) i], (input.getSample (0, i) + input.getSample (1, i)) * 0.5f);
        EXPECT_EQ (side[(size_t) i], (buffer.getSample (0, i) - buffer.getSample (1, i)) * 0.5f);
    }

    // A full frame FIFO drops frames rather than blocking.
    taps.streaming = false;
    for (int i = 0; i < hw::Taps::frameCapacity + 10; ++i)
        p.processBlock (buffer, midi);
    // The FIFO holds one less than its capacity, and extra frames are dropped without blocking the
    // audio thread.
    EXPECT_EQ (taps.frameFifo.getNumReady(), hw::Taps::frameCapacity - 1);

    p.prepareToPlay (48000.0, 128);
    // prepareToPlay clears the frames left from earlier blocks.
    EXPECT_EQ (taps.frameFifo.getNumReady(), 0);
}

TEST (ProcessorAudio, FrameMeasuresPeaksAndMeanSquares)
{
    test::PortLog log;
    Processor p (test::makeTestUnit (log));
    p.prepareToPlay (48000.0, 4);
    p.parameter ("gain")->setValueNotifyingHost (1.0f); // gain 2

    juce::AudioBuffer<float> buffer (2, 4);
    const float l[] { 0.5f, -0.25f, 0.0f, 0.0f };
    const float r[] { 0.0f, 0.0f, -0.125f, 0.25f };
    buffer.copyFrom (0, 0, l, 4);
    buffer.copyFrom (1, 0, r, 4);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    const auto frames = drainFrames (p);
    ASSERT_EQ (frames.size(), 1u);
    // Mean square over both channels: the four nonzero squares sum to 0.390625, and dividing by 8
    // samples gives 0.048828125. Gain 2 multiplies that by 4 and doubles the peak to 1.
    const auto expectedMs = (0.25 + 0.0625 + 0.015625 + 0.0625) / 8.0;
    EXPECT_FLOAT_EQ (frames[0].inPeak, 0.5f);
    EXPECT_FLOAT_EQ (frames[0].outPeak, 1.0f);
    EXPECT_FLOAT_EQ (frames[0].inMeanSquare, (float) expectedMs);
    EXPECT_FLOAT_EQ (frames[0].outMeanSquare, (float) (expectedMs * 4.0));
    EXPECT_FALSE (frames[0].bypassed);
}

TEST (ProcessorAudio, EmptyBlocksAreLeftAlone)
{
    test::PortLog log;
    Processor p (test::makeTestUnit (log));
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    // A zero-length block reaches neither the model nor the frame FIFO.
    EXPECT_TRUE (log.sliceLengths.empty());
    EXPECT_EQ (p.getTaps().frameFifo.getNumReady(), 0);
}

TEST (ProcessorPreparation, SameRateStopsTheModelNewRateReconfiguresIt)
{
    test::PortLog log;
    Processor p (test::makeTestUnit (log));
    p.parameter ("gain")->setValueNotifyingHost (0.75f);

    p.prepareToPlay (44100.0, 512);
    p.prepareToPlay (44100.0, 512);
    p.prepareToPlay (96000.0, 256);
    p.reset();

    // Across the repeated same-rate preparation, the new rate and the reset, the model is prepared
    // once, stopped twice and reconfigured once. The gain value survives all of it.
    EXPECT_EQ (log.prepares, 1);
    EXPECT_EQ (p.getPrepareCount(), 1);
    EXPECT_EQ (log.stops, 2);
    EXPECT_EQ (log.reconfigures, 1);
    EXPECT_EQ (log.rate, 96000.0);
    EXPECT_FLOAT_EQ (p.parameter ("gain")->getValue(), 0.75f);
}

namespace
{
/** A processor whose model's latency a test changes while it plays. */
struct ShiftingUnit
{
    // A recording port whose reported latency the test sets directly through the saved port
    // pointer.
    struct Shifting : test::RecordingPort
    {
        using RecordingPort::RecordingPort;
        int latencySamples() const override { return latency; }
        int latency = 0;
    };

    test::PortLog log;
    Shifting* port = nullptr;
    // The factory records the port it makes, so the test can reach the model after the Processor
    // owns it. log and port are declared above processor, so they are initialised before the
    // factory can use them.
    Processor processor { [this]
    {
        auto unit = test::makeTestUnit (log);
        unit.makePort = [this] { auto s = std::make_unique<Shifting> (log); port = s.get(); return s; };
        return unit;
    }() };
};
} // namespace

TEST (ProcessorLatency, AudioThreadLatencyReachesTheHostOnTheTimer)
{
    ShiftingUnit shifting;
    auto& p = shifting.processor;
    auto*& port = shifting.port;
    p.prepareToPlay (48000.0, 64);
    EXPECT_EQ (p.getLatencySamples(), 0);

    port->latency = 32;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.getLatencySamples(), 0) << "never changed from the audio thread";

    // Running the message loop for 250 ms lets the timer carry the new latency to the host.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    EXPECT_EQ (p.getLatencySamples(), 32);
}

TEST (ProcessorLatency, BypassRightAfterTheLatencyRosePlaysTheRealInput)
{
    ShiftingUnit shifting;
    auto& p = shifting.processor;
    auto*& port = shifting.port;
    p.prepareToPlay (48000.0, 8);

    // The model's latency rises; blocks play on before the host hears of it on the timer.
    port->latency = 3;
    juce::AudioBuffer<float> buffer (2, 8);
    juce::MidiBuffer midi;
    float next = 1.0f;

    const auto fill = [&]
    {
        for (int i = 0; i < 8; ++i, next += 1.0f)
        {
            buffer.setSample (0, i, next);
            buffer.setSample (1, i, -next);
        }
    };

    for (int block = 0; block < 3; ++block)
    {
        fill();
        p.processBlock (buffer, midi);
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    ASSERT_EQ (p.getLatencySamples(), 3);

    // Bypassed, the first samples are the last three of the input before, not silence.
    setBypass (p, true);
    fill();
    p.processBlock (buffer, midi);

    for (int i = 0; i < 8; ++i)
    {
        // Three blocks of 8 filled samples 1 to 24, and the bypassed block fills 25 to 32. With
        // latency 3 the output is 22 to 24, the tail of the earlier input, then 25 to 29.
        EXPECT_EQ (buffer.getSample (0, i), (float) (22 + i)) << i;
        EXPECT_EQ (buffer.getSample (1, i), (float) -(22 + i)) << i;
    }
}

TEST (ProcessorRealtime, ProcessBlockAllocatesNothingAndTakesNoLock)
{
    Processor p (hwvelmeq::makeUnit());
    p.prepareToPlay (48000.0, 512);
    p.getTaps().streaming = true;

    juce::AudioBuffer<float> stereo (2, 512);
    juce::MidiBuffer midi;
    // A MIDI controller event is added so that path runs as well.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 3);

    std::size_t allocations = 0, locks = 0;
    for (int block = 0; block < 64; ++block)
    {
        test::fillNoise (stereo, block);

        // Move a dial and flip bypass now and then so every path runs.
        p.parameter ("band160")->setValueNotifyingHost ((float) (block % 21) / 20.0f);
        p.parameter ("airBand")->setValueNotifyingHost ((float) (block % 6) / 5.0f);
        // Bypass is on for one block in every sixteen, so both transitions are crossed.
        p.parameter (hw::bypassId)->setValueNotifyingHost (block % 16 == 15 ? 1.0f : 0.0f);

        // The counters are created after the parameter changes, so only processBlock is counted.
        test::AllocationCounter allocationCounter;
        test::LockCounter lockCounter;
        p.processBlock (stereo, midi);
        allocations += allocationCounter.count();
        locks += lockCounter.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}

TEST (ProcessorRealtime, CountersSeeWhatTheyWatch)
{
    // Guards the guards: the counters must notice an allocation and a lock.
    test::AllocationCounter allocationCounter;
    test::LockCounter lockCounter;
    // An allocation, a scoped lock and a delete all happen while both counters are alive.
    auto* p = new std::vector<int> (100);
    juce::CriticalSection cs;
    { const juce::ScopedLock sl (cs); }
    delete p;
    EXPECT_GE (allocationCounter.count(), 1u);
    EXPECT_GE (lockCounter.count(), 1u);
}

TEST (ProcessorMeters, MeasureIsExactToOnePartInAMillionAtEveryLength)
{
    juce::Random random (5);

    // Lengths just under, at and over 8 and 16, plus odd and large ones, test the measure on sums
    // of varied lengths.
    for (const int n : { 1, 7, 8, 15, 16, 17, 31, 512, 1000 })
    {
        std::vector<float> l ((size_t) n), r ((size_t) n);
        long double exact = 0;
        float exactPeak = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            // Every third left sample is scaled to 1e-3, mixing tiny and large squares so that a
            // careless float sum would lose the small ones.
            l[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * (i % 3 == 0 ? 1.0e-3f : 0.9f);
            r[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
            exact += (long double) l[(size_t) i] * l[(size_t) i] + (long double) r[(size_t) i] * r[(size_t) i];
            exactPeak = std::max ({ exactPeak, std::abs (l[(size_t) i]), std::abs (r[(size_t) i]) });
        }

        float peak = -1.0f, meanSquare = -1.0f;
        hw::Taps::measure (l.data(), r.data(), n, peak, meanSquare);
        EXPECT_EQ (peak, exactPeak) << n;
        // The peak must be exact; the mean square over 2n samples must be within one part in a
        // million of the long double sum.
        EXPECT_NEAR (meanSquare, (double) (exact / (2 * n)), 1.0e-6 * (double) (exact / (2 * n))) << n;
    }
}
