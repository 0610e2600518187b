/*
 * Helpers for a panel's finish: a luminance measure and a repeatable grain.
 */
#include "HwFinish.h"

namespace brisko::hw
{

float luminance (juce::Colour c) noexcept
{
    return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue();
}

void paintGrain (juce::Graphics& g, int width, int height, float alpha)
{
    // A fixed seed gives the same pattern of light and dark rows on every paint.
    juce::Random random (47);

    for (int y = 0; y < height; y += 2)
    {
        g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
        g.fillRect (0, y, width, 1);
    }
}

} // namespace brisko::hw
