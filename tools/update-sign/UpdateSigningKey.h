#pragma once

#include <brisko_update.h>

namespace brisko::update::signing
{

/** An Ed25519 key pair kept as its 32-byte seed; wiped from memory when destroyed. */
class SigningKey
{
public:
    SigningKey() = default;
    ~SigningKey();

    SigningKey (const SigningKey&) = delete;
    SigningKey& operator= (const SigningKey&) = delete;

    /** Makes a new random key pair. False when the system's random source is unavailable. */
    bool generate();

    /** Reads a secret key file (64 hexadecimal characters of the seed). Returns an error or empty. */
    juce::String load (const juce::File& file);

    /** Writes the secret key file, readable by its owner only; never replaces an existing file.
        Returns an error or empty.
    */
    juce::String save (const juce::File& file) const;

    /** The public half. */
    const PublicKey& publicKey() const noexcept         { return publicHalf; }

    /** A detached signature (64 bytes) of message. */
    juce::MemoryBlock sign (const juce::MemoryBlock& message) const;

private:
    bool fromSeed();

    std::array<juce::uint8, 32> seed {};
    std::array<juce::uint8, 64> secret {};
    PublicKey publicHalf {};
    bool valid = false;
};

} // namespace brisko::update::signing
