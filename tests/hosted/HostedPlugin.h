#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace brisko::test
{

/** The built VST3 bundle folder ("BK-T2 Velm EQ.vst3"). */
juce::File vst3Bundle();

/** A fresh instance of the plug-in that format finds for fileOrIdentifier, set up for stereo at
    the given rate and block size but not prepared. Fails the current test when it cannot load.
*/
std::unique_ptr<juce::AudioPluginInstance> loadWith (juce::AudioPluginFormat& format, const juce::String& fileOrIdentifier,
                                                     double sampleRate, int blockSize);

/** A fresh instance of the built VST3, loaded through JUCE's VST3 hosting and prepared
    for stereo at the given rate and block size. Fails the current test when it cannot load.
*/
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 48000.0, int blockSize = 512);

/** The hosted parameter with this name (the host sees names, not IDs), or null. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

/** The hosted parameter at the unit's own index (0 .. 8; the wrapper's MIDI CC ones follow). */
juce::AudioProcessorParameter* parameterAt (juce::AudioPluginInstance& plugin, int index);

/** Processes the buffer in blocks of at most blockSize with an empty MIDI buffer. */
void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize = 512);

} // namespace brisko::test
