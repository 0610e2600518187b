#pragma once

#include "UpdateSigningKey.h"

namespace brisko::update::signing
{

/** The outcome of signing: the update list text, or why it was not made. */
struct Signed
{
    juce::String text;      ///< the signed update list; empty on failure
    juce::String error;     ///< empty on success
    Manifest manifest;      ///< what the plug-in will read from it
};

/** Signs payload (the payload JSON, byte for byte) into an update list, then opens the result
    exactly as the plug-in does with the key's public half; a list the plug-in would refuse is
    reported as an error instead of returned.
*/
Signed signUpdateList (const juce::MemoryBlock& payload, const SigningKey& key);

} // namespace brisko::update::signing
