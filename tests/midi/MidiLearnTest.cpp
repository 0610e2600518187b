/*
 * Tests of the processor's MIDI learn: arming a parameter, learning the first controller heard,
 * replacing and removing mappings, turning controller values into parameter moves, and saving and
 * restoring mappings with the processor state. MidiRig builds the real processor with MIDI learn's
 * timer stopped. Each test pushes messages through processMidi, or through the processor's
 * processBlock, and then calls timerCallback by hand to advance learning and parameter values. In
 * these tests a controller value changes a parameter only on a tick: stepped parameters land on
 * the first tick and the continuous trim glides over fourteen. Calls to onStateChanged are counted
 * to check exactly when listeners are told.
 */
#include <AllocationCounter.h>
#include <HwProcessor.h>
#include <LockCounter.h>
#include <Unit.h>

#include <gtest/gtest.h>

using brisko::hw::MidiLearn;
using brisko::hw::Processor;

namespace
{
/** The real product, with its timer stopped: the tests tick MIDI learn by hand. */
struct MidiRig
{
    MidiRig()
    {
        learn.stopTimer();
        // Each state change bumps the counter; arming, hearing and learning together give three.
        learn.onStateChanged = [this] { ++notifications; };
    }

    // The id must name an existing parameter, because the lookup's result is dereferenced
    // directly.
    float value (const char* id) { return processor.parameter (id)->getValue(); }
    void set (const char* id, float v) { processor.parameter (id)->setValueNotifyingHost (v); }

    // Stands in for n timer periods; the glide constant k assumes these run at 60 Hz.
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            learn.timerCallback();
    }

    /** Arms for a parameter and lets one controller message teach it. */
    void teach (const char* id, int channel, int number)
    {
        // The message carries value 0, and only the tick that follows turns the captured
        // controller into a mapping.
        learn.armFor (id);
        send ({ cc (channel, number, 0) });
        learn.timerCallback();
    }

    // controllerEvent takes a 1-based channel, so cc (3, 74, 10) is controller 74 on channel 3
    // with value 10.
    static juce::MidiMessage cc (int channel, int number, int value)
    {
        return juce::MidiMessage::controllerEvent (channel, number, value);
    }

    // Messages get sample positions 0, 1, 2 and so on, so processMidi sees them in the order
    // given.
    void send (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;
        int position = 0;

        for (const auto& m : messages)
            midi.addEvent (m, position++);

        learn.processMidi (midi);
    }

    // Puts arbitrary bytes into one event at position 0, so tests can send out-of-range numbers or
    // non-controller messages that controllerEvent would not build.
    void sendRaw (std::initializer_list<juce::uint8> bytes)
    {
        juce::MidiBuffer midi;
        midi.addEvent (bytes.begin(), (int) bytes.size(), 0);
        learn.processMidi (midi);
    }

    // Flattens the mappings into (cc, channel, param) tuples in stored order, so a whole list can
    // be compared with EXPECT_EQ.
    std::vector<std::tuple<int, int, juce::String>> mappings() const
    {
        std::vector<std::tuple<int, int, juce::String>> list;

        for (const auto& m : learn.mappings)
            list.emplace_back (m.cc, m.ch, m.param);

        return list;
    }

    // processor is declared before learn, so it is constructed first and getMidiLearn has an
    // object to refer to; swapping the two members would bind learn to an unconstructed processor.
    Processor processor { hwvelmeq::makeUnit() };
    MidiLearn& learn = processor.getMidiLearn();
    int notifications = 0;
};

// Adds gtest's Test so TEST_F bodies use the rig's members directly; MidiRig stays usable on its
// own for the fresh rigs built per case below.
struct MidiFixture : MidiRig, ::testing::Test
{
};

using Mappings = std::vector<std::tuple<int, int, juce::String>>;

/** Normalised distance per tick towards the target: a 25 ms time constant at 60 Hz. */
const float k = (float) (1.0 - std::exp (-1.0 / 1.5));
} // namespace

//==============================================================================
TEST_F (MidiFixture, FirstControllerHeardWhileArmedBecomesTheMapping)
{
    // Arming a known id moves to listening and notifies once.
    learn.armFor ("band650");
    EXPECT_EQ (learn.state, MidiLearn::listening);
    EXPECT_EQ (learn.armedId, "band650");
    EXPECT_EQ (notifications, 1);

    send ({ cc (3, 74, 10), cc (1, 20, 99) });   // the second controller in the block is ignored
    // The count has reached three by the checks below, so the heard and learnt notifications have
    // both been sent once this tick has run.
    learn.timerCallback();

    EXPECT_EQ (mappings(), (Mappings { { 74, 3, "band650" } }));
    EXPECT_EQ (learn.state, MidiLearn::learnt);
    EXPECT_EQ (learn.learntId, "band650");
    EXPECT_EQ (learn.learntCc, 74);
    EXPECT_EQ (learn.learntChannel, 3);
    // After learning, the armed id is cleared, while learntId, learntCc and learntChannel keep the
    // result.
    EXPECT_TRUE (learn.armedId.isEmpty());
    EXPECT_EQ (notifications, 3);   // armed, heard, learnt

    int number = -1, channel = -1;
    // Returns true with the controller number and channel of an existing mapping, and false for an
    // unmapped id such as band40.
    ASSERT_TRUE (learn.getMappingFor ("band650", number, channel));
    EXPECT_EQ (number, 74);
    EXPECT_EQ (channel, 3);
    EXPECT_FALSE (learn.getMappingFor ("band40", number, channel));

    // The learnt controller now drives the parameter; the other one still does nothing.
    send ({ cc (3, 74, 127), cc (1, 20, 0) });
    // Value 127 maps to normalised 1.0, and band650 is stepped, so it lands on this first tick.
    learn.timerCallback();
    EXPECT_EQ (value ("band650"), 1.0f);
}

TEST_F (MidiFixture, ArmingDoesNothingForUnknownParametersAndCanBeMovedOrCancelled)
{
    // Ids are matched exactly, including case, so an empty, unknown or upper-case id leaves
    // learning idle and sends no notification.
    for (const auto* id : { "", "nope", "BAND650" })
    {
        learn.armFor (id);
        EXPECT_EQ (learn.state, MidiLearn::idle) << id;
    }

    EXPECT_EQ (notifications, 0);

    // Arming a second time replaces the target rather than keeping both.
    learn.armFor ("band40");
    learn.armFor ("sub");
    EXPECT_EQ (learn.armedId, "sub");

    learn.cancel();
    EXPECT_EQ (learn.state, MidiLearn::idle);
    EXPECT_TRUE (learn.armedId.isEmpty());

    // A controller that was captured before the cancel is not learnt afterwards.
    learn.armFor ("sub");
    send ({ cc (1, 7, 1) });
    learn.cancel();
    // Without the cancel, this tick would have mapped controller 7 on channel 1 to sub.
    learn.timerCallback();
    EXPECT_TRUE (learn.mappings.empty());
    EXPECT_EQ (learn.state, MidiLearn::idle);
}

TEST_F (MidiFixture, LearningReplacesMappingsOfTheControllerOrTheParameter)
{
    struct Case
    {
        const char* name;
        std::function<void (MidiRig&)> steps;
        Mappings expected;
    };

    // A new mapping removes any mapping with the same number and channel and any mapping for the
    // same parameter, but the same number on another channel survives. In the last case, teaching
    // sub to channel 1, number 2 removes sub's number 1 and band40's number 2, leaving only {2, 1,
    // sub}.
    const Case cases[] {
        { "same controller, new parameter",
          [] (MidiRig& f) { f.teach ("band650", 3, 74); f.teach ("levelTrim", 3, 74); },
          { { 74, 3, "levelTrim" } } },
        { "same parameter, new controller",
          [] (MidiRig& f) { f.teach ("band650", 3, 74); f.teach ("band650", 3, 20); },
          { { 20, 3, "band650" } } },
        { "same number on two channels",
          [] (MidiRig& f) { f.teach ("band650", 3, 74); f.teach ("sub", 4, 74); },
          { { 74, 3, "band650" }, { 74, 4, "sub" } } },
        { "both replaced at once",
          [] (MidiRig& f) { f.teach ("sub", 1, 1); f.teach ("band40", 1, 2); f.teach ("sub", 1, 2); },
          { { 2, 1, "sub" } } },
    };

    for (const auto& c : cases)
    {
        // A fresh rig per case keeps one case's mappings out of the next.
        MidiRig f;
        c.steps (f);
        EXPECT_EQ (f.mappings(), c.expected) << c.name;
    }
}

TEST_F (MidiFixture, SameNumberOnTwoChannelsDrivesTwoParameters)
{
    // Mappings key on both number and channel, so 74 on channel 3 and 74 on channel 4 drive
    // different parameters.
    teach ("band650", 3, 74);
    teach ("sub", 4, 74);

    send ({ cc (3, 74, 127), cc (4, 74, 0) });
    learn.timerCallback();

    EXPECT_EQ (value ("band650"), 1.0f);
    EXPECT_EQ (value ("sub"), 0.0f);
}

TEST_F (MidiFixture, WhileListeningAMappedControllerMovesNothing)
{
    teach ("band650", 3, 74);
    const auto before = value ("band650");

    // While listening, the already mapped 3/74 is taken as the learning message instead of moving
    // band650, and the new mapping replaces the old one for that controller.
    learn.armFor ("levelTrim");
    send ({ cc (3, 74, 127) });
    learn.timerCallback();

    EXPECT_EQ (value ("band650"), before);
    EXPECT_EQ (mappings(), (Mappings { { 74, 3, "levelTrim" } }));
}

TEST_F (MidiFixture, ControllerValuesChannelsAndNumbersAtTheirLimits)
{
    // airBand jumps, so each value lands on the first tick (snapped to the nearest choice).
    teach ("levelTrim", 16, 127);
    // Together with levelTrim on channel 16, number 127, this covers both ends of the channel and
    // number ranges.
    teach ("bypass", 1, 0);
    // Starting bypass at 0 makes the value-127 case show a change to 1.0; every later case expects
    // it to stay at 1.0, which shows those messages were ignored.
    set ("bypass", 0.0f);

    struct Case { const char* name; std::initializer_list<juce::uint8> bytes; const char* id; float expected; };
    // Standard MIDI status bytes: 0xbf is a controller on channel 16, 0xb0 on channel 1 and 0xb1
    // on unmapped channel 2, 0x90 is a note on and 0xe0 a pitch bend. Number 128 does not fit a
    // 7-bit data byte.
    const Case cases[] {
        { "channel 16, number 127, value 0", { 0xbf, 127, 0 }, "levelTrim", 0.0f },
        { "channel 1, number 0, value 127", { 0xb0, 0, 127 }, "bypass", 1.0f },
        { "number 128 is ignored", { 0xb0, 128, 0 }, "bypass", 1.0f },
        { "a note on is ignored", { 0x90, 0, 0 }, "bypass", 1.0f },
        { "a pitch bend is ignored", { 0xe0, 0, 0 }, "bypass", 1.0f },
        { "an unmapped channel is ignored", { 0xb1, 0, 0 }, "bypass", 1.0f },
    };

    for (const auto& c : cases)
    {
        sendRaw (c.bytes);
        // Twenty ticks outlast the fourteen-tick glide, so the continuous levelTrim has landed as
        // well.
        ticks (20);
        EXPECT_NEAR (value (c.id), c.expected, 1.0e-6f) << c.name;
    }
}

TEST_F (MidiFixture, ControllerValue64IsHalfwayAfterTheGlide)
{
    // After fourteen ticks the glide has finished on exactly 64/127, about 0.50394.
    teach ("levelTrim", 1, 7);
    send ({ cc (1, 7, 64) });
    ticks (14);
    EXPECT_NEAR (value ("levelTrim"), 64.0f / 127.0f, 1.0e-6f);
    EXPECT_NEAR (64.0f / 127.0f, 0.50394f, 1.0e-5f);
}

TEST_F (MidiFixture, SteppedParametersJumpOnTheFirstTick)
{
    struct Case { const char* id; int value; float expected; };
    // 64/127 is about 0.504; with six choices at steps of 0.2, the nearest is 0.6 (0.096 away,
    // against 0.104 for 0.4).
    const Case cases[] {
        { "band650", 127, 1.0f },       // 21 detents
        { "band650", 0, 0.0f },
        { "airBand", 127, 1.0f },       // a choice
        { "airBand", 64, 0.6f },        // snapped to the nearest of six choices
        { "bypass", 127, 1.0f },        // on/off
    };

    // Each case gets a new number, so teaching band650 a second time, with number 2, replaces its
    // mapping to number 1.
    int number = 0;

    for (const auto& c : cases)
    {
        teach (c.id, 1, ++number);
        send ({ cc (1, number, c.value) });
        learn.timerCallback();
        EXPECT_NEAR (value (c.id), c.expected, 1.0e-6f) << c.id << " " << c.value;
    }
}

TEST_F (MidiFixture, ContinuousParameterGlidesOverFourteenTicks)
{
    teach ("levelTrim", 1, 7);
    // Starting from 0, each tick's step is k times the distance still left to 1.
    set ("levelTrim", 0.0f);
    send ({ cc (1, 7, 127) });

    // The first tick covers k of the way: k = 1 - exp (-1 / 1.5), a 25 ms time constant over 16.7
    // ms ticks, which is 1.5 ticks, giving about 0.4866.
    learn.timerCallback();
    EXPECT_NEAR (value ("levelTrim"), k, 1.0e-5f);
    EXPECT_NEAR (k, 0.486583f, 1.0e-6f);

    // After 13 ticks, (1 - k)^13 is about 1.7e-4 of the distance still remains, which is above
    // 1e-4.
    ticks (12);
    EXPECT_GT (1.0f - value ("levelTrim"), 1.0e-4f);   // 13 ticks: not there yet

    // The fourteenth tick finishes exactly at the target, closer than the (1 - k)^14, about
    // 8.8e-5, that a plain step would leave.
    learn.timerCallback();
    EXPECT_NEAR (value ("levelTrim"), 1.0f, 1.0e-6f);  // 14 ticks: landed

    // The glide is finished: a change from elsewhere is left alone.
    set ("levelTrim", 0.25f);
    // Once landed, the glide writes nothing more, so an outside change is kept.
    ticks (3);
    EXPECT_EQ (value ("levelTrim"), 0.25f);
}

TEST_F (MidiFixture, AControllerMovedDuringAGlideRetargetsIt)
{
    teach ("levelTrim", 1, 7);
    set ("levelTrim", 0.0f);
    send ({ cc (1, 7, 127) });
    ticks (3);

    // After three ticks, mid is about 1 - (1 - k)^3, roughly 0.865, and the new target 0 is
    // approached from there.
    const auto mid = value ("levelTrim");
    send ({ cc (1, 7, 0) });
    learn.timerCallback();

    // One glide towards the new target: the step is taken from where the old glide left it.
    EXPECT_NEAR (value ("levelTrim"), mid * (1.0f - k), 1.0e-5f);

    // Fourteen further ticks land on 0 and end the glide, so the later set to 0.5 is left alone.
    ticks (14);
    EXPECT_NEAR (value ("levelTrim"), 0.0f, 1.0e-6f);
    set ("levelTrim", 0.5f);
    ticks (3);
    EXPECT_EQ (value ("levelTrim"), 0.5f);
}

TEST_F (MidiFixture, AGlideTakesUpChangesMadeInBetween)
{
    teach ("levelTrim", 1, 7);
    set ("levelTrim", 0.0f);
    send ({ cc (1, 7, 127) });
    learn.timerCallback();

    // An outside change made during the glide becomes the new starting point.
    set ("levelTrim", 0.9f);
    learn.timerCallback();
    // From 0.9, one step towards 1 is 0.9 + 0.1 * k, about 0.9487.
    EXPECT_NEAR (value ("levelTrim"), 0.9f + 0.1f * k, 1.0e-5f);
}

TEST_F (MidiFixture, AFullRingDropsFurtherValuesUntilTheNextTick)
{
    teach ("band650", 1, 1);
    teach ("airBand", 1, 2);
    set ("band650", 0.0f);
    set ("airBand", 0.0f);

    juce::MidiBuffer midi;

    // ringSize - 1 values for band650 are all the ring takes before the next tick; the airBand
    // controller after them is dropped, which airBand staying at 0 shows.
    for (int i = 0; i < MidiLearn::ringSize - 1; ++i)
        midi.addEvent (cc (1, 1, 127), i);

    midi.addEvent (cc (1, 2, 127), MidiLearn::ringSize);   // the 512th value does not fit
    learn.processMidi (midi);
    learn.timerCallback();

    EXPECT_EQ (value ("band650"), 1.0f);
    EXPECT_EQ (value ("airBand"), 0.0f);

    // The tick has drained the ring, so the same controller gets through now.
    send ({ cc (1, 2, 127) });
    learn.timerCallback();
    EXPECT_EQ (value ("airBand"), 1.0f);
}

TEST_F (MidiFixture, ProcessMidiAllocatesNothingAndTakesNoLock)
{
    teach ("levelTrim", 1, 7);

    juce::MidiBuffer midi;
    // 600 messages spread over all 16 channels and 128 numbers, more than the ring takes, so the
    // full-ring path runs as well.
    for (int i = 0; i < 600; ++i)
        midi.addEvent (cc (1 + i % 16, i % 128, i % 128), i);

    for (const bool listening : { false, true })
    {
        if (listening)
            learn.armFor ("sub");

        // The counters see only the processMidi call made while they exist, once while idle and
        // once while listening.
        brisko::test::AllocationCounter allocations;
        brisko::test::LockCounter locks;
        learn.processMidi (midi);
        EXPECT_EQ (allocations.count(), 0u) << listening;
        EXPECT_EQ (locks.count(), 0u) << listening;
    }
}

TEST_F (MidiFixture, ControllersReachParametersThroughTheProcessor)
{
    teach ("band40", 2, 11);
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent (cc (2, 11, 0), 10);
    processor.processBlock (audio, midi);

    // processBlock passes the controller on to MIDI learn and leaves the event in the buffer; the
    // parameter moves only on the tick that follows.
    EXPECT_EQ (midi.getNumEvents(), 1);
    learn.timerCallback();
    EXPECT_EQ (value ("band40"), 0.0f);
}

//==============================================================================
TEST_F (MidiFixture, LearnModeOffStopsLearningAndAlwaysNotifies)
{
    learn.setLearnMode (false);   // unchanged: nothing
    EXPECT_EQ (notifications, 0);

    learn.setLearnMode (true);
    EXPECT_TRUE (learn.learnMode);
    EXPECT_EQ (notifications, 1);

    learn.armFor ("sub");
    // The count goes from 1 to 3 over the arm and the switch-off, which also drops the armed id.
    learn.setLearnMode (false);
    EXPECT_EQ (learn.state, MidiLearn::idle);
    EXPECT_TRUE (learn.armedId.isEmpty());
    EXPECT_EQ (notifications, 3);

    // Captured before learn mode went off: not learnt afterwards.
    learn.setLearnMode (true);
    learn.armFor ("sub");
    send ({ cc (1, 5, 5) });
    learn.setLearnMode (false);
    learn.timerCallback();
    EXPECT_TRUE (learn.mappings.empty());

    learn.setLearnMode (true);
    notifications = 0;
    learn.setLearnMode (false);   // idle: only notifies
    EXPECT_EQ (learn.state, MidiLearn::idle);
    EXPECT_EQ (notifications, 1);
}

TEST_F (MidiFixture, RemovingAndClearingMappings)
{
    teach ("band650", 1, 1);
    teach ("sub", 1, 2);
    set ("band650", 0.5f);
    notifications = 0;

    learn.removeMapping ("band40");   // had none: nothing
    EXPECT_EQ (notifications, 0);

    // Removing the one existing mapping notifies once and keeps the remaining entries in their
    // order.
    learn.removeMapping ("band650");
    EXPECT_EQ (mappings(), (Mappings { { 2, 1, "sub" } }));
    EXPECT_EQ (notifications, 1);

    send ({ cc (1, 1, 127) });   // no longer mapped
    learn.timerCallback();
    EXPECT_EQ (value ("band650"), 0.5f);

    // Clearing notifies once, taking the count to 2.
    learn.clearAllMappings();
    EXPECT_TRUE (learn.mappings.empty());
    EXPECT_EQ (notifications, 2);
}

//==============================================================================
TEST_F (MidiFixture, MappingsAreStoredOnceBetweenTheParametersAndTheCompareSlots)
{
    learn.clearAllMappings();   // even an empty list is written
    // Even with nothing mapped, storedMappings returns a valid tree with no children and no
    // properties.
    auto stored = learn.storedMappings();
    ASSERT_TRUE (stored.isValid());
    EXPECT_EQ (stored.getNumChildren(), 0);
    EXPECT_EQ (stored.getNumProperties(), 0);

    teach ("sub", 1, 2);
    teach ("band650", 16, 127);

    // Entries appear in teaching order, one MAP per mapping, with cc, ch and param attributes.
    stored = learn.storedMappings();
    EXPECT_EQ (stored.toXmlString(),
               juce::ValueTree::fromXml ("<MIDI_MAPPINGS><MAP cc=\"2\" ch=\"1\" param=\"sub\"/>"
                                         "<MAP cc=\"127\" ch=\"16\" param=\"band650\"/></MIDI_MAPPINGS>").toXmlString());

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    juce::StringArray tags;

    for (auto* child : xml->getChildIterator())
        tags.add (child->getTagName());

    // Tags are checked in order: nine PARAM entries, then the mappings, the compare slots and the
    // view. Adding or moving a state section changes this string.
    EXPECT_EQ (tags.joinIntoString (" "), "PARAM PARAM PARAM PARAM PARAM PARAM PARAM PARAM PARAM MIDI_MAPPINGS COMPARE HW_VIEW");
    EXPECT_EQ (juce::ValueTree::fromXml (*xml->getChildByName ("MIDI_MAPPINGS")).toXmlString(), stored.toXmlString());
}

TEST_F (MidiFixture, MappingsTravelInTheHostState)
{
    teach ("sub", 1, 2);
    teach ("levelTrim", 5, 74);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    // A second processor is put in learn mode, armed, and has its count reset, so the restore's
    // effect on learn state and notifications can be seen on its own.
    Processor other (hwvelmeq::makeUnit());
    auto& otherLearn = other.getMidiLearn();
    otherLearn.stopTimer();
    int otherNotifications = 0;
    otherLearn.onStateChanged = [&] { ++otherNotifications; };
    otherLearn.setLearnMode (true);
    otherLearn.armFor ("band40");
    otherNotifications = 0;

    // The restore replaces the mappings and notifies exactly once.
    other.setStateInformation (blob.getData(), (int) blob.getSize());

    ASSERT_EQ (otherLearn.mappings.size(), 2u);
    EXPECT_EQ (otherLearn.mappings[0].param, "sub");
    EXPECT_EQ (otherLearn.mappings[1].cc, 74);
    EXPECT_EQ (otherLearn.mappings[1].ch, 5);
    EXPECT_EQ (otherNotifications, 1);
    EXPECT_EQ (otherLearn.state, MidiLearn::listening);   // learn state and mode are left alone
    EXPECT_TRUE (otherLearn.learnMode);

    // Cancelling first keeps the controller from being captured for learning, so it goes through
    // the restored 1/2 mapping instead.
    otherLearn.cancel();
    juce::MidiBuffer midi;
    midi.addEvent (cc (1, 2, 127), 0);
    otherLearn.processMidi (midi);
    otherLearn.timerCallback();
    EXPECT_EQ (other.parameter ("sub")->getValue(), 1.0f);
}

TEST_F (MidiFixture, RestoringDropsEntriesThatDoNotFit)
{
    set ("sub", 0.0f);
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);

    // Adds a MIDI_MAPPINGS list of hand-written entries to the saved state.
    auto* list = xml->createNewChildElement ("MIDI_MAPPINGS");
    const auto add = [list] (const char* attributes)
    {
        auto entry = juce::parseXML (juce::String ("<MAP ") + attributes + "/>");
        list->addChildElement (entry.release());
    };

    // Only entries that name an existing parameter, have cc in 0..127 and ch in 1..16, and carry
    // all three attributes are kept; every other entry is dropped.
    add (R"(cc="1" ch="1" param="gone")");        // no such parameter
    add (R"(cc="2" ch="1" param="sub")");
    add (R"(cc="128" ch="1" param="sub")");
    add (R"(cc="-1" ch="1" param="sub")");
    add (R"(cc="3" ch="0" param="sub")");
    add (R"(cc="3" ch="17" param="sub")");
    add (R"(ch="1" param="sub")");
    add (R"(cc="4" param="sub")");
    add (R"(cc="5" ch="1")");
    add (R"(cc="0" ch="16" param="band40")");
    add (R"(cc="2" ch="1" param="sub")");          // duplicates are kept as they are

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    processor.setStateInformation (edited.getData(), (int) edited.getSize());

    // File order is kept, and the duplicate {2, 1, sub} survives as a second entry.
    EXPECT_EQ (mappings(), (Mappings { { 2, 1, "sub" }, { 0, 16, "band40" }, { 2, 1, "sub" } }));

    // The restored channel 1, number 2 mapping drives sub from 0 to 1.0.
    send ({ cc (1, 2, 127) });
    learn.timerCallback();
    EXPECT_EQ (value ("sub"), 1.0f);
}

TEST_F (MidiFixture, RestoringAStateWithoutMappingsForgetsThem)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    teach ("sub", 1, 2);
    // The blob was saved before anything was taught, so restoring it clears the mapping taught in
    // between.
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_TRUE (learn.mappings.empty());
    set ("sub", 0.0f);
    send ({ cc (1, 2, 127) });
    learn.timerCallback();
    // With the mapping gone, the controller leaves sub at 0.
    EXPECT_EQ (value ("sub"), 0.0f);
}
