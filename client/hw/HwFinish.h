#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brisko::hw
{

/** Luminance of a colour, 0..1, with the Rec. 709 weights: how light a finish reads. */
float luminance (juce::Colour c) noexcept;

/** A faint horizontal grain over a panel, every second row lighter or darker at this alpha;
    the same on every paint.
*/
void paintGrain (juce::Graphics& g, int width, int height, float alpha);

} // namespace brisko::hw
