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

    std::vector<brisko::test::Move> moves;

    for (int i = 6; i < argc; ++i)
    {
        const juce::String m (argv[i]);
        moves.push_back ({ m.upToFirstOccurrenceOf (":", false, false).getIntValue(),
                           m.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("=", false, false),
                           m.fromFirstOccurrenceOf ("=", false, false).getFloatValue() });
    }

    brisko::hw::Processor p (hwvelmeq::makeUnit());
    brisko::test::playScenario (p, moves, audio, rate, block, [&] (const juce::String& id, float value)
                                { p.parameter (id)->setValueNotifyingHost (value); });

    juce::FileOutputStream stream (out);

    if (! stream.openedOk() || ! stream.setPosition (0) || ! stream.truncate().wasOk())
        return 1;

    for (int ch = 0; ch < 2; ++ch)
        stream.write (audio.getReadPointer (ch), sizeof (float) * (size_t) audio.getNumSamples());

    return stream.getStatus().wasOk() ? 0 : 1;
}
