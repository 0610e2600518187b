#include "HostedPlugin.h"

#include <gtest/gtest.h>

using namespace brisko::test;

namespace
{
/** The plug-in's own part of a hosted VST3 state: JUCE's host keeps the component's state as
    base64 text in an "IComponent" child, and that state is the plug-in's copyXmlToBinary blob
    followed by the wrapper's private data.
*/
struct HostedState
{
    explicit HostedState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock blob;
        plugin.getStateInformation (blob);
        host = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

        if (host == nullptr || host->getChildByName ("IComponent") == nullptr)
            return;

        juce::MemoryBlock component;
        component.fromBase64Encoding (host->getChildByName ("IComponent")->getAllSubText());

        // copyXmlToBinary: magic, byte count, the XML text and a terminating zero.
        constexpr juce::uint32 magic = 0x21324356;
        if (component.getSize() < 8 || component.getBitRange (0, 32) != magic)
            return;

        const auto textBytes = (size_t) component.getBitRange (32, 32);
        const auto end = 8 + textBytes + 1;
        if (end > component.getSize())
            return;

        const auto* bytes = static_cast<const char*> (component.getData());
        unit = juce::parseXML (juce::String::fromUTF8 (bytes + 8, (int) textBytes));
        suffix.append (bytes + end, component.getSize() - end);
    }

    /** Writes the (edited) plug-in state back into the host state and hands it to the plug-in. */
    void restore (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock component;
        juce::AudioProcessor::copyXmlToBinary (*unit, component);
        component.append (suffix.getData(), suffix.getSize());

        auto* child = host->getChildByName ("IComponent");
        child->deleteAllChildElements();
        child->addTextElement (component.toBase64Encoding());

        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*host, blob);
        plugin.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    void map (int cc, int ch, const juce::String& param)
    {
        auto* list = unit->getChildByName ("MIDI_MAPPINGS");

        if (list == nullptr)
            list = unit->createNewChildElement ("MIDI_MAPPINGS");

        auto* entry = list->createNewChildElement ("MAP");
        entry->setAttribute ("cc", cc);
        entry->setAttribute ("ch", ch);
        entry->setAttribute ("param", param);
    }

    std::unique_ptr<juce::XmlElement> host, unit;
    juce::MemoryBlock suffix;
};

/** JUCE's VST3 wrapper lists 16 channels of 130 controllers (128 plus aftertouch and pitch bend)
    after the plug-in's own parameters, named "MIDI CC <channel - 1>|<number>".
*/
juce::AudioProcessorParameter* controllerParameter (juce::AudioPluginInstance& plugin, int channel, int number)
{
    return findParameter (plugin, "MIDI CC " + juce::String (channel - 1) + "|" + juce::String (number));
}

void processBlock (juce::AudioPluginInstance& plugin, juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> audio (2, 256);
    audio.clear();
    plugin.processBlock (audio, midi);
}

/** Runs the message loop (MIDI learn's 60 Hz tick) until the condition holds or a second passed. */
bool pumpUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 20 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    return condition();
}

void mapInHostedState (juce::AudioPluginInstance& plugin, std::initializer_list<std::tuple<int, int, const char*>> maps)
{
    HostedState state (plugin);
    ASSERT_NE (state.unit, nullptr);
    EXPECT_EQ (state.unit->getTagName(), "HwVelmEq");

    for (const auto& [cc, ch, param] : maps)
        state.map (cc, ch, param);

    state.restore (plugin);
}
} // namespace

TEST (HostedVst3, ControllerParametersFollowTheUnitsOwn)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 9 + 16 * 130);
    EXPECT_EQ (params[9]->getName (100), "MIDI CC 0|0");
    EXPECT_EQ (params[9 + 2 * 130 + 74], controllerParameter (*plugin, 3, 74));
}

TEST (HostedVst3, MappingsRestoredFromTheHostStateDriveParameters)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    auto* band650 = findParameter (*plugin, "650 Hz");
    auto* trim = findParameter (*plugin, "Level Trim");
    ASSERT_NE (band650, nullptr);
    ASSERT_NE (trim, nullptr);
    ASSERT_EQ (band650->getValue(), 0.5f);
    ASSERT_EQ (trim->getValue(), 1.0f);

    mapInHostedState (*plugin, { { 74, 3, "band650" }, { 7, 16, "levelTrim" } });

    // The mappings travel on in the plug-in's own state.
    HostedState again (*plugin);
    ASSERT_NE (again.unit, nullptr);
    auto* stored = again.unit->getChildByName ("MIDI_MAPPINGS");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getNumChildElements(), 2);

    // Through the wrapper's controller parameters, as a host's MIDI mapping delivers them.
    auto* cc74 = controllerParameter (*plugin, 3, 74);
    auto* cc7 = controllerParameter (*plugin, 16, 7);
    ASSERT_NE (cc74, nullptr);
    ASSERT_NE (cc7, nullptr);
    cc74->setValueNotifyingHost (1.0f);
    cc7->setValueNotifyingHost (0.0f);

    juce::MidiBuffer none;
    processBlock (*plugin, none);

    EXPECT_TRUE (pumpUntil ([&] { return band650->getValue() == 1.0f; })) << band650->getValue();
    EXPECT_TRUE (pumpUntil ([&] { return trim->getValue() < 1.0e-4f; })) << trim->getValue();
}

TEST (HostedVst3, ControllerMessagesFromTheHostReachMappedParameters)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    auto* band40 = findParameter (*plugin, "40 Hz");
    auto* band160 = findParameter (*plugin, "160 Hz");
    ASSERT_NE (band40, nullptr);
    ASSERT_NE (band160, nullptr);

    mapInHostedState (*plugin, { { 20, 1, "band40" } });

    // A controller message in the block's MIDI: JUCE's host turns it into the wrapper's
    // controller parameter, which the wrapper turns back into a controller message.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 0), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 0), 1);   // not mapped
    processBlock (*plugin, midi);

    EXPECT_TRUE (pumpUntil ([&] { return band40->getValue() == 0.0f; })) << band40->getValue();
    EXPECT_EQ (band160->getValue(), 0.5f);
}
