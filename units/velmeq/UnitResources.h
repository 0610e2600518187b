#pragma once

#include <juce_graphics/juce_graphics.h>

namespace hwvelmeq
{

/** The bytes of an embedded resource, found by its exact (case-sensitive) file name,
    e.g. "controls.json" or "knob_1.png"; null with size 0 for any other name.
*/
const char* data (const juce::String& name, int& size);

/** An embedded image decoded through the image cache; an invalid image for a name the
    resources do not hold. Callers pass a bare file name.
*/
juce::Image image (const juce::String& name);

} // namespace hwvelmeq
