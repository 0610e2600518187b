#pragma once

#include <brisko_update.h>
#include <gtest/gtest.h>

#include <sodium.h>

#include <functional>

namespace brisko::update::test
{

/** Signs update lists at test time with a key pair made from a fixed seed. */
class TestSigner
{
public:
    TestSigner()
    {
        EXPECT_GE (sodium_init(), 0);
        std::array<unsigned char, crypto_sign_SEEDBYTES> seed {};

        for (size_t i = 0; i < seed.size(); ++i)
            seed[i] = (unsigned char) (i * 7 + 3);

        crypto_sign_seed_keypair (publicKey.data(), secretKey.data(), seed.data());
    }

    PublicKey publicKey {};

    /** Detached signature of prefix, a line feed and payload, resized to signatureBytes. */
    juce::MemoryBlock signature (const juce::MemoryBlock& payload, const juce::String& prefix = manifestFormat,
                                 size_t signatureBytes = crypto_sign_BYTES) const
    {
        juce::MemoryBlock message;
        message.append (prefix.toRawUTF8(), prefix.getNumBytesAsUTF8());
        message.append ("\n", 1);
        message.append (payload.getData(), payload.getSize());

        juce::MemoryBlock signed64 (crypto_sign_BYTES, true);
        crypto_sign_detached (static_cast<unsigned char*> (signed64.getData()), nullptr,
                              static_cast<const unsigned char*> (message.getData()), message.getSize(),
                              secretKey.data());

        signed64.setSize (signatureBytes, true);
        return signed64;
    }

    /** An update list envelope around payload bytes with the given signature bytes. */
    static juce::String envelope (const juce::MemoryBlock& payload, const juce::MemoryBlock& signature)
    {
        auto* object = new juce::DynamicObject();
        juce::var list (object);
        object->setProperty ("format", manifestFormat);
        object->setProperty ("payload", juce::Base64::toBase64 (payload.getData(), payload.getSize()));
        object->setProperty ("signature", juce::Base64::toBase64 (signature.getData(), signature.getSize()));
        return juce::JSON::toString (list);
    }

    /** A correctly signed list around the payload JSON text. */
    juce::String list (const juce::String& payloadJson) const
    {
        const auto payload = bytesOf (payloadJson);
        return envelope (payload, signature (payload));
    }

    juce::String list (const juce::var& payload) const       { return list (juce::JSON::toString (payload)); }

    static juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

private:
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey {};
};

inline const juce::String testHost = "dl.example.com";
inline const juce::String testProduct = "HwVelmEq";
inline const juce::String testPlatform = "mac-universal";
inline const juce::String testSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

/** A valid payload naming testProduct 1.1 with one installer; tests edit a copy of it. */
inline juce::var validPayload()
{
    return juce::JSON::parse (R"({
        "schema": 1,
        "issued": "2024-05-01T12:00:00Z",
        "allowed_hosts": ["dl.example.com"],
        "products": {
            "HwVelmEq": {
                "name": "BK-T2 Velm EQ",
                "version": "1.1",
                "notes": "Smoother AIR band.",
                "page": "https://www.example.com/velmeq",
                "platforms": {
                    "mac-universal": {
                        "url": "https://dl.example.com/velmeq/HwVelmEq-1.1.pkg",
                        "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
                        "size": 12345678,
                        "min_os": "11.0"
                    }
                }
            }
        }
    })");
}

/** The product object of testProduct inside a payload. */
inline juce::DynamicObject& productOf (juce::var& payload)
{
    return *payload["products"][juce::Identifier (testProduct)].getDynamicObject();
}

/** The installer object of testPlatform inside a payload. */
inline juce::DynamicObject& installerOf (juce::var& payload)
{
    return *payload["products"][juce::Identifier (testProduct)]["platforms"][juce::Identifier (testPlatform)].getDynamicObject();
}

} // namespace brisko::update::test
