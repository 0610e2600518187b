#pragma once

#include "HwFaceLayout.h"
#include "HwTheme.h"

namespace brisko::hw
{

/** Paints one brand badge of the faceplate into a rectangle in component pixels.
    model: the product's model code; name: the product's name.
*/
void paintBadge (juce::Graphics& g, const FaceLayout::Badge& badge, juce::Rectangle<float> rect,
                 const Theme& theme, const juce::String& model, const juce::String& name);

/** The light wordmark for dark panels; null when the brand image cannot be decoded. */
juce::Image brandWordmark();

/** The dark wordmark for light panels; null when the brand image cannot be decoded. */
juce::Image brandWordmarkInk();

/** The maker's mark; null when the brand image cannot be decoded. */
juce::Image brandMark();

/** Draws an image at a height (narrowed to the rectangle's width if need be, proportions kept),
    placed by the justification's horizontal part and centred vertically.
*/
void drawImageFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> rect,
                      float height, juce::Justification justification, float opacity);

} // namespace brisko::hw
