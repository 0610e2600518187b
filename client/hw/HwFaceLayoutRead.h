#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

// Small helpers shared by the two faceplate readers. Internal to the framework.
namespace brisko::hw::facereader
{

/** The member of an object, or void when value is no object or key is empty. */
const juce::var& member (const juce::var& object, const juce::String& key);

/** True when the object has the key (with any value). */
bool has (const juce::var& object, const juce::String& key);

/** The key's value when it is a string, otherwise fallback. */
juce::String text (const juce::var& object, const juce::String& key, const juce::String& fallback = {});

/** The strings of the key's array, skipping other elements. */
juce::StringArray strings (const juce::var& object, const juce::String& key);

/** The numbers of the key's array, skipping other elements. */
std::vector<float> numbers (const juce::var& object, const juce::String& key);

/** Truncates towards zero; saturates outside the int range, NaN gives 0. */
int truncate (float value) noexcept;

/** "#RRGGBB" style text with "ff" put in front, read as hexadecimal ARGB. */
juce::Colour opaqueColour (const juce::String& hex);

/** The text enclosed in double-quote characters. */
juce::String quoted (const juce::String& s);

/** How problems name a control: the word control and the quoted id. */
juce::String controlName (const juce::String& id);

/** The elements of an array var, or none. */
const juce::Array<juce::var>& elements (const juce::var& value);

} // namespace brisko::hw::facereader
