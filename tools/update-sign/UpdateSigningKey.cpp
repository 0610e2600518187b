/*
 * Holds an Ed25519 key pair through libsodium, keeping the 32-byte seed as the source of the key.
 * generate and load both fill the seed and then call fromSeed, which derives the secret and public
 * halves and sets valid. save writes the seed as hex, and sign produces detached signatures with
 * the derived secret. Key bytes are wiped on destruction.
 */
#include "UpdateSigningKey.h"

#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

namespace brisko::update::signing
{

SigningKey::~SigningKey()
{
    // Both the seed and the derived secret hold key material, so both are wiped.
    sodium_memzero (seed.data(), seed.size());
    sodium_memzero (secret.data(), secret.size());
}

bool SigningKey::fromSeed()
{
    // valid is true only if libsodium starts and derivation succeeds; save and sign both check it.
    valid = sodium_init() >= 0
         && crypto_sign_seed_keypair (publicHalf.data(), secret.data(), seed.data()) == 0;
    return valid;
}

bool SigningKey::generate()
{
    if (sodium_init() < 0)
        return false;

    randombytes_buf (seed.data(), seed.size());
    return fromSeed();
}

juce::String SigningKey::load (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return "cannot read " + file.getFullPathName();

    // Trimming accepts the trailing newline that save writes; the raw file bytes are wiped once
    // copied.
    const auto text = bytes.toString().trim();
    sodium_memzero (bytes.getData(), bytes.getSize());

    size_t decoded = 0;

    // The text must be 64 hex characters and decode to exactly 32 bytes.
    if (! core_detail::isHex64 (text.toLowerCase())
        || sodium_hex2bin (seed.data(), seed.size(), text.toRawUTF8(), (size_t) text.getNumBytesAsUTF8(),
                           nullptr, &decoded, nullptr) != 0
        || decoded != seed.size())
        return file.getFullPathName() + " is not a secret key file (64 hexadecimal characters)";

    return fromSeed() ? juce::String() : "libsodium could not start";
}

juce::String SigningKey::save (const juce::File& file) const
{
    if (! valid)
        return "no key to save";

    // 64 hex characters and a newline; sodium_bin2hex puts its terminating NUL at index 64, which
    // the newline then replaces.
    std::array<char, 65> hex {};
    sodium_bin2hex (hex.data(), hex.size(), seed.data(), seed.size());
    hex[64] = '\n';

    // O_EXCL: an existing key is never overwritten; 0600: only the owner may read it.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

    if (fd < 0)
    {
        sodium_memzero (hex.data(), hex.size());
        return file.existsAsFile() ? file.getFullPathName() + " already exists; it was left unchanged"
                                   : "cannot create " + file.getFullPathName();
    }

    const auto written = ::write (fd, hex.data(), hex.size());
    sodium_memzero (hex.data(), hex.size());
    const auto closed = ::close (fd);

    // A short write or a failed close deletes the partial file, so no truncated key is left
    // behind.
    if (written != (ssize_t) hex.size() || closed != 0)
    {
        file.deleteFile();
        return "cannot write " + file.getFullPathName();
    }

    return {};
}

juce::MemoryBlock SigningKey::sign (const juce::MemoryBlock& message) const
{
    // 64 zero-filled bytes; without a valid key they are returned unsigned.
    juce::MemoryBlock signature (crypto_sign_BYTES, true);

    if (valid)
        crypto_sign_detached (static_cast<unsigned char*> (signature.getData()), nullptr,
                              static_cast<const unsigned char*> (message.getData()), message.getSize(),
                              secret.data());

    return signature;
}

} // namespace brisko::update::signing
