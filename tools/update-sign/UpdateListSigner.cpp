/*
 * Signs a payload into an update list and checks the result exactly as the plug-in would. The
 * signed bytes are the format name, a newline and the payload. These are wrapped in JSON with
 * base64 payload and signature, and the text is reopened with the key's public half. A refusal
 * clears the text and reports the reason.
 */
#include "UpdateListSigner.h"

namespace brisko::update::signing
{

Signed signUpdateList (const juce::MemoryBlock& payload, const SigningKey& key)
{
    juce::MemoryBlock message;
    // Putting the format name in front of the payload makes the signature cover the format too,
    // not only the payload.
    message.append (manifestFormat, std::strlen (manifestFormat));
    message.append ("\n", 1);
    message.append (payload.getData(), payload.getSize());

    const auto signature = key.sign (message);

    Signed result;
    result.text << "{\n"
                << "  \"format\": \"" << manifestFormat << "\",\n"
                << "  \"payload\": \"" << juce::Base64::toBase64 (payload.getData(), payload.getSize()) << "\",\n"
                << "  \"signature\": \"" << juce::Base64::toBase64 (signature.getData(), signature.getSize()) << "\"\n"
                << "}\n";

    // The manifest comes from reading the signed text back, so callers see what the plug-in would
    // parse rather than the raw payload.
    auto opened = openManifest (result.text, key.publicKey(), false);

    if (opened.refusal != Refusal::none)
    {
        result.text.clear();
        result.error = "the plug-in would refuse this list: " + opened.reason;
        return result;
    }

    result.manifest = std::move (opened.manifest);
    return result;
}

} // namespace brisko::update::signing
