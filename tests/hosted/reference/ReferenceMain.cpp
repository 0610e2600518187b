// The processor in this process, driven like the hosted plug-ins: writes the output of one
// scenario as raw floats (channel 0, then channel 1).
// Usage: hosted_reference OUT.raw RATE BLOCK LENGTH SEED [BLOCK:ID=VALUE ...]

#include "Scenario.h"

#include <HwProcessor.h>
#include <Unit.h>

int main (int argc, char** argv)
{
    if (argc < 6)
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File out (argv[1]);
    const auto rate = juce::String (argv[2]).getDoubleValue();
    const auto block = juce::String (argv[3]).getIntValue();
    auto audio = brisko::test::scenarioInput (juce::String (argv[4]).getIntValue(), juce::String (argv[5]).getIntValue());

    struct Parsed { int block; juce::String id; float value; };
    std::vector<Parsed> moves;

    for (int i = 6; i < argc; ++i)
    {
        const juce::String m (argv[i]);
        moves.push_back ({ m.upToFirstOccurrenceOf (":", false, false).getIntValue(),
                           m.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("=", false, false),
                           m.fromFirstOccurrenceOf ("=", false, false).getFloatValue() });
    }

    brisko::hw::Processor p (hwvelmeq::makeUnit());
    const auto apply = [&] (int b)
    {
        for (const auto& m : moves)
            if (m.block == b)
                p.parameter (m.id)->setValueNotifyingHost (m.value);
    };

    apply (-1);
    p.prepareToPlay (rate, block);
    juce::MidiBuffer midi;

    for (int pos = 0, b = 0; pos < audio.getNumSamples(); pos += block, ++b)
    {
        apply (b);
        const auto n = std::min (block, audio.getNumSamples() - pos);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, pos, n);
        p.processBlock (view, midi);
    }

    juce::FileOutputStream stream (out);

    if (! stream.openedOk() || ! stream.setPosition (0) || ! stream.truncate().wasOk())
        return 1;

    for (int ch = 0; ch < 2; ++ch)
        stream.write (audio.getReadPointer (ch), sizeof (float) * (size_t) audio.getNumSamples());

    return stream.getStatus().wasOk() ? 0 : 1;
}
