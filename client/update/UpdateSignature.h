#pragma once

#include "UpdatePublicKey.h"

namespace brisko::update
{

/** Size in bytes of an Ed25519 signature. */
inline constexpr size_t signatureSize = 64;

/** True when signature (signatureSize bytes) is a valid Ed25519 signature of message by key.
    Safe to call from any thread.
*/
bool signatureVerifies (const juce::MemoryBlock& message, const juce::uint8* signature, const PublicKey& key);

} // namespace brisko::update
