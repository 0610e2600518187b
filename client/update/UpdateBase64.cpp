/*
 * Decodes strict base64 with libsodium into a buffer sized beforehand, then trims the buffer to
 * the decoded length; on failure the block is emptied and false is returned.
 */
#include "UpdateBase64.h"

#include <sodium.h>

namespace brisko::update::core_detail
{

bool decodeBase64 (const juce::String& text, juce::MemoryBlock& bytes)
{
    const auto* encoded = text.toRawUTF8();
    const auto encodedSize = text.getNumBytesAsUTF8();

    // Three bytes for every four characters, plus three for a tail: 10 characters reserve 9 bytes.
    bytes.setSize (encodedSize / 4 * 3 + 3, true);
    size_t decodedSize = 0;

    // No b64_end pointer: any character outside the alphabet fails the whole decode.
    const auto result = sodium_base642bin (static_cast<unsigned char*> (bytes.getData()), bytes.getSize(),
                                           encoded, encodedSize, nullptr, &decodedSize, nullptr,
                                           sodium_base64_VARIANT_ORIGINAL);

    if (result != 0)
    {
        bytes.reset();
        return false;
    }

    bytes.setSize (decodedSize);
    return true;
}

} // namespace brisko::update::core_detail
