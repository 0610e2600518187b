/*
 * Converts between a 32-byte public key and four 64-bit words, with each word's bytes in
 * most-significant-first order, and builds the trusted key from the compiled-in words.
 */
#include "UpdatePublicKey.h"
#include "UpdateTrustedKey.h"

namespace brisko::update
{

PublicKey makePublicKey (const PublicKeyWords& words) noexcept
{
    PublicKey key {};

    for (size_t i = 0; i < key.size(); ++i)
        key[i] = (juce::uint8) (words[i / 8] >> (56 - 8 * (i % 8)));

    return key;
}

PublicKeyWords wordsOf (const PublicKey& key) noexcept
{
    PublicKeyWords words {};

    for (size_t i = 0; i < key.size(); ++i)
        words[i / 8] |= (juce::uint64) key[i] << (56 - 8 * (i % 8));

    return words;
}

PublicKey trustedPublicKey() noexcept
{
    return makePublicKey (trustedKeyWords);
}

} // namespace brisko::update
