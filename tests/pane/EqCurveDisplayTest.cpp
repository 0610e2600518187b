/*
 * Tests an EqCurveDisplay inside a ProductPane by calling its layout, text and mouse methods
 * directly and checking node placement, parameter values, gestures, undo history, learn-mode
 * clicks and repaint areas. Each test gets a fresh pane from the EqDisplay fixture. Nodes appear
 * only once setMeasured has given the display a curve, so most tests call measuredFlatAt first.
 * The drag helper always presses on a node's centre, then moves and releases, so a drag test only
 * chooses the point it ends at. Parameters are read back as normalised values and scaled to dial
 * units or choice indices.
 */
#include "PaneTestSupport.h"

#include <cmath>

using namespace panetest;
using facetest::mouseEvent;
using facetest::leftButton;

namespace
{

/** Counts gestures begun and ended on one parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    // The listener is added in the constructor and removed in the destructor. Counters are locals
    // in test bodies, so they are destroyed before the fixture's pane and the parameter still
    // exists when removeListener runs.
    juce::AudioProcessorParameter& param;
    int begun = 0, ended = 0;

    explicit GestureCounter (juce::AudioProcessorParameter& p) : param (p) { param.addListener (this); }
    ~GestureCounter() override { param.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    // A starting gesture bumps begun and an ending one bumps ended; value changes are ignored.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
};

struct EqDisplay : ::testing::Test
{
    ProductPane product;
    // Initialised from product, which is declared first, so the pane exists when eq() is called.
    EqCurveDisplay& eq = product.eq();

    // Band indices 0 to 5, as passed to nodeArea, bandDetail, bandValue and drag.
    enum Band { sub, b40, b160, b650, b2k5, air };

    /** A measured curve that reads dB everywhere. */
    void measuredFlatAt (float dB)
    {
        // The frequencies are kept from the flat curve and only the gains are overwritten, so the
        // curve keeps that frequency grid.
        auto curve = ResponseProbe::flat();

        for (auto& p : curve)
            p.second = dB;

        eq.setMeasured (curve);
    }

    // Six choices spread over 0 to 1: index 3 becomes 0.6. The tests read an index back with
    // roundToInt (value * 5).
    void setAirIndex (int index) { product.param ("airBand").setValueNotifyingHost ((float) index / 5.0f); }

    void drag (int band, juce::Point<float> to)
    {
        const auto from = eq.nodeArea (band).getCentre();
        // The press must land on the node and start dragging that band; if it does not, ASSERT_EQ
        // returns from this helper only and the test reports the failure.
        eq.mouseDown (mouseEvent (eq, from, leftButton));
        ASSERT_EQ (eq.dragged, band);
        eq.mouseDrag (mouseEvent (eq, to, leftButton, 1, from));
        // The release carries no buttons, which ends the drag.
        eq.mouseUp (mouseEvent (eq, to, {}, 1, from));
    }
};

} // namespace

// Before any measurement all six node areas are empty, the detail shows the dial reading alone and
// responseAt gives 0 dB.
TEST_F (EqDisplay, WithoutAMeasurementThereAreNoNodesAndNoMeasuredPrefix)
{
    EXPECT_TRUE (eq.measured.empty());

    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE (eq.nodeArea (i).isEmpty()) << i;

    EXPECT_EQ (eq.bandDetail (b40), "DIAL 0.0");
    EXPECT_EQ (eq.responseAt (1000.0f), 0.0f);
}

TEST_F (EqDisplay, NodesRideTheMeasuredCurveAtTheBandsFrequency)
{
    measuredFlatAt (3.0f);
    const auto plot = eq.plotArea();
    ASSERT_GT (plot.getWidth(), 100.0f);

    struct Case { int band; float hz; };
    for (const auto& c : { Case { b40, 40.0f }, { b160, 160.0f }, { b650, 650.0f }, { b2k5, 2500.0f } })
    {
        const auto centre = eq.nodeArea (c.band).getCentre();
        // Three decades, from 20 Hz to 20 kHz, span the width: 200 Hz is one decade up, so it lies
        // a third of the way across. A flat 3 dB sits a quarter of the half-height above the
        // centre line, which fits 12 dB either side of the centre.
        EXPECT_NEAR (centre.x, plot.getX() + (std::log10 (c.hz) - std::log10 (20.0f)) * plot.getWidth() / 3.0f, 0.01f) << c.hz;
        EXPECT_NEAR (centre.y, plot.getCentreY() - 0.25f * plot.getHeight() / 2.0f, 0.01f) << c.hz;
        // Each node area is 18 pixels wide.
        EXPECT_EQ (eq.nodeArea (c.band).getWidth(), 18.0f);
    }

    // The sub band's 10 Hz lies left of the axis: its node sits on the plot's left edge.
    EXPECT_FLOAT_EQ (eq.nodeArea (sub).getCentreX(), plot.getX());
    // The detail joins the measured gain at the band's frequency with the dial reading.
    EXPECT_EQ (eq.bandDetail (b40), juce::String::fromUTF8 ("+3.0 dB \xc2\xb7 DIAL 0.0"));
}

TEST_F (EqDisplay, ResponseIsInterpolatedInLogFrequencyAndHeldBeyondTheEnds)
{
    // The log-frequency midpoint of 100 Hz and 1 kHz is sqrt (100000), about 316 Hz, where the
    // gain is halfway at 5 dB. Below 100 Hz the first gain holds, and above 1 kHz the last.
    eq.setMeasured ({ { 100.0f, 0.0f }, { 1000.0f, 10.0f } });
    EXPECT_FLOAT_EQ (eq.responseAt (50.0f), 0.0f);
    EXPECT_NEAR (eq.responseAt (std::sqrt (100000.0f)), 5.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (eq.responseAt (5000.0f), 10.0f);
}

TEST_F (EqDisplay, CurveSwitchedOffHidesNodesAndStopsDragging)
{
    measuredFlatAt (0.0f);
    // Taken while the node is still shown, because switching the curve off empties its area.
    const auto centre = eq.nodeArea (b40).getCentre();
    product.processor.setViewProperty ("traceCurve", 0);

    EXPECT_TRUE (eq.nodeArea (b40).isEmpty());
    eq.mouseDown (mouseEvent (eq, centre, leftButton));
    EXPECT_EQ (eq.dragged, -1);
    // The release is sent even though no drag started, so the press is always paired with a
    // release.
    eq.mouseUp (mouseEvent (eq, centre));
}

TEST_F (EqDisplay, AirSwitchedOffHasNoNodeAndReadsOffOnItsCard)
{
    measuredFlatAt (0.0f);
    // Index 0 turns the air band off: it has no node, both its texts read OFF, and one band fewer
    // is counted as shown.
    setAirIndex (0);
    EXPECT_FALSE (eq.bandIn (air));
    EXPECT_TRUE (eq.nodeArea (air).isEmpty());
    EXPECT_EQ (eq.bandValue (air), "OFF");
    EXPECT_EQ (eq.bandDetail (air), "OFF");
    EXPECT_EQ (eq.bandsShown(), 5);

    // Index 3 is the 10 kHz choice, and the node comes back.
    setAirIndex (3);
    EXPECT_EQ (eq.bandHz (air), 10000.0f);
    EXPECT_EQ (eq.bandValue (air), "10k Hz");
    EXPECT_FALSE (eq.nodeArea (air).isEmpty());
}

TEST_F (EqDisplay, DraggingAirSnapsToTheNearestFrequencyAndNeverToOff)
{
    measuredFlatAt (0.0f);
    setAirIndex (1);
    const auto plot = eq.plotArea();
    // xFor gives the same x for a frequency that node placement uses.
    const auto xAt = [&] (float hz) { return eq.xFor (hz); };
    auto& airBand = product.param ("airBand");

    struct Case { float x; int index; };
    // Positions off the plot clamp to 20 Hz or 20 kHz, and snapping picks the nearest choice in
    // log distance. At 7 kHz, ln (7/5) = 0.34 beats ln (10/7) = 0.36, so 5k wins. At 14 kHz, 10k
    // wins by 0.34 to 0.36. At 15 kHz, ln (20/15) = 0.29 beats ln (15/10) = 0.41, so 20k wins.
    for (const auto& c : { Case { plot.getX() - 50.0f, 1 },   // left of the plot: 20 Hz, nearest is 2.5k
                           Case { xAt (7000.0f), 2 },          // 5k is nearer than 10k in log distance
                           Case { xAt (14000.0f), 3 },
                           Case { xAt (15000.0f), 4 },
                           Case { plot.getRight() + 50.0f, 4 } }) // 20 kHz at most: 40k is never reached by dragging
    {
        // The release is at the centre height, so only the frequency is under test here.
        drag (air, { c.x, plot.getCentreY() });
        EXPECT_EQ (juce::roundToInt (airBand.getValue() * 5.0f), c.index) << c.x;
    }
}

TEST_F (EqDisplay, VerticalDragSpansTheWholeDialOverThePlotHeight)
{
    measuredFlatAt (0.0f);
    const auto plot = eq.plotArea();
    auto& gain = product.param ("band40");
    const auto x = eq.nodeArea (b40).getCentreX();

    struct Case { float y; float dial; };
    // The plot's full height spans the dial's -5 to 5. A quarter of the way down from the top
    // gives 2.5. Points above or below the plot clamp to the ends.
    for (const auto& c : { Case { plot.getY() - 40.0f, 5.0f },           // above the plot: the maximum
                           Case { plot.getY() + plot.getHeight() / 4.0f, 2.5f },
                           Case { plot.getCentreY(), 0.0f },
                           Case { plot.getBottom() + 40.0f, -5.0f } })
    {
        drag (b40, { x, c.y });
        // convertFrom0to1 turns the normalised value back into dial units.
        EXPECT_FLOAT_EQ (gain.convertFrom0to1 (gain.getValue()), c.dial) << c.y;
        measuredFlatAt (0.0f);   // the node goes back to the middle, as the next measurement would put it
    }
}

TEST_F (EqDisplay, OneDragIsOneGestureAndOneUndoStep)
{
    measuredFlatAt (0.0f);
    setAirIndex (2);
    // An air drag moves both frequency and gain, so both parameters are watched.
    GestureCounter gain (product.param ("airGain")), freq (product.param ("airBand"));
    // The size of the undo history before the drag.
    const auto steps = product.processor.getHistory().stacks.past.size();
    const auto plot = eq.plotArea();
    const auto from = eq.nodeArea (air).getCentre();

    eq.mouseDown (mouseEvent (eq, from, leftButton));

    // Five moves, each 20 pixels right and 10 up, all in one press.
    for (int i = 1; i <= 5; ++i)
        eq.mouseDrag (mouseEvent (eq, from + juce::Point<float> (20.0f * (float) i, -10.0f * (float) i), leftButton, 1, from));

    eq.mouseUp (mouseEvent (eq, from + juce::Point<float> (100.0f, -50.0f), {}, 1, from));

    // However many moves are made, each parameter sees one begin and one end, and the history
    // grows by exactly one step.
    EXPECT_EQ (gain.begun, 1);
    EXPECT_EQ (gain.ended, 1);
    EXPECT_EQ (freq.begun, 1);
    EXPECT_EQ (freq.ended, 1);
    EXPECT_EQ (product.processor.getHistory().stacks.past.size(), steps + 1);
    EXPECT_EQ (eq.dragged, -1);
    juce::ignoreUnused (plot);
}

TEST_F (EqDisplay, InLearnModeANodeClickPicksItsGainForLearningInsteadOfDragging)
{
    measuredFlatAt (0.0f);
    // In learn mode a click on a node goes to the host as a learn click on the node's gain, named
    // "display.band160", and no gesture is begun.
    product.host.learnMode = true;
    GestureCounter gain (product.param ("band160"));
    const auto centre = eq.nodeArea (b160).getCentre();

    eq.mouseDown (mouseEvent (eq, centre, leftButton));
    eq.mouseUp (mouseEvent (eq, centre));

    ASSERT_EQ (product.host.learnClicks.size(), 1u);
    EXPECT_EQ (product.host.learnClicks[0], "display.band160");
    EXPECT_EQ (gain.begun, 0);
}

TEST_F (EqDisplay, CardsOnlyWhenTheGlassIsTallEnough)
{
    // At the pane's own height there is no strip of cards, and the plot takes the height minus 12
    // and 46 pixels.
    EXPECT_TRUE (eq.stripArea().isEmpty());
    const auto shortPlot = eq.plotArea();
    EXPECT_FLOAT_EQ (shortPlot.getHeight(), (float) eq.getHeight() - 12.0f - 46.0f);

    eq.setSize (eq.getWidth(), 320);   // glass 308 pixels tall
    const auto strip = eq.stripArea();
    // The strip is 74 pixels tall at the glass's bottom: its top is 8 + 308 - 74 = 242, with 2
    // pixels cut from each side.
    EXPECT_EQ (strip, juce::Rectangle<float> (2.0f, 8.0f + 308.0f - 74.0f, (float) eq.getWidth() - 4.0f, 74.0f));
    // The plot stops 26 + 16 = 42 pixels above the strip, at y = 200.
    EXPECT_FLOAT_EQ (eq.plotArea().getBottom(), strip.getY() - 26.0f - 16.0f);
}

TEST (EqDisplayTexts, FrequenciesAndDecibels)
{
    // Below 1 kHz the text shows whole hertz. From 1 kHz up it shows k with at most three
    // significant digits, so 12345 becomes 12.3k and 1250 becomes 1.25k. Zero reads OFF.
    for (const auto& [hz, text] : { std::pair { 10.0f, "10 Hz" }, { 40.0f, "40 Hz" }, { 2500.0f, "2.5k Hz" }, { 1250.0f, "1.25k Hz" },
                                    { 10000.0f, "10k Hz" }, { 12345.0f, "12.3k Hz" }, { 40000.0f, "40k Hz" }, { 0.0f, "OFF" } })
        EXPECT_EQ (EqCurveDisplay::hzText (hz), text) << hz;

    // One decimal place with a plus sign for gains above zero; a tiny gain of either sign rounds
    // to 0.0 dB with no sign.
    for (const auto& [dB, text] : { std::pair { 3.4f, "+3.4 dB" }, { 0.01f, "0.0 dB" }, { -0.01f, "0.0 dB" }, { -1.2f, "-1.2 dB" } })
        EXPECT_EQ (EqCurveDisplay::dbText (dB), text) << dB;
}

TEST (EqDisplayRange, CaptionFollowsTheRangeAndANonPositiveRangeMeans18)
{
    LookAndFeel lf { productTheme() };
    // A display built on its own, outside any pane, starts with an 18 dB range.
    EqCurveDisplay eq (lf);
    EXPECT_EQ (eq.caption(), juce::String::fromUTF8 ("\xc2\xb1" "18 dB"));
    eq.setBands ({}, 12.0f, {});
    EXPECT_EQ (eq.caption(), juce::String::fromUTF8 ("\xc2\xb1" "12 dB"));
    // A range of zero or less falls back to 18 dB.
    eq.setBands ({}, 0.0f, {});
    EXPECT_EQ (eq.rangeDb, 18.0f);
    EXPECT_TRUE (eq.wantsSamples());
    EXPECT_FALSE (eq.titled);
}

TEST_F (EqDisplay, SpectraRepaintOnlyThePlotAndNothingOnceSilenceHasSettled)
{
    auto* recorder = new facetest::RepaintRecorder();
    // The recorder is a cached image, so it sees every repaint area the display asks for.
    eq.setCachedComponentImage (recorder);   // owned by the display
    recorder->clear();
    FeedBuffers b;
    juce::Random random (3);

    for (auto& v : b.pre)
        v = random.nextFloat() - 0.5f;

    b.post = b.pre;
    // One noisy tick repaints once, over the plot's bounds rounded out to whole pixels.
    eq.feed (b.feed());
    EXPECT_EQ (recorder->count, 1);
    EXPECT_EQ (recorder->areas.getBounds(), eq.plotArea().getSmallestIntegerContainer());

    std::fill (b.pre.begin(), b.pre.end(), 0.0f);
    std::fill (b.post.begin(), b.post.end(), 0.0f);

    // A hundred silent ticks are more than the held spectra need to fall to the floor.
    for (int i = 0; i < 100; ++i)
        eq.feed (b.feed());

    recorder->clear();
    eq.feed (b.feed());
    // Neither more silence nor a tick with no fresh samples asks for a repaint.
    eq.feed (b.feed (48000.0, 0));
    EXPECT_EQ (recorder->count, 0);
}

TEST_F (EqDisplay, AirNodeSitsAtItsChoiceAndDraggingToAChoiceSelectsIt)
{
    measuredFlatAt (0.0f);
    auto& airBand = product.param ("airBand");
    const float choices[] { 0.0f, 2500.0f, 5000.0f, 10000.0f, 20000.0f };

    for (int index = 1; index <= 4; ++index)
    {
        setAirIndex (index);
        // Choices 1 to 4 each place the node at that choice's x.
        EXPECT_FLOAT_EQ (eq.nodeArea (air).getCentreX(), eq.xFor (choices[index])) << index;
    }

    for (int index = 1; index <= 4; ++index)
    {
        // A drag that ends exactly on a choice's x selects that choice.
        drag (air, { eq.xFor (choices[index]), eq.plotArea().getCentreY() });
        EXPECT_EQ (juce::roundToInt (airBand.getValue() * 5.0f), index) << index;
    }

    // 40 kHz lies beyond the axis: its node rides the right edge.
    setAirIndex (5);
    EXPECT_FLOAT_EQ (eq.nodeArea (air).getCentreX(), eq.plotArea().getRight());
}

TEST_F (EqDisplay, ATickRepaintsEveryPixelItChangesAndLessThanThePlot)
{
    measuredFlatAt (3.0f);
    FeedBuffers b;
    juce::Random random (5);

    // Loud noise, then a tick of other noise: the lines move all along the plot.
    const auto noise = [&] (float gain)
    {
        for (auto& v : b.pre)
            v = gain * (random.nextFloat() - 0.5f);

        // The output 20 dB down, so that the two lines lie apart.
        for (size_t i = 0; i < b.post.size(); ++i)
            b.post[i] = 0.1f * b.pre[i];
    };

    // Five loud ticks raise the held spectra before the pane is painted.
    for (int i = 0; i < 5; ++i)
    {
        noise (1.0f);
        eq.feed (b.feed());
    }

    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // The pane painted before the tick, at the display scale under test.
        const auto before = product.paint (scale);

        auto* recorder = new facetest::RepaintRecorder();
        eq.setCachedComponentImage (recorder);
        recorder->clear();
        // A gain drawn between 0.3 and 0.8 makes this tick's spectra differ from the held ones.
        noise (0.3f + 0.5f * random.nextFloat());
        eq.feed (b.feed());
        auto dirty = recorder->areas;
        // The areas are copied first, because replacing the cached image destroys the recorder.
        eq.setCachedComponentImage (nullptr);
        // The recorder gives areas in the display's own coordinates; the offset moves them into
        // the pane's coordinates, which the painted images use.
        dirty.offsetAll (eq.getPosition());

        const auto after = product.paint (scale);
        int changed = 0, outside = 0;

        for (int y = 0; y < after.getHeight(); ++y)
        {
            for (int x = 0; x < after.getWidth(); ++x)
            {
                if (before.getPixelAt (x, y) == after.getPixelAt (x, y))
                    continue;

                ++changed;
                // The centre of an image pixel divided by the scale gives a point in logical
                // coordinates: at scale 2, pixel (41, 61) maps to (20.75, 30.75).
                const auto at = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f) / scale;

                if (! dirty.containsPoint (at.toInt()))
                    ++outside;
            }
        }

        // Every changed pixel must fall inside a repainted area, and enough pixels must change for
        // that check to count.
        EXPECT_GT (changed, 1000);
        EXPECT_EQ (outside, 0) << "of " << changed << " changed pixels";

        const auto plot = eq.plotArea();
        int dirtyArea = 0;

        for (const auto& r : dirty)
            dirtyArea += r.getWidth() * r.getHeight();

        // The repainted area must stay under 80% of the plot, so the tick cannot simply repaint
        // the whole plot.
        EXPECT_LT ((float) dirtyArea, 0.8f * plot.getWidth() * plot.getHeight());
    }
}
