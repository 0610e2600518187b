#pragma once

// One sound scenario, run alike by the hosted plug-ins and by the processor in this process's
// twin (hosted_reference): the same input, the same parameter moves at the same blocks, the
// same driver.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

namespace brisko::test
{

/** A parameter move: before block `block` (-1: before preparation), set `id` to `value`. */
struct Move
{
    int block;
    juce::String id;
    float value;   ///< normalised
};

inline juce::AudioBuffer<float> scenarioInput (int length, int seed)
{
    juce::AudioBuffer<float> b (2, length);
    juce::Random random (seed);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            b.setSample (ch, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));

    return b;
}

/** Plays a scenario through a processor in place: the moves for block -1, preparation, then
    each block's moves before that block. setParameter (id, normalised) moves one parameter.
*/
template <typename Processor, typename SetParameter>
void playScenario (Processor& processor, const std::vector<Move>& moves, juce::AudioBuffer<float>& audio,
                   double rate, int block, SetParameter setParameter)
{
    const auto apply = [&] (int b)
    {
        for (const auto& m : moves)
            if (m.block == b)
                setParameter (m.id, m.value);
    };

    apply (-1);
    processor.prepareToPlay (rate, block);
    juce::MidiBuffer midi;

    for (int pos = 0, b = 0; pos < audio.getNumSamples(); pos += block, ++b)
    {
        apply (b);
        const auto n = std::min (block, audio.getNumSamples() - pos);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, pos, n);
        processor.processBlock (view, midi);
    }
}

} // namespace brisko::test
