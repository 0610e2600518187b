#pragma once

#include "HwFaceHost.h"
#include "HwTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace brisko::hw
{

class FaceControl;

/** Marks the controls MIDI learn can map: a pulsing ring round the one it waits for, dashed
    rings round every mappable control while learn mode is on. Draws in the controls' parent.
*/
void paintLearnMarks (juce::Graphics& g, const std::vector<FaceControl*>& controls,
                      const FaceHost& host, const Theme& theme);

} // namespace brisko::hw
