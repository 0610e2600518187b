#include "HostedPlugin.h"

#include <gtest/gtest.h>

using namespace brisko::test;

namespace
{
constexpr int unitParameterCount = 9;   // eight of the unit and bypass

juce::AudioBuffer<float> noise (int seed)
{
    juce::AudioBuffer<float> buffer (2, 16384);
    juce::Random random (seed);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);

    return buffer;
}

/** The plug-in's own part of a host state (the VST3 component state). */
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock data;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            data.fromBase64Encoding (component->getAllSubText());

    return data;
}

/** A host state that hands exactly these bytes to the plug-in. */
juce::MemoryBlock hostStateWithComponent (const juce::MemoryBlock& data)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (data.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

std::vector<float> valuesOf (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;

    for (int i = 0; i < unitParameterCount; ++i)
        values.push_back (parameterAt (plugin, i)->getValue());

    return values;
}
} // namespace

TEST (HostedVst3State, ARestoredInstanceHasTheSameValuesAndSound)
{
    auto original = loadPlugin();
    ASSERT_NE (original, nullptr);

    // Every dial off centre, the AIR band on, the trim between detents.
    const float settings[unitParameterCount] { 0.15f, 0.8f, 0.35f, 1.0f, 0.05f, 0.65f, 0.6f, 0.8137f, 0.0f };

    for (int i = 0; i < unitParameterCount; ++i)
        parameterAt (*original, i)->setValueNotifyingHost (settings[i]);

    juce::MemoryBlock state;
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = loadPlugin();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    // The host reads values back through the controller as doubles: allow for that rounding.
    const auto expected = valuesOf (*original);
    const auto actual = valuesOf (*restored);

    for (int i = 0; i < unitParameterCount; ++i)
        EXPECT_NEAR (actual[(size_t) i], expected[(size_t) i], 1.0e-6f) << i;

    // The plug-in's own state, values in their own units, comes back byte for byte.
    juce::MemoryBlock restoredState;
    restored->getStateInformation (restoredState);
    EXPECT_EQ (componentStateOf (restoredState), componentStateOf (state));

    // Both were prepared fresh, so the same input must give the same samples, bit for bit.
    auto a = noise (9);
    auto b = a;
    processInBlocks (*original, a);
    processInBlocks (*restored, b);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << ch << ":" << i;

}

TEST (HostedVst3State, AnUnreadablePluginStateLeavesTheInstanceAsItWas)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    parameterAt (*plugin, 3)->setValueNotifyingHost (0.9f);
    parameterAt (*plugin, 7)->setValueNotifyingHost (0.4f);
    const auto before = valuesOf (*plugin);

    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    const auto component = componentStateOf (hostState);
    ASSERT_GT (component.getSize(), 64u);

    juce::MemoryBlock garbage (2048);
    juce::Random (4).fillBitsRandomly (garbage.getData(), garbage.getSize());

    // Cut inside the XML text, and so also losing the wrapper's own trailer.
    const juce::MemoryBlock truncated (component.getData(), component.getSize() / 2);

    for (const auto& blob : { garbage, truncated })
    {
        const auto state = hostStateWithComponent (blob);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (valuesOf (*plugin), before);
    }
}
