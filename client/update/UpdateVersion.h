#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace brisko::update
{

/** A dotted version number of one to four decimal components, such as 1.0.2. */
struct Version
{
    /** The components, most significant first; empty when the version is invalid. */
    std::vector<int> parts;

    /** False when the text it was parsed from is not a version number. */
    bool ok = false;

    /** Reads "1.0.2" or "v1.0.2" (white space around it is ignored). Each component has at most
        six digits; anything else gives an invalid version.
    */
    static Version parse (const juce::String& text);

    /** The version of these components, as an update list gives them; invalid when empty. */
    static Version fromParts (std::vector<int> parts);

    /** Compares component by component, a missing component counting as 0, so 1.0 equals 1.0.0.
        Returns -1 when this is older than other, 1 when newer, 0 when equal.
    */
    int compare (const Version& other) const noexcept;

    /** The components joined with "." (empty for an invalid version). */
    juce::String toString() const;
};

} // namespace brisko::update
