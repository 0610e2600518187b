#pragma once

// One sound scenario, run alike by the hosted plug-ins and by the processor in this process's
// twin (hosted_reference): the same input, the same parameter moves at the same blocks.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace brisko::test
{

/** A parameter move: before block `block` (-1: before preparation), set `id` to `value`. */
struct Move
{
    int block;
    const char* id;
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

} // namespace brisko::test
