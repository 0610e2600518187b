/*
 * Tests FaceControl, the knobs, selectors, levers, toggles, switches, lamps and needle meters
 * drawn on the faceplate, using a ProductPanel from FaceTestSupport.h that holds the processor,
 * host, layout, look-and-feel and faceplate. Presses either go straight to a control or pass
 * through componentAt, so the faceplate's hit testing decides which control gets them. Values are
 * read back as normalised parameter values, and undo steps as the size of the history's past
 * stack. Later cases feed meter frames through feedPeaks or a UiFeed to drive lamps and needles,
 * and count allocations across ticks.
 */
#include "FaceTestSupport.h"

#include <AllocationCounter.h>

#include <cmath>

using namespace facetest;

namespace
{

struct FaceControls : ::testing::Test
{
    ProductPanel panel;

    /** Knob drag full-range distance at the editor's size. */
    float fullRange()
    {
        // For a pixelScale of 1/3 this is 2/3 * 250, about 167 px; the 0.25 floor keeps the
        // distance at least 62.5 px however small the art is drawn.
        return juce::jmax (2.0f * panel.control ("k40").pixelScale, 0.25f) * 250.0f;
    }

    // Each finished gesture adds one entry here, so counting entries counts undo steps.
    size_t undoSteps() { return panel.processor.getHistory().stacks.past.size(); }

    /** Presses a control at its centre through the faceplate's hit testing. */
    FaceControl& pressCentre (const char* id, juce::ModifierKeys mods = leftButton, int clicks = 1)
    {
        auto& c = panel.control (id);
        const auto centre = c.getBoundsInParent().toFloat().getCentre();
        juce::Point<float> local;
        // componentAt gives the component that takes the point and fills local with the point in
        // its coordinates; the check makes sure the press really reaches this control.
        auto* hit = componentAt (panel.faceplate, centre, local);
        EXPECT_EQ (hit, &c) << id;
        c.mouseDown (mouseEvent (c, local, mods, clicks));
        return c;
    }

    void drag (FaceControl& c, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = leftButton)
    {
        // from is the mouse-down position, so each drag is measured from the start of the press,
        // not from the previous drag.
        c.mouseDrag (mouseEvent (c, to, mods, 1, from));
    }
};

} // namespace

TEST_F (FaceControls, KnobDragDistancesAndShiftFineMoves)
{
    struct Case
    {
        float dx, dy;
        bool fine;
        float expected;
    };

    const auto k = fullRange();
    const Case cases[] = {
        { 0.0f, -k, false, 1.0f },             // straight up over the full distance: 0 to 1
        { 0.0f, -0.5f * k, false, 0.5f },
        { 2.0f * k, 0.0f, false, 0.5f },       // a quarter of horizontal motion counts, rightwards raising
        { 0.0f, -3.0f * k, false, 1.0f },      // clamped
        { 0.0f, -k, true, 0.1f },              // Shift: a tenth
    };

    // Each case resets band40 to 0 and runs a whole press, drag and release, so no case depends on
    // the one before.
    for (const auto& c : cases)
    {
        panel.setNormalised ("band40", 0.0f);
        auto& knob = pressCentre ("k40");
        const auto start = knob.getLocalBounds().toFloat().getCentre();
        drag (knob, start, start + juce::Point<float> (c.dx, c.dy), c.fine ? shiftLeft : leftButton);
        knob.mouseUp (mouseEvent (knob, start));
        EXPECT_NEAR (panel.param ("band40").getValue(), c.expected, 1.0e-4f) << c.dx << " " << c.dy;
        // Releasing the mouse always ends the drag.
        EXPECT_FALSE (knob.dragging);
    }

    EXPECT_GT (fullRange(), 150.0f);   // the editor shows the 2x art at about a third of its size
}

TEST_F (FaceControls, ReleasingShiftContinuesFromTheFineAdjustedPosition)
{
    panel.setNormalised ("band40", 0.5f);
    const auto k = fullRange();
    auto& knob = pressCentre ("k40");
    const auto start = knob.getLocalBounds().toFloat().getCentre();

    // Fine moves accumulate: two shifted moves of half the full distance make a tenth.
    drag (knob, start, start.translated (0.0f, -0.5f * k), shiftLeft);
    drag (knob, start, start.translated (0.0f, -1.0f * k), shiftLeft);
    // Both shifted drags count from the same start: the second reaches -1.0 k, a tenth of a full
    // distance, so 0.5 + 0.1 = 0.6.
    EXPECT_NEAR (panel.param ("band40").getValue(), 0.6f, 1.0e-4f);

    // Without Shift the same point must not jump: motion counts from where Shift left off.
    drag (knob, start, start.translated (0.0f, -1.0f * k), leftButton);
    EXPECT_NEAR (panel.param ("band40").getValue(), 0.6f, 1.0e-4f);
    drag (knob, start, start.translated (0.0f, -1.3f * k), leftButton);
    // The further 0.3 k at full rate adds 0.3: 0.6 + 0.3 = 0.9.
    EXPECT_NEAR (panel.param ("band40").getValue(), 0.9f, 1.0e-4f);
    knob.mouseUp (mouseEvent (knob, start));
}

TEST_F (FaceControls, OneDragIsOneUndoStep)
{
    const auto before = undoSteps();
    auto& knob = pressCentre ("k160");
    const auto start = knob.getLocalBounds().toFloat().getCentre();

    // Ten drag events in one press make one gesture.
    for (int i = 1; i <= 10; ++i)
        drag (knob, start, start.translated (0.0f, -10.0f * (float) i));

    knob.mouseUp (mouseEvent (knob, start));
    EXPECT_EQ (undoSteps(), before + 1);

    panel.processor.getHistory().undo();
    // One undo takes the knob back to the value it had before the press.
    EXPECT_NEAR (panel.param ("band160").getValue(), 0.5f, 1.0e-4f);
}

TEST_F (FaceControls, WheelStepsFormOneGestureUntil650msAfterTheLast)
{
    auto& knob = panel.control ("k650");
    panel.setNormalised ("band650", 0.5f);
    const auto before = undoSteps();
    const auto at = knob.getLocalBounds().toFloat().getCentre();

    juce::MouseWheelDetails notch {};
    notch.deltaY = 0.1f;

    // 0.012 a notch; the dial's detents are 0.05 apart, so small notches add up before it moves.
    knob.mouseWheelMove (mouseEvent (knob, at, {}), notch);
    knob.mouseWheelMove (mouseEvent (knob, at, {}), notch);
    EXPECT_NEAR (panel.param ("band650").getValue(), 0.5f, 1.0e-4f);
    knob.mouseWheelMove (mouseEvent (knob, at, {}), notch);
    EXPECT_NEAR (panel.param ("band650").getValue(), 0.55f, 1.0e-4f);   // 0.536 snaps to the next detent

    EXPECT_TRUE (knob.wheeling);
    // The 650 ms timer holds the gesture open between notches.
    EXPECT_TRUE (knob.isTimerRunning());
    EXPECT_EQ (knob.getTimerInterval(), 650);
    EXPECT_EQ (undoSteps(), before + 1);

    // Shift: 0.002 a notch, so 25 notches take the unsnapped 0.536 to 0.586.
    for (int i = 0; i < 25; ++i)
        knob.mouseWheelMove (mouseEvent (knob, at, juce::ModifierKeys::shiftModifier), notch);

    // The unsnapped 0.586 is closer to 0.6 than to 0.55, so it shows as 0.6; all 25 notches join
    // the same undo step.
    EXPECT_NEAR (panel.param ("band650").getValue(), 0.6f, 1.0e-4f);
    EXPECT_EQ (undoSteps(), before + 1);

    // The window closes: the next notch starts a new step.
    knob.timerCallback();
    EXPECT_FALSE (knob.wheeling);
    EXPECT_FALSE (knob.isTimerRunning());

    notch.deltaY = -0.5f;   // a reversed, larger notch
    knob.mouseWheelMove (mouseEvent (knob, at, {}), notch);
    // The rate is 0.12 per unit of deltaY, so -0.5 takes 0.06 off: 0.6 - 0.06 = 0.54, which shows
    // as 0.55.
    EXPECT_NEAR (panel.param ("band650").getValue(), 0.55f, 1.0e-4f);   // 0.6 - 0.06, on a detent
    EXPECT_EQ (undoSteps(), before + 2);
    knob.timerCallback();

    // Undoing the second gesture returns to 0.6, where the first one ended.
    panel.processor.getHistory().undo();
    EXPECT_NEAR (panel.param ("band650").getValue(), 0.6f, 1.0e-4f);
}

TEST_F (FaceControls, WheelGestureEndsOnItsOwnAfter650ms)
{
    auto& knob = panel.control ("ksub");
    juce::MouseWheelDetails notch {};
    notch.deltaX = -0.5f;   // horizontal motion counts negated when it dominates
    knob.mouseWheelMove (mouseEvent (knob, {}, {}), notch);
    EXPECT_TRUE (knob.wheeling);
    EXPECT_NEAR (panel.param ("sub").getValue(), 0.55f, 1.0e-4f);

    // 400 ms in, the 650 ms window is still open; after another 500 ms it has closed by itself.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    EXPECT_TRUE (knob.wheeling);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    EXPECT_FALSE (knob.wheeling);
}

TEST_F (FaceControls, DoubleClickResetsToDefaultAlsoWhenInverted)
{
    auto spec = *panel.layout.find ("k2k5");
    spec.invert = true;
    // A free-standing control with the same spec but inverted, so both directions of travel are
    // checked against one parameter.
    FaceControl inverted (panel.processor, panel.host, panel.lookAndFeel, spec, true, {});
    inverted.setBounds (0, 0, 60, 60);

    auto start = 0.9f;

    for (auto* knob : { &panel.control ("k2k5"), &inverted })
    {
        panel.setNormalised ("band2k5", start);
        // Each pass starts from a different value away from the default, 0.9 then 0.8, so the
        // reset always has something to do.
        start -= 0.1f;
        const auto before = undoSteps();
        knob->mouseDown (mouseEvent (*knob, { 30.0f, 30.0f }, leftButton));
        knob->mouseDoubleClick (mouseEvent (*knob, { 30.0f, 30.0f }, leftButton, 2));
        knob->mouseUp (mouseEvent (*knob, { 30.0f, 30.0f }));

        EXPECT_NEAR (panel.param ("band2k5").getValue(), 0.5f, 1.0e-4f);   // 0 dB either way
        EXPECT_EQ (undoSteps(), before + 1);   // the reset joins the press's gesture
    }

    // The inverted control also sits at the middle of its travel after the reset.
    EXPECT_NEAR (inverted.position(), 0.5f, 1.0e-4f);
}

TEST_F (FaceControls, SelectorStepsByHalvesAndLeverFlipsAnywhere)
{
    auto& air = panel.control ("air_band");
    panel.setNormalised ("airBand", 0.0f);
    // Six positions are 0.2 apart in normalised terms.
    EXPECT_EQ (air.numPositions(), 6);

    const auto w = (float) air.getWidth(), h = (float) air.getHeight();
    air.mouseDown (mouseEvent (air, { 0.25f * w, 0.5f * h }, leftButton));
    EXPECT_FLOAT_EQ (air.position(), 0.0f);   // left half at the first position: nothing
    air.mouseDown (mouseEvent (air, { 0.75f * w, 0.5f * h }, leftButton));
    // A press in the right half steps up by one position.
    EXPECT_NEAR (air.position(), 0.2f, 1.0e-5f);
    air.mouseDown (mouseEvent (air, { 0.5f * w, 0.1f * h }, leftButton));   // the middle counts as right
    EXPECT_NEAR (air.position(), 0.4f, 1.0e-5f);
    air.mouseDown (mouseEvent (air, { 0.1f * w, 0.9f * h }, leftButton));
    // A press in the left half steps down, here from 0.4 to 0.2; height does not matter.
    EXPECT_NEAR (air.position(), 0.2f, 1.0e-5f);

    // IN/OUT: bypass inverted, so "in" (position 1) while bypass is off; each click flips it.
    auto& inOut = panel.control ("in_out");
    EXPECT_FLOAT_EQ (panel.param (bypassId).getValue(), 0.0f);
    EXPECT_FLOAT_EQ (inOut.position(), 1.0f);

    // A corner and an interior point both flip the switch.
    for (const auto at : { juce::Point<float> (2.0f, 2.0f), juce::Point<float> (40.0f, 30.0f) })
    {
        const auto was = panel.param (bypassId).getValue();
        inOut.mouseDown (mouseEvent (inOut, at, leftButton));
        EXPECT_FLOAT_EQ (panel.param (bypassId).getValue(), 1.0f - was);
    }
}

TEST_F (FaceControls, HitTestFollowsTheKnobCircleAndIgnoresLamps)
{
    auto& knob = panel.control ("air_gain");
    const auto k = knob.pixelScale;
    const auto area = knob.spec.area();
    // The knob's centre comes from the spec, relative to its area, times pixelScale, giving a
    // point in the control's own coordinates.
    const auto centre = (juce::Point<float> (knob.spec.cx, knob.spec.cy) - area.getPosition()) * k;
    const auto r = knob.spec.r * k;

    EXPECT_TRUE (knob.hitTest (juce::roundToInt (centre.x), juce::roundToInt (centre.y)));
    EXPECT_TRUE (knob.hitTest (juce::roundToInt (centre.x + r), juce::roundToInt (centre.y)));
    // Just outside the scaled radius the knob no longer takes the click.
    EXPECT_FALSE (knob.hitTest (juce::roundToInt (centre.x + 1.2f * r), juce::roundToInt (centre.y)));
    EXPECT_FALSE (knob.hitTest (0, 0));   // the strip frame's corner is not the knob

    // Through the tree: the frame's corner falls to the faceplate, the knob's face to the knob.
    juce::Point<float> local;
    // One pixel in from the control's top-left falls outside the circle, so the faceplate takes
    // the press.
    EXPECT_EQ (componentAt (panel.faceplate, knob.getBoundsInParent().toFloat().getTopLeft().translated (1.0f, 1.0f), local),
               &panel.faceplate);
    EXPECT_EQ (componentAt (panel.faceplate, knob.getPosition().toFloat() + centre, local), &knob);

    // Lamps follow their source only: no parameter, no clicks.
    auto& peak = panel.control ("peak");
    EXPECT_FALSE (peak.isInteractive());
    EXPECT_FALSE (peak.hitTest (peak.getWidth() / 2, peak.getHeight() / 2));
    EXPECT_TRUE (panel.control ("in_out").hitTest (1, 1));   // switches answer in their whole bounds
}

TEST_F (FaceControls, LampThresholdsAndBypass)
{
    auto& peak = panel.control ("peak");
    auto& signal = panel.control ("signal");
    auto& led = panel.control ("inled");
    // The linear level of -1 dBFS, the PEAK threshold.
    const auto minusOne = std::pow (10.0f, -1.0f / 20.0f);

    EXPECT_FALSE (peak.lampLit());   // never fed
    EXPECT_TRUE (led.lampLit());

    // The loudest peak of the tick decides: 10^(-1/20) lights PEAK, and 0.1 already lights SIGNAL.
    feedPeaks (panel.faceplate, { 0.1f, minusOne, 0.2f });
    EXPECT_TRUE (peak.lampLit()) << peak.lampLevel;   // exactly -1 dBFS lights PEAK
    EXPECT_TRUE (signal.lampLit());

    // 0.01 dB below the threshold leaves PEAK dark.
    feedPeaks (panel.faceplate, { std::pow (10.0f, -1.01f / 20.0f) });
    EXPECT_FALSE (peak.lampLit());
    EXPECT_TRUE (signal.lampLit());

    feedPeaks (panel.faceplate, {});   // a tick without frames keeps the last level
    EXPECT_TRUE (signal.lampLit());

    feedPeaks (panel.faceplate, { 0.0f });
    // A zero peak reads the -120 dB floor, below SIGNAL's threshold.
    EXPECT_FLOAT_EQ (signal.lampLevel, -120.0f);
    EXPECT_FALSE (signal.lampLit());

    panel.setNormalised (bypassId, 1.0f);
    feedPeaks (panel.faceplate, { 1.0f });
    EXPECT_FALSE (peak.lampLit());
    EXPECT_FALSE (signal.lampLit());
    // Bypass darkens every lamp, even at full level.
    EXPECT_FALSE (led.lampLit());

    panel.setNormalised (bypassId, 0.0f);
    // Leaving bypass relights the lamps from the last level, 1.0, without another feed.
    EXPECT_TRUE (peak.lampLit());
    EXPECT_TRUE (led.lampLit());
}

TEST_F (FaceControls, LampUpdateRepaintsOnlyLampsWhoseFrameChanged)
{
    auto& recorder = *new RepaintRecorder();
    panel.faceplate.setCachedComponentImage (&recorder);   // the faceplate owns it

    // The first tick repaints every lamp once, so it is cleared before counting.
    feedPeaks (panel.faceplate, { 0.001f });   // first tick: every lamp shows its frame once
    recorder.clear();

    for (int i = 0; i < 5; ++i)
        feedPeaks (panel.faceplate, { 0.001f, 0.002f });

    // Levels that leave every lamp in the same frame cause no repaint.
    EXPECT_EQ (recorder.count, 0);   // idle: nothing repainted

    feedPeaks (panel.faceplate, { 0.5f });   // SIGNAL lights, PEAK stays dark
    ASSERT_EQ (recorder.count, 1);
    // Only SIGNAL changed frame, so only its bounds were invalidated.
    EXPECT_EQ (recorder.areas.getBounds(), panel.control ("signal").getBoundsInParent());

    recorder.clear();
    feedPeaks (panel.faceplate, { 1.0f });   // PEAK lights too
    ASSERT_EQ (recorder.count, 1);
    EXPECT_EQ (recorder.areas.getBounds(), panel.control ("peak").getBoundsInParent());

    // Setting null replaces the recorder, and the faceplate deletes it.
    panel.faceplate.setCachedComponentImage (nullptr);
}

TEST_F (FaceControls, LearnModeAndRightClickGoToTheHost)
{
    auto& knob = panel.control ("k40");
    const auto value = panel.param ("band40").getValue();
    const auto at = knob.getLocalBounds().toFloat().getCentre();

    knob.mouseDown (mouseEvent (knob, at, rightButton));
    knob.mouseDown (mouseEvent (knob, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                              | juce::ModifierKeys::ctrlModifier)));
    // A right click and a Ctrl-left click both ask the host for the control's menu, and neither
    // starts a drag.
    EXPECT_EQ (panel.host.menus, (std::vector<juce::String> { "k40", "k40" }));
    EXPECT_FALSE (knob.dragging);

    panel.host.learnMode = true;
    knob.mouseDown (mouseEvent (knob, at, leftButton));
    knob.mouseDrag (mouseEvent (knob, at.translated (0.0f, -100.0f), leftButton, 1, at));
    knob.mouseDoubleClick (mouseEvent (knob, at, leftButton, 2));
    juce::MouseWheelDetails notch {};
    notch.deltaY = 1.0f;
    knob.mouseWheelMove (mouseEvent (knob, at, {}), notch);
    // In learn mode only the press reaches the host, as a learn click; the drag, double click and
    // wheel change nothing.
    EXPECT_EQ (panel.host.learnClicks, (std::vector<juce::String> { "k40" }));
    EXPECT_FLOAT_EQ (panel.param ("band40").getValue(), value);

    // A lamp has no parameter: neither a menu nor a learn click.
    auto& led = panel.control ("inled");
    led.mouseDown (mouseEvent (led, {}, rightButton));
    led.mouseDown (mouseEvent (led, {}, leftButton));
    // A lamp has no parameter, so both presses reach the host as nothing.
    EXPECT_EQ (panel.host.menus.size(), 2u);
    EXPECT_EQ (panel.host.learnClicks.size(), 1u);

    knob.mouseEnter (mouseEvent (knob, at));
    // The tooltip comes from the panel's host for this control.
    EXPECT_EQ (knob.getTooltip(), "tip k40");
}

TEST_F (FaceControls, AnglesOfScalesLeversAndToggles)
{
    auto& air = panel.control ("air_gain");
    const auto degreesAtValue = [&] (float v)
    {
        return juce::radiansToDegrees (air.angleFor (panel.param ("airGain").convertTo0to1 (v)));
    };

    // The scale spans -150 to 150 degrees; a value of 3 maps to -57.5, 92.5 degrees above the
    // start.
    EXPECT_NEAR (degreesAtValue (3.0f), -57.5f, 1.0e-3f);
    EXPECT_NEAR (degreesAtValue (0.0f), -150.0f, 1.0e-3f);
    // A legend value beyond the scale is placed at its end.
    EXPECT_NEAR (air.legendDegrees (12.0f), 150.0f, 1.0e-3f);   // beyond the scale: its end

    ControlSpec lever;
    lever.id = "lever";
    lever.type = ControlType::Lever;
    lever.positions = 5;
    lever.r = 10.0f;
    FaceControl five (panel.processor, panel.host, panel.lookAndFeel, lever, false, {});
    // Five lever positions span -35 to 35 degrees in steps of 17.5.
    const float expected[] = { -35.0f, -17.5f, 0.0f, 17.5f, 35.0f };

    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (juce::radiansToDegrees (five.angleFor ((float) i / 4.0f)), expected[i], 1.0e-3f);

    auto toggleSpec = lever;
    toggleSpec.type = ControlType::Toggle;
    FaceControl toggle (panel.processor, panel.host, panel.lookAndFeel, toggleSpec, false, {});
    // A toggle points straight up when on and down when off.
    EXPECT_NEAR (juce::radiansToDegrees (toggle.angleFor (1.0f)), 0.0f, 1.0e-4f);
    EXPECT_NEAR (juce::radiansToDegrees (toggle.angleFor (0.0f)), 180.0f, 1.0e-4f);
}

TEST_F (FaceControls, ViewSelectorClampsItsStoredIndex)
{
    ControlSpec spec;
    spec.id = "mode";
    spec.param = "view:meterMode";
    spec.type = ControlType::Selector;
    spec.positions = 4;
    spec.r = 10.0f;
    FaceControl selector (panel.processor, panel.host, panel.lookAndFeel, spec, false, {});

    panel.processor.setViewProperty ("meterMode", 7);
    // A stored index of 7 is past the last of 4 positions, so it reads as the end, 1.0.
    EXPECT_FLOAT_EQ (selector.position(), 1.0f);
    EXPECT_TRUE (selector.isInteractive());

    selector.setPosition (0.4f, true);
    // Setting 0.4 stores 0.4 * 3 = 1.2, rounded to index 1.
    EXPECT_EQ (panel.processor.getViewProperty ("meterMode", -1), 1);
}

//==============================================================================
namespace
{

ControlSpec needleSpec (const juce::String& source)
{
    // A needle meter 100 by 60 with stops at -48 and 48 degrees, reading from source.
    ControlSpec spec;
    spec.id = "vu";
    spec.type = ControlType::Vu;
    spec.source = source;
    spec.x = 0.0f;
    spec.y = 0.0f;
    spec.w = 100.0f;
    spec.h = 60.0f;
    spec.minAngle = -48.0f;
    spec.maxAngle = 48.0f;
    return spec;
}

UiFeed rmsFeed (std::vector<MeterFrame>& frames, float rmsDbfs, float seconds)
{
    // Mean square from dB RMS: 10^(-18/10) is about 0.0158.
    const auto meanSquare = std::pow (10.0f, rmsDbfs / 10.0f);

    for (auto& f : frames)
    {
        f.outMeanSquare = meanSquare;
        f.inMeanSquare = meanSquare;
        f.numSamples = 256;
    }

    UiFeed feed;
    // The feed points into frames, so the vector must outlive every use of the feed.
    feed.frames = frames.data();
    feed.frameCount = (int) frames.size();
    feed.seconds = seconds;
    return feed;
}

} // namespace

TEST_F (FaceControls, NeedleReadsItsReferenceAndSettlesWithinTheStops)
{
    FaceControl vu (panel.processor, panel.host, panel.lookAndFeel, needleSpec ("out+4"), false, {});
    std::vector<MeterFrame> frames (4);

    EXPECT_NEAR (vu.needle, vu.positionForDb (-40.0f), 1.0e-6f);   // at rest
    EXPECT_FALSE (vu.isInteractive());

    // -18 dBFS RMS reads 0 dB; "out+8" reads 4 dB lower than "out+4".
    const auto feed = rmsFeed (frames, -18.0f, 1.0f / 30.0f);
    // On "out+4", -18 dBFS RMS reads 0 dB.
    EXPECT_NEAR (vu.vuDeflectionTarget (feed), vu.positionForDb (0.0f), 1.0e-4f);
    FaceControl vu8 (panel.processor, panel.host, panel.lookAndFeel, needleSpec ("out+8"), false, {});
    EXPECT_NEAR (vu8.vuDeflectionTarget (feed), vu8.positionForDb (-4.0f), 1.0e-4f);

    // A constant loud target: the needle climbs, never beyond the stop, and settles there.
    const auto loud = rmsFeed (frames, 0.0f, 0.25f);
    auto highest = vu.needle;

    for (int tick = 0; tick < 40; ++tick)
    {
        vu.feed (loud);
        highest = std::max (highest, vu.needle);
        // The needle never passes below -0.03 on the way up.
        EXPECT_GE (vu.needle, -0.03f);
    }

    EXPECT_LE (highest, 1.08f);
    // A level beyond the scale leaves the needle on the top stop, 1.08.
    EXPECT_NEAR (vu.needle, 1.08f, 1.0e-3f);

    // Silence: back down to the bottom stop, never below it.
    const UiFeed quiet {};

    for (int tick = 0; tick < 60; ++tick)
    {
        vu.feed (quiet);
        EXPECT_GE (vu.needle, -0.03f);
    }

    // With no frames it falls to the rest reading at -40 dB, or to the -0.03 stop if that is
    // higher.
    EXPECT_NEAR (vu.needle, std::max (-0.03f, vu.positionForDb (-40.0f)), 2.0e-3f);   // rest, or the stop

    // A reachable target: settles on it with at most a small overshoot (damping about 0.81).
    FaceControl mid (panel.processor, panel.host, panel.lookAndFeel, needleSpec ("out"), false, {});
    const auto moderate = rmsFeed (frames, -24.0f, 1.0f / 30.0f);
    const auto target = mid.vuDeflectionTarget (moderate);
    auto peakNeedle = mid.needle;

    for (int tick = 0; tick < 90; ++tick)
    {
        mid.feed (moderate);
        peakNeedle = std::max (peakNeedle, mid.needle);
    }

    EXPECT_NEAR (mid.needle, target, 1.0e-3f);
    // Any overshoot is under 3 % of the distance from rest to the target.
    EXPECT_LT (peakNeedle - target, 0.03f * (target - mid.positionForDb (-40.0f)));
}

TEST_F (FaceControls, EditorTicksAllocateNothing)
{
    auto spec = needleSpec ("view:meterMode");
    spec.modes = { "in", "out+4", "gr" };
    FaceControl vu (panel.processor, panel.host, panel.lookAndFeel, spec, false, {});
    // meterMode 1 selects "out+4" from the modes list, read on each feed.
    panel.processor.setViewProperty ("meterMode", 1);

    std::vector<MeterFrame> frames (4);
    const auto feed = rmsFeed (frames, -20.0f, 1.0f / 30.0f);
    panel.faceplate.feed (feed);
    // One feed before counting, so only later ticks are measured.
    vu.feed (feed);

    const brisko::test::AllocationCounter counter;

    for (int tick = 0; tick < 30; ++tick)
    {
        panel.faceplate.feed (feed);
        vu.feed (feed);
    }

    EXPECT_EQ (counter.count(), 0u);
    // Shows the ticks really drove the needle rather than allocating nothing because nothing ran.
    EXPECT_GT (vu.needle, vu.positionForDb (-30.0f));   // it did move
}
