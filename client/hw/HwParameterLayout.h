#pragma once

#include "HwUnitSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brisko::hw
{

/** Builds the host parameters from the unit's parameter list, then appends "bypass". */
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (const std::vector<ParamSpec>& params);

/** The one rule for a parameter's value text (host, tooltips, display pane, EQ display).
    @param value  in the parameter's own units: a Choice's index, a Toggle's 0 or 1.
*/
juce::String formatValue (const ParamSpec& spec, float value);

} // namespace brisko::hw
