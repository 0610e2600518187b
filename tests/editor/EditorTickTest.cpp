/*
 * Tests the editor's timer tick, which takes what the processor's taps collected and turns it into
 * the editor's frame and stream buffers, rolling histories, key-row signature, banner and info
 * bar. Each case follows the same order: the EditorTick fixture's play fills the taps as the audio
 * thread would, then a direct timerCallback drains them. Other cases check when the taps'
 * streaming flag is on, the timing of the MIDI learn banner, a repaint limited to the pulsing
 * ring, and learn changes from another thread that reach the editor only through the message loop.
 */
#include "EditorTestSupport.h"

#include <AllocationCounter.h>

#include <numeric>
#include <thread>

using namespace editortest;

namespace
{

// Adds play to the shared fixture, so any case can put a known ramp of samples into the taps
// before a tick.
struct EditorTick : EditorFixture
{
    /** What the audio thread would hand over for n samples: frames of 512 and the three streams. */
    void play (int n, float start = 0.0f)
    {
        auto& taps = processor->getTaps();
        std::vector<float> left ((size_t) n), right ((size_t) n);
        // The samples count up from start: with start 1 and n 10000 they run 1 to 10000, so a
        // history value also shows which sample it came from.
        std::iota (left.begin(), left.end(), start);
        right = left;   // mid = L, side = 0
        taps.inMid.push (left.data(), right.data(), n, SampleStream<Taps::streamCapacity>::Signal::mid);
        taps.outMid.push (left.data(), right.data(), n, SampleStream<Taps::streamCapacity>::Signal::mid);
        taps.outSide.push (left.data(), right.data(), n, SampleStream<Taps::streamCapacity>::Signal::side);

        // One meter frame per 512 samples, and a shorter last frame: 10000 samples give 19 full
        // frames and one of 272, 20 in all.
        for (int done = 0; done < n; done += 512)
        {
            MeterFrame frame;
            frame.numSamples = juce::jmin (512, n - done);
            frame.outPeak = 0.5f;
            // streaming is cleared only while tapOutput runs and its earlier value is put back
            // afterwards, so play leaves the flag unchanged for the cases that check it.
            const auto saved = taps.streaming.exchange (false);
            taps.tapOutput (left.data() + done, right.data() + done, frame.numSamples, frame);
            taps.streaming.store (saved);
        }
    }
};

} // namespace

TEST_F (EditorTick, BuffersNeverGrowAndTicksAllocateNothing)
{
    // Gathers the capacities of the four tick buffers, so the end of the test can compare them as
    // a whole.
    const auto capacities = [this]
    {
        return std::vector<size_t> { editor->frames.capacity(), editor->streamPre.capacity(),
                                     editor->streamPost.capacity(), editor->streamSide.capacity() };
    };

    const auto before = capacities();
    EXPECT_EQ (before[0], (size_t) Taps::frameCapacity);
    EXPECT_EQ (before[1], (size_t) Taps::streamCapacity);

    // Warm up once: the key row's signature and the info bar settle.
    play (1600);
    editor->timerCallback();

    for (const auto n : { 0, 1600, 9000, 32000, 512 })
    {
        play (n);
        // The counter is made after play, so it counts only what timerCallback allocates; the
        // sizes run from nothing to 32000 samples.
        brisko::test::AllocationCounter allocations;
        editor->timerCallback();
        EXPECT_EQ (allocations.count(), 0u) << n << " samples";
    }

    // Equal capacities after every size mean the tick never reallocated a buffer, even for the
    // largest hand-over.
    EXPECT_EQ (capacities(), before);
}

TEST_F (EditorTick, HistoriesEndWithTheNewestSamplesAndKeepThemWhenIdle)
{
    play (10000, 1.0f);
    editor->timerCallback();
    EXPECT_EQ (editor->streamPre.size(), 10000u);
    EXPECT_EQ (editor->frames.size(), 20u);   // ceil (10000 / 512)
    EXPECT_FLOAT_EQ (editor->historyPre.back(), 10000.0f);
    // The history keeps the newest 8192 samples, so the front is 10000 - 8191 = 1809.
    EXPECT_FLOAT_EQ (editor->historyPre.front(), 10000.0f - 8191.0f);
    EXPECT_FLOAT_EQ (editor->historyPost.back(), 10000.0f);
    // Side is zero throughout, because play copies the left channel into the right.
    EXPECT_FLOAT_EQ (editor->historySide.back(), 0.0f);
    EXPECT_EQ (editor->streamSide.size(), 10000u);

    // A second ramp, 20001 to 20100, shifts the history left by 100.
    play (100, 20001.0f);
    editor->timerCallback();
    EXPECT_FLOAT_EQ (editor->historyPre.back(), 20100.0f);
    // The old newest sample, 10000, now sits 101 places from the end, just before the 100 new
    // ones.
    EXPECT_FLOAT_EQ (editor->historyPre[Editor::historyLength - 101], 10000.0f);

    // No audio: empty frames, nothing fresh, histories unchanged.
    const auto kept = editor->historyPre;
    editor->timerCallback();
    // A tick with no audio empties the per-tick buffers but leaves the histories as they were.
    EXPECT_TRUE (editor->frames.empty());
    EXPECT_TRUE (editor->streamPre.empty());
    EXPECT_EQ (editor->historyPre, kept);

}

TEST_F (EditorTick, SamplesAreWantedOnlyWhileThePaneIsOpenAndTheEditorLives)
{
    auto& streaming = processor->getTaps().streaming;
    ASSERT_TRUE (editor->display->wantsSamples());

    editor->timerCallback();
    EXPECT_TRUE (streaming.load());

    // Closing the pane clears the flag at once, before any tick runs.
    editor->setDisplayOpen (false);
    EXPECT_FALSE (streaming.load());
    editor->timerCallback();
    EXPECT_FALSE (streaming.load());

    editor->setDisplayOpen (true);
    editor->timerCallback();
    EXPECT_TRUE (streaming.load());

    // Destroying the editor also clears the flag, so the audio side stops streaming once nothing
    // reads the samples.
    editor.reset();
    EXPECT_FALSE (streaming.load());
}

TEST (EditorTickShapes, NothingWantsSamplesWhenThePaneHasNothingToShow)
{
    TemporaryHome home;
    Processor processor (unitWithoutPane());
    Editor editor (processor);
    editor.timerCallback();
    // A unit with no displays never turns streaming on, even though the pane counts as open.
    EXPECT_FALSE (processor.getTaps().streaming.load());
}

TEST_F (EditorTick, ThePaneIsFedOnlyWhileOpen)
{
    // The pane's first feed sends the settings to its probe; a closed pane sends nothing.
    editor->setDisplayOpen (false);
    editor->timerCallback();
    // An empty probeKey shows the closed pane was never fed.
    EXPECT_TRUE (editor->display->probeKey.isEmpty());

    editor->setDisplayOpen (true);
    editor->timerCallback();
    EXPECT_FALSE (editor->display->probeKey.isEmpty());
}

TEST_F (EditorTick, LearntBannerClearsOnTheFirstTickAfterTwoAndAHalfSeconds)
{
    auto& learn = processor->getMidiLearn();
    learn.setLearnMode (true);
    EXPECT_EQ (editor->learnBanner(), "MIDI Learn: click a control, then move a controller");

    learn.armFor ("band160");
    EXPECT_EQ (editor->learnBanner(), "Move a MIDI controller for " + param ("band160").getName (32).toUpperCase());
    EXPECT_EQ (editor->armedParam(), "band160");

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 21, 64), 0);
    learn.processMidi (midi);
    // processMidi records controller 21 on channel 3, and the learn object's own timer then
    // completes the binding, which the editor notes by setting learnDoneAt.
    learn.timerCallback();
    ASSERT_EQ (learn.state, MidiLearn::learnt);
    ASSERT_GT (editor->learnDoneAt, 0.0);

    const auto learnt = param ("band160").getName (32).toUpperCase() + juce::String::fromUTF8 (" \xe2\x86\x90 CC 21 (channel 3)");
    EXPECT_EQ (editor->learnBanner(), learnt);
    editor->timerCallback();
    // The signature keeps the banner as its last field, so a tick is enough to show the learnt
    // line in the bar.
    EXPECT_TRUE (editor->barSig.endsWith (learnt));

    // Moving learnDoneAt back by 2400 ms stays under 2.5 s; the next 200 ms makes 2600, so that
    // tick falls back to the learn prompt.
    editor->learnDoneAt -= 2400.0;
    editor->timerCallback();
    EXPECT_TRUE (editor->barSig.endsWith (learnt));

    editor->learnDoneAt -= 200.0;
    editor->timerCallback();
    EXPECT_TRUE (editor->barSig.endsWith ("|MIDI Learn: click a control, then move a controller"));

    learn.setLearnMode (false);
    editor->timerCallback();
    // With learn mode off the banner field is empty, leaving the trailing separator.
    EXPECT_TRUE (editor->barSig.endsWith ("|"));
}

TEST_F (EditorTick, WhileListeningATickRepaintsOnlyThePulsingRing)
{
    struct Recorder : juce::CachedComponentImage
    {
        juce::RectangleList<int> areas;
        void paint (juce::Graphics&) override {}
        // A full invalidation is recorded as a very large rectangle, so any repaint of the whole
        // faceplate would show in the recorded bounds.
        bool invalidateAll() override { areas.add ({ 0, 0, 1 << 16, 1 << 16 }); return false; }
        bool invalidate (const juce::Rectangle<int>& r) override { areas.add (r); return false; }
        void releaseResources() override {}
    };

    auto* recorder = new Recorder();
    editor->faceplate->setCachedComponentImage (recorder);   // owned by the faceplate
    processor->getMidiLearn().armFor ("band160");   // repaints everything once
    editor->timerCallback();
    // The first tick after arming is cleared away, so only the second tick's repaint is checked.
    recorder->areas.clear();

    editor->timerCallback();
    const auto* knob = editor->faceplate->control ("k160");
    ASSERT_NE (knob, nullptr);
    // The pulsing ring repaints just the armed knob's bounds, grown by 10 px on each side.
    EXPECT_EQ (recorder->areas.getBounds(), knob->getBoundsInParent().expanded (10));
}

TEST_F (EditorTick, KeyRowSignatureFollowsUndoSlotAndPreset)
{
    editor->timerCallback();
    // The fields are preset name, compare slot, undo and redo availability as two digits, then the
    // banner.
    EXPECT_EQ (editor->barSig, "Init|0|00|");

    turn ("band40", 0.8f);
    editor->timerCallback();
    // A gesture makes undo available: the digits read 10.
    EXPECT_EQ (editor->barSig, "Init|0|10|");

    editor->keyClicked ("UNDO");
    editor->timerCallback();
    // After UNDO only redo is left: 01.
    EXPECT_EQ (editor->barSig, "Init|0|01|");

    editor->keyClicked ("B");
    editor->timerCallback();
    // Pressing B moves the compare slot to 1.
    EXPECT_TRUE (editor->barSig.startsWith ("Init|1|"));
}

TEST_F (EditorTick, LearnChangesFromAnotherThreadArePostedToTheMessageThread)
{
    auto& learn = processor->getMidiLearn();
    learn.setLearnMode (true);
    learn.armFor ("sub");
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 10), 0);
    learn.processMidi (midi);
    learn.timerCallback();
    // Zeroed so that a later non-zero value can only come from the call the other thread causes.
    editor->learnDoneAt = 0.0;

    std::thread host ([&] { learn.onStateChanged(); });
    host.join();
    // Calling onStateChanged from a thread other than the message thread leaves the editor
    // unchanged until the loop runs.
    EXPECT_EQ (editor->learnDoneAt, 0.0);

    pump();
    EXPECT_GT (editor->learnDoneAt, 0.0);

    // Posted after the editor closed: dropped.
    std::thread late ([&] { learn.onStateChanged(); });
    late.join();
    editor.reset();
    pump();
    // The late call posted before the editor was destroyed is dropped, and the learn object no
    // longer holds a handler.
    EXPECT_FALSE (static_cast<bool> (learn.onStateChanged));
}

TEST_F (EditorTick, InfoBarShowsTheDefaultLineWithNothingUnderTheMouse)
{
    editor->timerCallback();
    EXPECT_TRUE (editor->infoBar.text.isEmpty());

    juce::Image image (juce::Image::ARGB, 1152, 26, true);
    juce::Graphics g (image);
    // The info bar is painted on its own, into an image the size of the bar.
    editor->infoBar.paintEntireComponent (g, true);
    // The default line is drawn: some pixels of its row are much brighter than the bar.
    auto brightest = 0.0f;

    // Scans x 60 to 599 and y 6 to 19, the band where the default line's text is drawn.
    for (int x = 60; x < 600; ++x)
        for (int y = 6; y < 20; ++y)
            brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());

    EXPECT_GT (brightest, 0.5f);
}
