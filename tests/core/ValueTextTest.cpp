/*
 * Checks how parameter values become text, using formatValue across continuous, toggle,
 * unit-suffixed, readout, min-text and empty choice specs. A host parameter built by makeLayout
 * must report the same text. A taper must map normalised positions piecewise-linearly through its
 * points. Product specs come from the real unit; the other specs are built here with only the
 * fields each case needs. LayoutHolder exists only to give the parameter tree an owning processor.
 */
#include <HwParameterLayout.h>
#include <Unit.h>

#include <gtest/gtest.h>

using namespace brisko::hw;

namespace
{
const ParamSpec& productParam (const juce::String& id)
{
    // Built once and kept for the whole program, so the returned references stay valid.
    static const auto unit = hwvelmeq::makeUnit();

    for (const auto& p : unit.params)
        if (p.id == id)
            return p;

    // An unknown id fails the test with the id in the exception text rather than returning a
    // reference to nothing.
    throw std::out_of_range (id.toStdString());
}

ParamSpec toggle()
{
    ParamSpec p;
    p.kind = ParamKind::Toggle;
    return p;
}

ParamSpec ratio()
{
    ParamSpec p;
    p.unit = ":1";
    p.decimals = 0;
    p.max = 20.0f;
    return p;
}

ParamSpec frequencyReadout()
{
    ParamSpec p;
    p.max = 10.0f;
    p.readout = { { 0.0, 20.0 }, { 10.0, 20000.0 } };
    p.readoutLog = true;
    p.readoutUnit = "Hz";
    return p;
}

ParamSpec withMinText()
{
    ParamSpec p;
    p.min = -60.0f;
    p.max = 0.0f;
    p.unit = "dB";
    p.minText = "-inf";
    return p;
}

/** The smallest processor that owns a parameter tree built from a layout. */
struct LayoutHolder : juce::AudioProcessor
{
    // The tree registers the layout's parameters with this processor, which is why a minimal
    // AudioProcessor subclass is needed.
    explicit LayoutHolder (juce::AudioProcessorValueTreeState::ParameterLayout l)
        : tree (*this, nullptr, "T", std::move (l)) {}
    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    juce::AudioProcessorValueTreeState tree;
};

struct Case
{
    const char* label;
    ParamSpec spec;
    float value;
    juce::String expected;
};
} // namespace

TEST (ValueText, PrintsEveryKindAsTheUserReadsIt)
{
    const juce::String dot = juce::CharPointer_UTF8 (" \xc2\xb7 ");
    const juce::String minus = "-";

    // Worked cases. The readout maps dial 0..10 logarithmically onto 20..20000 Hz, so 5 gives
    // sqrt(20 × 20000) ≈ 632 Hz, printed before the dial value and joined by the separator. -59.96
    // lies above the -60 minimum, so it prints as a number even though it rounds to -60.0. -0.04
    // rounds to zero and loses its sign.
    const std::vector<Case> cases {
        { "sub 2.25 rounds half away", productParam ("sub"), 2.25f, "2.3" },
        { "sub -2.25 rounds half away", productParam ("sub"), -2.25f, "-2.3" },
        { "sub -0.04 has no minus sign", productParam ("sub"), -0.04f, "0.0" },
        { "sub 5", productParam ("sub"), 5.0f, "5.0" },
        { "airBand 2.4", productParam ("airBand"), 2.4f, "5 kHz" },
        { "airBand 7 clamps", productParam ("airBand"), 7.0f, "40 kHz" },
        { "airBand -1 clamps", productParam ("airBand"), -1.0f, "OFF" },
        { "airBand 0.5 rounds up", productParam ("airBand"), 0.5f, "2.5 kHz" },
        { "levelTrim -24", productParam ("levelTrim"), -24.0f, "-24.0 dB" },
        { "levelTrim 0", productParam ("levelTrim"), 0.0f, "0.0 dB" },
        { "airGain 10", productParam ("airGain"), 10.0f, "10.0" },
        { "toggle 0.5 is on", toggle(), 0.5f, "On" },
        { "toggle 0.49 is off", toggle(), 0.49f, "Off" },
        { "ratio unit joins without space", ratio(), 4.0f, "4:1" },
        { "readout in log", frequencyReadout(), 5.0f, "632 Hz" + dot + "5.0" },
        { "readout extrapolates", frequencyReadout(), 0.0f, "20 Hz" + dot + "0.0" },
        { "min text at min", withMinText(), -60.0f, "-inf" },
        { "min text below min", withMinText(), -70.0f, "-inf" },
        { "min text above min", withMinText(), -59.96f, "-60.0 dB" },
    };

    // The label names the failing case, since all the cases share one assertion.
    for (const auto& c : cases)
        EXPECT_EQ (formatValue (c.spec, c.value), c.expected) << c.label;
}

TEST (ValueText, ReadoutOnlyPrintsTheShownValueWithItsUnit)
{
    auto p = frequencyReadout();
    p.readoutOnly = true;
    p.decimals = 0;
    // With readoutOnly the dial value is dropped: position 10 reads 20000 Hz, with no decimals.
    EXPECT_EQ (formatValue (p, 10.0f), "20000 Hz");

    ParamSpec empty;
    empty.kind = ParamKind::Choice;
    // A choice spec with no choices prints an empty string.
    EXPECT_EQ (formatValue (empty, 0.0f), "");
}

TEST (ValueText, HostTextOfAContinuousParameterIsTheSameRule)
{
    auto layout = makeLayout ({ productParam ("levelTrim") });
    LayoutHolder holder (std::move (layout));

    auto* trim = holder.tree.getParameter ("levelTrim");
    ASSERT_NE (trim, nullptr);
    // The host path goes to the normalised value and back, so -6 dB must survive the round trip
    // and print as formatValue would print it.
    EXPECT_EQ (trim->getText (trim->convertTo0to1 (-6.0f), 100), "-6.0 dB");
    EXPECT_EQ (trim->getLabel(), "dB");

    // makeLayout adds a bypass parameter even though only levelTrim was passed, and that parameter
    // defaults to off.
    auto* bypass = holder.tree.getParameter ("bypass");
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (bypass->getDefaultValue(), 0.0f);
}

TEST (ParameterLayout, TaperMapsPositionsThroughItsPoints)
{
    ParamSpec p;
    p.id = "t";
    p.name = "T";
    p.taper = { { 0.0f, 20.0f }, { 0.5f, 1000.0f }, { 1.0f, 20000.0f } };

    auto layout = makeLayout ({ p });
    LayoutHolder holder (std::move (layout));

    auto* t = holder.tree.getParameter ("t");
    ASSERT_NE (t, nullptr);
    const auto& range = t->getNormalisableRange();
    EXPECT_FLOAT_EQ (range.start, 20.0f);
    EXPECT_FLOAT_EQ (range.end, 20000.0f);
    // 0.25 lies halfway between the points at 0 and 0.5, giving 20 + 0.5 × (1000 - 20) = 510; 0.75
    // likewise gives 1000 + 0.5 × 19000 = 10500.
    EXPECT_FLOAT_EQ (t->convertFrom0to1 (0.25f), 510.0f);
    EXPECT_FLOAT_EQ (t->convertFrom0to1 (0.75f), 10500.0f);
    EXPECT_FLOAT_EQ (t->convertTo0to1 (10500.0f), 0.75f);
    // Values outside 20..20000 clamp to the ends of the range.
    EXPECT_FLOAT_EQ (t->convertTo0to1 (5.0f), 0.0f);
    EXPECT_FLOAT_EQ (t->convertTo0to1 (50000.0f), 1.0f);
}
