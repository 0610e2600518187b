#pragma once

#include <HwProcessor.h>

#include <memory>
#include <ostream>

namespace brisko::hw
{
/** Readable test failures: the tag and every value with full precision. */
void PrintTo (const Snapshot& snapshot, std::ostream* os);
} // namespace brisko::hw

namespace brisko::test
{

/** A unit for settings tests: a model that only scales by its first value, four parameters
    ("gain" 0..2, "trim" -24..0 dB, "mode" A/B/C, "power") and five programs, three of them
    in categories, so the display order differs from the index order.
*/
hw::UnitSpec makeStateUnit();

/** A processor of makeStateUnit(). */
std::unique_ptr<hw::Processor> makeStateProcessor();

/** The host parameter with this ID ("bypass" included). */
juce::RangedAudioParameter& param (hw::Processor& p, const juce::String& id);

/** Moves a parameter inside one change gesture, as a knob drag does. */
void drag (hw::Processor& p, const juce::String& id, float normalised);

/** Moves a parameter without a gesture, as host automation does. */
void automate (hw::Processor& p, const juce::String& id, float normalised);

/** The plug-in state as the host would store it. */
juce::MemoryBlock saveState (hw::Processor& p);

/** Restores a state blob. */
void loadState (hw::Processor& p, const juce::MemoryBlock& block);

/** The saved state as XML (for checking its shape). */
std::unique_ptr<juce::XmlElement> stateXml (hw::Processor& p);

/** A state blob made from XML text, as a host would hand it over. */
juce::MemoryBlock blobFromXml (const juce::String& xmlText);

} // namespace brisko::test
