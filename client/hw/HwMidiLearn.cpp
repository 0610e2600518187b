#include "HwMidiLearn.h"

namespace brisko::hw
{

MidiLearn::MidiLearn (juce::AudioProcessorValueTreeState& p) : parameters (p) {}
MidiLearn::~MidiLearn() { stopTimer(); }
void MidiLearn::processMidi (const juce::MidiBuffer&) noexcept {}
void MidiLearn::restoreFromState() {}
void MidiLearn::timerCallback() {}

} // namespace brisko::hw
