#include <HwProcessor.h>
#include <Unit.h>

// The host's way in: one processor built from the product's description.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new brisko::hw::Processor (hwvelmeq::makeUnit());
}
