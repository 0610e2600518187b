/*
 * Checks the processor built from the product unit. Its nine parameters must appear in a fixed ID
 * order with bypass last, and spec lookup by ID must be exact. Loading the single program must
 * restore the eight unit parameters while bypass keeps its value.
 */
#include <HwProcessor.h>
#include <Unit.h>

#include <gtest/gtest.h>

using namespace brisko::hw;

TEST (ProductLayout, NineParametersInOrderWithBypassLast)
{
    Processor p (hwvelmeq::makeUnit());
    const juce::StringArray expected { "sub", "band40", "band160", "band650", "band2k5",
                                       "airGain", "airBand", "levelTrim", "bypass" };
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), expected.size());

    for (int i = 0; i < params.size(); ++i)
    {
        // Only a ranged parameter has an ID, so a failed cast stops the test before the ID is
        // read.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), expected[i]);
    }

    EXPECT_EQ (p.bypassIndex(), 8);
    EXPECT_EQ (p.getBypassParameter(), params[8]);
    EXPECT_EQ (p.getName(), "BK-T2 Velm EQ");
    EXPECT_EQ (p.getAlternateDisplayNames(), juce::StringArray { "BK-T2" });
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
}

TEST (ProductLayout, ParamSpecLookupIsExact)
{
    Processor p (hwvelmeq::makeUnit());
    ASSERT_NE (p.paramSpec ("band2k5"), nullptr);
    EXPECT_EQ (p.paramSpec ("band2k5")->name, "2.5 kHz");
    // IDs are matched case-sensitively.
    EXPECT_EQ (p.paramSpec ("Band2k5"), nullptr);
    // Bypass belongs to the processor, not to the unit's specs, so looking it up as a spec finds
    // nothing.
    EXPECT_EQ (p.paramSpec ("bypass"), nullptr);
    EXPECT_EQ (p.parameter ("nothing"), nullptr);
}

TEST (ProductLayout, ProgramInitResetsAllEightAndLeavesBypass)
{
    Processor p (hwvelmeq::makeUnit());
    const auto& params = p.getParameters();

    // Every parameter is moved off its value first, to 0.9 or bypass to 1, so a reset by the
    // program can be seen.
    for (auto* param : params)
        param->setValueNotifyingHost (param == p.getBypassParameter() ? 1.0f : 0.9f);

    ASSERT_EQ (p.getNumPrograms(), 1);
    p.setCurrentProgram (0);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (params[i]->getValue(), params[i]->getDefaultValue()) << params[i]->getName (100);

    EXPECT_EQ (params[8]->getValue(), 1.0f) << "bypass is not part of a program";
    EXPECT_EQ (p.getProgramName (0), "Init");
}
