/*
 * Tests the display pane: its caption, trace keys and off-panel level trim knob, its layout, the
 * trace toggles kept as processor view properties, measurement requests, waitForCurve,
 * allocation-free feeding, its finish colour, mode line text and the cached underlay. ProductPane
 * supplies a pane built for this product along with its processor, host and look-and-feel.
 * Requests counts measurement requests by noticing each change of the pane's probeKey after
 * updateCurve.
 */
#include "PaneTestSupport.h"

#include <AllocationCounter.h>

using namespace panetest;
using facetest::mouseEvent;
using facetest::leftButton;

namespace
{

/** Counts the measurement requests the pane sends by watching its key. */
struct Requests
{
    DisplayUnit& pane;
    juce::String lastKey;
    int count = 0;

    // Each tick runs updateCurve at the given rate and counts one request when probeKey differs
    // from the last key seen. Repeated ticks with unchanged settings therefore count once.
    void tick (double rate = 48000.0)
    {
        pane.updateCurve (rate);

        if (pane.probeKey != lastKey)
        {
            lastKey = pane.probeKey;
            ++count;
        }
    }
};

} // namespace

TEST (DisplayPane, ProductPaneHasItsCaptionTraceKeysAndLevelTrim)
{
    ProductPane p;
    EXPECT_EQ (p.pane.caption, juce::String::fromUTF8 ("RESPONSE \xc2\xb7 SPECTRUM"));

    ASSERT_EQ (p.pane.traceKeys.size(), 3u);
    const char* labels[] { "PRE", "POST", "CURVE" };
    const char* keys[] { "tracePre", "tracePost", "traceCurve" };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (p.pane.traceKeys[i].label, labels[i]);
        EXPECT_EQ (p.pane.traceKeys[i].key, keys[i]);
    }

    // CURVE is the rightmost chip, ending at the ear's inner margin.
    EXPECT_FLOAT_EQ (p.pane.traceKeys[2].chip.getRight(), (float) p.pane.getWidth() - 40.0f - 18.0f);
    EXPECT_LT (p.pane.traceKeys[1].chip.getRight(), p.pane.traceKeys[2].chip.getX());

    // levelTrim is the only parameter not placed on the layout, so it becomes the pane's single
    // advanced knob.
    EXPECT_EQ (DisplayUnit::paramsOffPanel (p.processor, p.layout), juce::StringArray ("levelTrim"));
    ASSERT_EQ (p.pane.advanced.size(), 1u);
    EXPECT_EQ (p.pane.advanced[0]->spec.label, "LEVEL TRIM");
    EXPECT_EQ (p.pane.advanced[0]->spec.type, ControlType::Knob);
    EXPECT_EQ (p.pane.advanced[0]->parameter, p.processor.parameter ("levelTrim"));
    EXPECT_TRUE (p.pane.advanced[0]->advanced);

    // 30 above the screen, a 212-high screen and a 64-high strip, matching the areas in the layout
    // test.
    EXPECT_EQ (p.pane.preferredHeight(), 30.0f + 212.0f + 64.0f);
    EXPECT_TRUE (p.pane.wantsSamples());
    EXPECT_NE (p.pane.eqDisplay, nullptr);
    EXPECT_EQ (p.pane.probe->getThreadName(), "hw response probe");
    EXPECT_DOUBLE_EQ (p.pane.probe->settleSeconds, 0.3);
}

TEST (DisplayPane, WithNothingToShowItWantsNoHeight)
{
    Processor processor { hwvelmeq::makeUnit() };
    TestHost host;
    LookAndFeel lf { productTheme() };
    auto layout = FaceLayout::parse (processor.unit());
    ControlSpec trim;
    trim.param = "levelTrim";
    layout.controls.push_back (trim);

    // Kinds other than the EQ curve are not built for this framework yet.
    DisplayUnit pane (processor, host, lf, layout, { DisplayKind::Transfer, DisplayKind::Readouts });
    EXPECT_EQ (pane.preferredHeight(), 0.0f);
    EXPECT_FALSE (pane.wantsSamples());
    EXPECT_EQ (pane.probe, nullptr);
    EXPECT_TRUE (pane.waitForCurve (0));
}

TEST (DisplayPane, TraceKeysToggleViewPropertiesSharedByEveryPaneOfTheProcessor)
{
    ProductPane p;
    const auto chip = p.pane.traceKeys[1].chip;   // POST
    // Clicking the centre of the POST chip turns the trace off by setting its view property to 0;
    // the second argument, 1, is the value used when none is stored.
    p.pane.mouseDown (mouseEvent (p.pane, chip.getCentre(), leftButton));
    EXPECT_EQ (p.processor.getViewProperty ("tracePost", 1), 0);
    EXPECT_FALSE (p.pane.eqDisplay->traceOn ("tracePost"));
    EXPECT_TRUE (p.pane.eqDisplay->traceOn ("tracePre"));

    // A second pane of the same processor (the editor reopened) shows the same state.
    DisplayUnit again (p.processor, p.host, p.lookAndFeel, p.layout, p.processor.unit().face.displays);
    EXPECT_FALSE (again.traceShown ("tracePost"));

    // It survives the host's project being saved and reloaded.
    juce::MemoryBlock state;
    p.processor.getStateInformation (state);
    Processor reloaded { hwvelmeq::makeUnit() };
    reloaded.setStateInformation (state.getData(), (int) state.getSize());
    // The view property is saved in the state information, so a processor restored from it reads
    // the same value.
    EXPECT_EQ (reloaded.getViewProperty ("tracePost", 1), 0);

    p.pane.toggleTrace ("tracePost");
    // A toggle made in one pane shows at once in the other pane of the same processor.
    EXPECT_TRUE (again.traceShown ("tracePost"));
}

TEST (DisplayPane, OneRequestPerDistinctSettingAndBypassChangesTheKey)
{
    ProductPane p;
    Requests requests { p.pane };
    requests.tick();
    requests.tick();
    // Two ticks with the same settings make a single request.
    EXPECT_EQ (requests.count, 1);

    auto& band = p.param ("band650");

    // 0.55 is a new key, 0.6 is new, the next two 0.6 values repeat it, 0.65 is new and then
    // repeats: three more requests, four in all.
    for (const auto v : { 0.55f, 0.6f, 0.6f, 0.6f, 0.65f, 0.65f })
    {
        band.setValueNotifyingHost (v);
        requests.tick();
    }

    EXPECT_EQ (requests.count, 4);
    EXPECT_TRUE (requests.lastKey.contains ("-48000"));

    p.param (bypassId).setValueNotifyingHost (1.0f);
    requests.tick();
    EXPECT_EQ (requests.count, 5);
    // Going by these checks, the key reads "-48000" when not bypassed and "B48000" when bypassed.
    EXPECT_TRUE (requests.lastKey.contains ("B48000"));

    requests.tick (44100.0);
    EXPECT_EQ (requests.count, 6);

    // A rate that is not a number is sent once, as no rate, not on every tick.
    requests.tick (std::nan (""));
    requests.tick (std::nan (""));
    EXPECT_EQ (requests.count, 7);

    ASSERT_TRUE (p.pane.waitForCurve (10000));
    const auto& curve = p.eq().measured;
    ASSERT_EQ (curve.size(), 241u);
    // Bypass is still on, so every one of the 241 measured points is 0 dB.
    EXPECT_TRUE (std::all_of (curve.begin(), curve.end(), [] (const auto& pt) { return pt.second == 0.0f; }));
}

TEST (DisplayPane, WaitForCurveReturnsAtOnceWhenNothingIsReadyAndDeliversTheMeasurement)
{
    ProductPane p;
    // Before any result has arrived, a zero timeout returns false at once.
    EXPECT_FALSE (p.pane.waitForCurve (0));
    EXPECT_FALSE (p.pane.hasCurve());

    p.param ("band160").setValueNotifyingHost (1.0f);
    ASSERT_TRUE (p.pane.waitForCurve (10000));
    EXPECT_TRUE (p.pane.hasCurve());
    // Raising band160 gives a measured response above 8 dB at 160 Hz.
    EXPECT_GT (p.eq().responseAt (160.0f), 8.0f);
}

TEST (DisplayPane, SteadyTicksAllocateNothing)
{
    ProductPane p;
    FeedBuffers b;
    ASSERT_TRUE (p.pane.waitForCurve (10000));
    // Two warm-up feeds come before counting, so one-time setup allocations are not counted in the
    // ten steady feeds.
    p.pane.feed (b.feed (48000.0));
    p.pane.feed (b.feed (48000.0));

    brisko::test::AllocationCounter counter;

    for (int i = 0; i < 10; ++i)
        p.pane.feed (b.feed (48000.0));

    EXPECT_EQ (counter.count(), 0u);
}

TEST (DisplayPane, LayoutBelowAndBesideATallUnit)
{
    ProductPane p;
    // The screen is inset 54 on each side of the 1152-wide pane. The EQ sits a further 14 in and 8
    // down, so its height is 212 - 16 = 196.
    EXPECT_EQ (p.pane.screenArea(), juce::Rectangle<float> (54.0f, 30.0f, 1152.0f - 108.0f, 212.0f));
    EXPECT_EQ (p.pane.stripArea(), juce::Rectangle<float> (54.0f, 242.0f, 1152.0f - 108.0f, 64.0f));
    EXPECT_EQ (p.eq().getBounds(), juce::Rectangle<int> (68, 38, 1152 - 136, 196));

    // The level trim's knob is 30 pixels across, centred in its cell 30 pixels into the strip.
    EXPECT_EQ (p.pane.advanced[0]->areaInParent.getCentre(), juce::Point<float> (54.0f + 8.0f + 56.0f, 272.0f));

    p.pane.setBesideTall (true);
    p.pane.setSize (420, 556);
    // Beside a tall unit the insets are 30 at the sides and 40 at the top, and the height is 556 -
    // 70 - 64 = 422.
    EXPECT_EQ (p.pane.screenArea(), juce::Rectangle<float> (30.0f, 40.0f, 360.0f, 556.0f - 70.0f - 64.0f));
    EXPECT_FLOAT_EQ (p.pane.traceKeys[2].chip.getRight(), 420.0f - 30.0f);

    // Where the editor puts it for this product at 100 %: the glass is tall enough for band cards.
    p.pane.setSize (937, 636);
    EXPECT_FALSE (p.eq().stripArea().isEmpty());
    EXPECT_GT (p.eq().plotArea().getHeight(), 200.0f);

    p.pane.setSize (60, 556);
    // At 60 wide the two 30-pixel side insets leave no screen, and the EQ's width is clamped at
    // zero rather than going negative.
    EXPECT_EQ (p.pane.screenArea().getWidth(), 0.0f);
    EXPECT_GE (p.eq().getWidth(), 0);
    p.paint();   // paints without tripping over empty areas
}

TEST (DisplayPane, FinishIsDesaturatedAndSetsTheControlsInk)
{
    ProductPane p;
    p.pane.setFinish (juce::Colour (0xffff0000));
    // 0.2126 is the red weight in Rec. 709 luminance. The finish keeps 35 % of the colour and
    // takes 65 % of its grey, so red reads l + (1 - l) * 0.35 and green reads l * 0.65.
    const auto l = 0.2126f;
    EXPECT_NEAR (p.pane.finish.getFloatRed(), l + (1.0f - l) * 0.35f, 0.01f);
    EXPECT_NEAR (p.pane.finish.getFloatGreen(), l * 0.65f, 0.01f);
    // A dark finish gets white ink on the controls; a light grey finish gets black.
    EXPECT_EQ (p.pane.advanced[0]->ink, juce::Colours::white);

    p.pane.setFinish (juce::Colour (0xffe0e0e0));
    EXPECT_EQ (p.pane.advanced[0]->ink, juce::Colours::black);
}

TEST (DisplayPane, PaintedCurveSitsWhereTheMeasurementSays)
{
    ProductPane p;
    p.param ("band160").setValueNotifyingHost (1.0f);
    ASSERT_TRUE (p.pane.waitForCurve (10000));

    auto& eq = p.eq();
    const auto image = p.paint();
    // The point on the curve at 1000 Hz, moved into the pane's coordinates.
    const auto at = eq.getBoundsInParent().getPosition().toFloat()
                  + juce::Point<float> (eq.xFor (1000.0f), eq.yFor (eq.responseAt (1000.0f)));
    const auto traceA = p.lookAndFeel.theme.traceA;

    // The nearest of the three pixels round the curve's centre line to the trace colour.
    auto distance = 1.0f;

    for (int dy = -1; dy <= 1; ++dy)
    {
        const auto c = image.getPixelAt (juce::roundToInt (at.x), juce::roundToInt (at.y) + dy);
        // The distance is the sum of the red, green and blue differences; 1.0 is its starting
        // ceiling.
        distance = juce::jmin (distance, std::abs (c.getFloatRed() - traceA.getFloatRed())
                                           + std::abs (c.getFloatGreen() - traceA.getFloatGreen())
                                           + std::abs (c.getFloatBlue() - traceA.getFloatBlue()));
    }

    EXPECT_LT (distance, 0.15f);

    // Switched off, the same spot shows the glass.
    p.pane.toggleTrace ("traceCurve");
    const auto off = p.paint().getPixelAt (juce::roundToInt (at.x), juce::roundToInt (at.y));
    // With the curve trace off, the same pixel shows only the dark glass.
    EXPECT_LT (off.getBrightness(), 0.4f);
}

TEST (DisplayPane, ModeLinesTakeValueTextsAndChoices)
{
    Processor processor { hwvelmeq::makeUnit() };
    // Normalised 0.4 on airBand's 0..5 range is 2, and band40 at 1.0 reads "5.0".
    processor.parameter ("airBand")->setValueNotifyingHost (0.4f);   // 2 of 0..5
    processor.parameter ("band40")->setValueNotifyingHost (1.0f);

    struct Case { const char* text; const char* expected; };
    // An unknown name expands to nothing, and a brace with no closing brace is left as literal
    // text.
    for (const auto& c : { Case { "40: {band40}", "40: 5.0" },
                           Case { "{airBand|off|low|high}", "low" },      // 0.4 * 2 = 0.8 -> 1
                           Case { "[{missing}]", "[]" },
                           Case { "a {band40} b {airBand", "a 5.0 b {airBand" },
                           Case { "plain", "plain" } })
        EXPECT_EQ (expandModeLine (processor, c.text), c.expected) << c.text;
}

TEST (DisplayPane, WaitingAgainForTheSameSettingsFindsTheCurveAlreadyShown)
{
    ProductPane p;
    ASSERT_TRUE (p.pane.waitForCurve (10000));
    // Settings that are already measured need no wait, so a zero timeout returns true.
    EXPECT_TRUE (p.pane.waitForCurve (0));
}

TEST (DisplayPane, SpectrumAreaCopiedFromTheUnderlayLooksAsBlendingIt)
{
    ProductPane p;
    p.param ("band40").setValueNotifyingHost (1.0f);
    ASSERT_TRUE (p.pane.waitForCurve (10000));

    FeedBuffers b;
    // A fixed seed makes the noise, and so the spectrum, the same on every run.
    juce::Random random (11);

    for (auto& v : b.post)
        v = random.nextFloat() - 0.5f;

    b.pre = b.post;

    for (int i = 0; i < 4; ++i)
        p.pane.feed (b.feed());

    auto& eq = p.eq();

    for (const auto scale : { 1.0f, 2.0f, 1.5f })
    {
        const auto copied = p.paint (scale);
        ASSERT_TRUE (eq.underlay.image.isValid()) << scale;
        EXPECT_EQ (eq.underlay.scale, scale);

        // Without the copy the display blends the gradient itself.
        const auto made = eq.underlay;
        eq.underlay = {};
        const auto blended = p.paint (scale);
        eq.underlay = made;

        auto worst = 0;
        auto inside = 0;
        const auto plot = ((eq.plotArea() + eq.getPosition().toFloat()) * scale).getSmallestIntegerContainer();

        // Every second pixel in each direction is compared, which samples about a quarter of the
        // plot area.
        for (int y = plot.getY(); y < plot.getBottom(); y += 2)
        {
            for (int x = plot.getX(); x < plot.getRight(); x += 2)
            {
                const auto a = copied.getPixelAt (x, y), c = blended.getPixelAt (x, y);
                worst = juce::jmax (worst, std::abs (a.getRed() - c.getRed()), std::abs (a.getGreen() - c.getGreen()),
                                    std::abs (a.getBlue() - c.getBlue()));
                inside += a != c ? 0 : 1;
            }
        }

        // The same pixels but for rounding on the outline's edge.
        EXPECT_LE (worst, 3) << scale;
        // More than 90 % of the sampled pixels, width * height / 4 of them, must match exactly.
        EXPECT_GT (inside, plot.getWidth() * plot.getHeight() / 4 * 9 / 10) << scale;
    }
}
