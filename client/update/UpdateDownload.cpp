/*
 * Handles the on-disk side of installer downloads. It creates per-product folders with random
 * suffixes under a temporary root, removes earlier ones, and checks a finished file against the
 * installer's size and SHA-256 using libsodium. ProgressPacer is separate time-based state that
 * thins out progress reports.
 */
#include "UpdateDownload.h"

#include <sodium.h>

namespace brisko::update
{

juce::File downloadsRoot()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Brisko Updates");
}

juce::File makeDownloadFolder (const juce::String& productKey, const juce::File& root)
{
    if (! root.createDirectory())
        return {};

    // The random part is 16 zero-padded hex digits, which keeps the name inside the productKey-*
    // pattern that removeOldDownloads matches. getNonexistentChildFile alters the name if it is
    // already taken.
    const auto name = productKey + "-" + juce::String::toHexString ((juce::int64) juce::Random().nextInt64())
                                                          .paddedLeft ('0', 16);
    auto folder = root.getNonexistentChildFile (name, {}, false);
    return folder.createDirectory() ? folder : juce::File();
}

void removeOldDownloads (const juce::String& productKey, const juce::File& root)
{
    for (const auto& entry : juce::RangedDirectoryIterator (root, false, productKey + "-*", juce::File::findDirectories))
    {
        const auto& folder = entry.getFile();

        // A link could point anywhere; only folders we made ourselves are ours to delete.
        if (! folder.isSymbolicLink())
            folder.deleteRecursively (false);
    }
}

juce::String sha256Of (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    crypto_hash_sha256_state state;
    crypto_hash_sha256_init (&state);
    juce::HeapBlock<unsigned char> buffer (65536);

    for (;;)
    {
        const auto n = in.read (buffer, 65536);

        // A read error returns an empty string, which can never equal a 64-digit hash, so
        // matchesInstaller fails.
        if (n < 0)
            return {};

        if (n == 0)
            break;

        crypto_hash_sha256_update (&state, buffer, (unsigned long long) n);
    }

    if (in.getStatus().failed())
        return {};

    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final (&state, digest);
    // A group size of 0 gives 64 contiguous lower-case hex digits, the same form isHex64 demands
    // of the list.
    return juce::String::toHexString (digest, (int) sizeof (digest), 0);
}

bool matchesInstaller (const juce::File& file, const Installer& installer)
{
    // Size is compared first, so a wrong-sized file is never hashed. The list's hash is
    // lower-cased before comparing.
    return file.existsAsFile()
        && file.getSize() == installer.size
        && sha256Of (file) == installer.sha256.toLowerCase();
}

bool ProgressPacer::due (juce::int64 bytes, juce::int64 expected, double nowMs) noexcept
{
    // With an 80 ms interval, reports at 0 ms and 90 ms post, while one at 50 ms is skipped unless
    // bytes equals expected.
    if (last >= 0.0 && nowMs - last < interval && bytes != expected)
        return false;

    last = nowMs;
    return true;
}

} // namespace brisko::update
