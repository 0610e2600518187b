#pragma once

// What the picture and benchmark scenes share: setting parameters as a user reads them, and
// writing a picture.

#include <HwProcessor.h>

#include <utility>
#include <vector>

namespace facebench
{

/** Parameter IDs with values in each parameter's own units (dB, steps, 0 or 1). */
using Settings = std::vector<std::pair<const char*, float>>;

/** Sets a unit parameter by ID to a value in its own units, telling the host. */
void setInOwnUnits (brisko::hw::Processor& processor, const juce::String& id, float value);

/** Sets each of the settings in turn. */
void setInOwnUnits (brisko::hw::Processor& processor, const Settings& settings);

/** Writes an image as a PNG file, replacing any file there; false when it could not. */
bool writePng (const juce::Image& image, const juce::File& file);

} // namespace facebench
