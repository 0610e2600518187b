// The LV2 bundle, loaded through JUCE's own LV2 hosting, against the VST3 and the processor
// in-process: the same sound bit for bit, and a state that survives a round trip.

#include "HostedPlugin.h"
#include "Scenario.h"

#include <AudioCompare.h>
#include <TemporaryHome.h>
#include <gtest/gtest.h>

using namespace brisko::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int length = 40 * block + 100;

/** JUCE's LV2 hosting always loads ~/.lv2 as well: a copy installed there by run.sh would
    shadow the bundle under test. The tests get a home of their own, without one. */
std::unique_ptr<juce::AudioPluginInstance> loadLv2()
{
    static const TemporaryHome home;
    juce::LV2PluginFormat format;
    // The search path names the folder that holds bundles, as ~/.lv2 does.
    format.searchPathsForPlugins (juce::FileSearchPath (juce::File (BRISKO_LV2_BUNDLE).getParentDirectory().getFullPathName()), false, false);
    return loadWith (format, BRISKO_LV2_URI, rate, block);
}

/** Host names of the unit's parameters. The LV2 host adds a "Bypass" of its own for the
    plug-in's enable port, after the plug-in's parameters, so findParameter finds the unit's. */
const std::map<juce::String, juce::String> names { { "sub", "Sub" }, { "band40", "40 Hz" }, { "band160", "160 Hz" },
                                                   { "band650", "650 Hz" }, { "band2k5", "2.5 kHz" }, { "airGain", "Air Gain" },
                                                   { "airBand", "Air Freq" }, { "levelTrim", "Level Trim" }, { "bypass", "Bypass" } };

juce::AudioBuffer<float> runHosted (juce::AudioPluginInstance& plugin, const std::vector<Move>& moves, int seed)
{
    auto audio = scenarioInput (length, seed);
    playScenario (plugin, moves, audio, rate, block, [&] (const juce::String& id, float value)
    {
        if (auto* p = findParameter (plugin, names.at (id)))
            p->setValueNotifyingHost (value);
    });
    return audio;
}

juce::AudioBuffer<float> runInProcess (const std::vector<Move>& moves, int seed)
{
    juce::TemporaryFile raw;
    juce::StringArray command { BRISKO_REFERENCE_BINARY, raw.getFile().getFullPathName(), juce::String (rate),
                                juce::String (block), juce::String (length), juce::String (seed) };

    for (const auto& m : moves)
        command.add (juce::String (m.block) + ":" + m.id + "=" + juce::String (m.value, 9));

    juce::ChildProcess child;

    if (! child.start (command) || ! child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
    {
        ADD_FAILURE() << "hosted_reference failed: " << command.joinIntoString (" ");
        return {};
    }

    juce::MemoryBlock data;
    raw.getFile().loadFileAsData (data);
    juce::AudioBuffer<float> out (2, length);

    if (data.getSize() != sizeof (float) * 2 * (size_t) length)
        return {};

    for (int ch = 0; ch < 2; ++ch)
        std::memcpy (out.getWritePointer (ch), static_cast<const float*> (data.getData()) + ch * length, sizeof (float) * (size_t) length);

    return out;
}
} // namespace

TEST (HostedLv2, SoundsBitForBitLikeTheVst3AndTheProcessorItself)
{
    struct Scenario { const char* name; std::vector<Move> moves; };
    const Scenario scenarios[] {
        { "defaults", {} },
        { "a setting", { { 0, "band40", 0.8f }, { 0, "band2k5", 0.25f }, { 0, "airBand", 0.6f },
                         { 0, "airGain", 0.7f }, { 0, "levelTrim", 0.75f } } },
        { "automation", { { 3, "band160", 1.0f }, { 9, "levelTrim", 0.5f }, { 14, "airBand", 0.4f },
                          { 14, "airGain", 1.0f }, { 22, "sub", 0.1f }, { 30, "band650", 0.0f } } },
        { "bypass", { { 0, "band40", 1.0f }, { 5, "bypass", 1.0f }, { 20, "bypass", 0.0f } } },
    };

    for (const auto& s : scenarios)
    {
        auto lv2 = loadLv2();
        auto vst3 = loadPlugin (rate, block);
        ASSERT_NE (lv2, nullptr);
        ASSERT_NE (vst3, nullptr);

        const auto fromLv2 = runHosted (*lv2, s.moves, 11);
        const auto fromVst3 = runHosted (*vst3, s.moves, 11);
        const auto fromProcessor = runInProcess (s.moves, 11);
        EXPECT_TRUE (sameSamples (fromLv2, fromVst3)) << s.name;
        EXPECT_TRUE (sameSamples (fromLv2, fromProcessor)) << s.name;
        EXPECT_FALSE (sameSamples (fromLv2, scenarioInput (length, 11))) << s.name << ": the plug-in did nothing";
    }
}

TEST (HostedLv2, StateRoundTripLosesNothing)
{
    auto source = loadLv2();
    ASSERT_NE (source, nullptr);
    const std::vector<Move> setting { { 0, "band40", 0.8f }, { 0, "airBand", 0.6f }, { 0, "airGain", 0.35f },
                                      { 0, "levelTrim", 0.625f }, { 0, "band650", 0.05f } };
    runHosted (*source, setting, 4);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = loadLv2();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    // The host learns the restored values from the plug-in's output in the next block.
    const auto restoredSound = runHosted (*restored, {}, 5);

    for (const auto& [id, name] : names)
    {
        auto* a = findParameter (*source, name);
        auto* b = findParameter (*restored, name);
        ASSERT_NE (a, nullptr) << name;
        ASSERT_NE (b, nullptr) << name;
        EXPECT_EQ (a->getValue(), b->getValue()) << name;
    }

    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again, state);

    // And it sounds as the setting does when made by hand.
    EXPECT_TRUE (sameSamples (restoredSound, runInProcess (setting, 5)));
}
