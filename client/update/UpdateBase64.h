#pragma once

#include <juce_core/juce_core.h>

namespace brisko::update::core_detail
{

/** Decodes standard base64 (RFC 4648 alphabet, "=" padding, no white space) into bytes.
    False for anything else, so one signed payload has exactly one encoding.
*/
bool decodeBase64 (const juce::String& text, juce::MemoryBlock& bytes);

} // namespace brisko::update::core_detail
