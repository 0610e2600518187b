#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace brisko::update
{

/** A 32-byte Ed25519 public key. */
using PublicKey = std::array<juce::uint8, 32>;

/** The four 64-bit words a public key is kept in within the source. */
using PublicKeyWords = std::array<juce::uint64, 4>;

/** Assembles a key from its words; each word holds eight key bytes, the first one in its most
    significant byte.
*/
PublicKey makePublicKey (const PublicKeyWords& words) noexcept;

/** The inverse of makePublicKey, for the signing tool that prints the words of a new key. */
PublicKeyWords wordsOf (const PublicKey& key) noexcept;

/** The key that the maker's update lists are signed for (UpdateTrustedKey.h). */
PublicKey trustedPublicKey() noexcept;

} // namespace brisko::update
