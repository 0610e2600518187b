/*
 * Loads the built VST3 through the test helpers and checks what a host sees: its name, description
 * fields and zero latency, the names and value texts of its first nine parameters, their defaults,
 * and that bypass leaves audio untouched sample for sample.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

using namespace brisko::test;

TEST (HostedVst3, LoadsWithItsNameParametersAndValueTexts)
{
    auto plugin = loadPlugin();
    // ASSERT ends the test at once when loading fails, because every later line dereferences the
    // plugin.
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "BK-T2 Velm EQ");
    EXPECT_EQ (plugin->getPluginDescription().manufacturerName, "Brisko");
    EXPECT_EQ (plugin->getPluginDescription().version, "1.0.2");
    EXPECT_EQ (plugin->getPluginDescription().category, "Fx|EQ");
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    // The plain value is the normalised 0..1 value handed to getText; the same 0.75 reads "2.5" on
    // the 40 Hz dial but "-6.0 dB" on Level Trim, so each row pins one parameter's own mapping.
    struct Expected { const char* name; float plain; const char* text; };
    const Expected expected[] {
        { "Sub", 0.5f, "0.0" },
        { "40 Hz", 0.75f, "2.5" },
        { "160 Hz", 0.0f, "-5.0" },
        { "650 Hz", 1.0f, "5.0" },
        { "2.5 kHz", 0.5f, "0.0" },
        { "Air Gain", 0.25f, "2.5" },
        { "Air Freq", 0.6f, "10 kHz" },
        { "Level Trim", 0.75f, "-6.0 dB" },
        { "Bypass", 1.0f, "On" },
    };

    const auto& params = plugin->getParameters();
    // Only the first nine parameters are the unit's and more may follow them, so the count is only
    // a lower bound.
    ASSERT_GE (params.size(), 9);

    for (int i = 0; i < 9; ++i)
    {
        auto* p = params[i];
        EXPECT_EQ (p->getName (100), expected[i].name) << i;
        EXPECT_EQ (p->getText (expected[i].plain, 100), expected[i].text) << expected[i].name;
    }

    // Defaults: dials centred, AIR off, trim 0 dB, not bypassed.
    EXPECT_EQ (params[0]->getText (params[0]->getDefaultValue(), 100), "0.0");
    // Air Freq's default reads "OFF", unlike the "10 kHz" shown for 0.6 above.
    EXPECT_EQ (params[6]->getText (params[6]->getDefaultValue(), 100), "OFF");
    EXPECT_EQ (params[7]->getText (params[7]->getDefaultValue(), 100), "0.0 dB");
    EXPECT_EQ (params[8]->getDefaultValue(), 0.0f);
}

TEST (HostedVst3, BypassPassesTheInputThroughUnchanged)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    auto* bypass = findParameter (*plugin, "Bypass");
    ASSERT_NE (bypass, nullptr);
    // With 650 Hz at full boost the unbypassed path would change the signal, so a sample that
    // matches proves bypass took effect.
    findParameter (*plugin, "650 Hz")->setValueNotifyingHost (1.0f);
    bypass->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> buffer (2, 4096);
    // Seed 3 gives the same noise on every run, each sample between -0.5 and 0.5.
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);

    // A copy taken before processing, since processInBlocks works on the buffer in place.
    const auto input = buffer;
    processInBlocks (*plugin, buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << ch << ":" << i;
}
