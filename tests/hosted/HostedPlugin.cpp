/*
 * Helpers that load the built VST3 through JUCE's plug-in hosting and drive it the way a host
 * would. vst3Bundle climbs from the binary's path to the bundle folder. loadWith asks a format for
 * descriptions, creates the first one and sets a stereo layout, and loadPlugin adds prepareToPlay
 * on top. A load failure is reported with ADD_FAILURE and a null return, so callers must check the
 * pointer before using it. findParameter and parameterAt look up hosted parameters, and
 * processInBlocks feeds a long buffer through processBlock in slices.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace brisko::test
{

juce::File vst3Bundle()
{
    // <bundle>/Contents/<arch>-linux/<name>.so
    return juce::File (BRISKO_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::AudioPluginInstance> loadWith (juce::AudioPluginFormat& format, const juce::String& fileOrIdentifier,
                                                     double sampleRate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, fileOrIdentifier);

    if (found.isEmpty())
    {
        ADD_FAILURE() << "no " << format.getName() << " plug-in found for " << fileOrIdentifier;
        return nullptr;
    }

    juce::String error;
    // Only the first description found is created; any other types the file offers are ignored.
    auto plugin = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        ADD_FAILURE() << "could not load the " << format.getName() << ": " << error;
        return nullptr;
    }

    // This only sets two inputs and two outputs; prepareToPlay is left to the caller, as
    // loadPlugin does below.
    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    return plugin;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    auto plugin = loadWith (format, vst3Bundle().getFullPathName(), sampleRate, blockSize);

    if (plugin != nullptr)
        plugin->prepareToPlay (sampleRate, blockSize);

    return plugin;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // Names are compared after truncation to 100 characters, the first match wins, and a missing
    // name gives null.
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;

    return nullptr;
}

juce::AudioProcessorParameter* parameterAt (juce::AudioPluginInstance& plugin, int index)
{
    // An index outside the list gives null, since juce::Array's operator[] returns a default value
    // there.
    return plugin.getParameters()[index];
}

void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;

    for (int pos = 0; pos < buffer.getNumSamples(); pos += blockSize)
    {
        // The last slice may be shorter: with 1000 samples and blockSize 512, slices of 512 and
        // 488 are processed.
        const auto n = std::min (blockSize, buffer.getNumSamples() - pos);
        // The block aliases the buffer's channels from pos on, so the plug-in writes straight back
        // into buffer.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), pos, n);
        plugin.processBlock (block, midi);
    }
}

} // namespace brisko::test
