#include "UpdateSignature.h"

#include <sodium.h>

namespace brisko::update
{

namespace
{
    // sodium_init is idempotent; the static makes it run once even when threads race to it.
    bool sodiumReady()
    {
        static const bool ready = sodium_init() >= 0;
        return ready;
    }
}

static_assert (crypto_sign_BYTES == signatureSize);
static_assert (crypto_sign_PUBLICKEYBYTES == std::tuple_size_v<PublicKey>);

bool signatureVerifies (const juce::MemoryBlock& message, const juce::uint8* signature, const PublicKey& key)
{
    if (signature == nullptr || ! sodiumReady())
        return false;

    return crypto_sign_verify_detached (signature,
                                        static_cast<const unsigned char*> (message.getData()),
                                        message.getSize(),
                                        key.data()) == 0;
}

} // namespace brisko::update
