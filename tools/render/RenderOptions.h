#pragma once

#include <HwProcessor.h>

#include <optional>
#include <vector>

namespace velmeqrender
{

/** What the command line asked for. */
struct Options
{
    juce::File input, output, preset;
    std::vector<std::pair<juce::String, juce::String>> settings;   ///< (parameter ID, value as typed)
    int blockSize = 512;
    bool help = false;
};

/** Reads the arguments (without the program name); on failure returns nothing and sets error. */
std::optional<Options> parseArguments (const juce::StringArray& args, juce::String& error);

/** The normalised value for a value typed in the parameter's own units or as one of its value
    texts ("3", "-6", "10 kHz", "on"); on failure returns nothing and sets error.
*/
std::optional<float> normalisedValue (brisko::hw::Processor& processor, const juce::String& id,
                                      const juce::String& typed, juce::String& error);

/** --help: usage and every parameter with its range and value texts. */
juce::String helpText (brisko::hw::Processor& processor);

} // namespace velmeqrender
