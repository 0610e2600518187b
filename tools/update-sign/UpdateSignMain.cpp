// brisko_update_sign: makes the update-list signing key and signs update lists.
// Run it on the maker's machine only; the secret key file never enters the repository.

#include "UpdateListSigner.h"

#include <iostream>

using namespace brisko::update;

namespace
{
    // Exit status for a wrong command or wrong argument count, kept apart from the 1 that fail
    // returns.
    constexpr int usageError = 64;   // EX_USAGE

    int usage()
    {
        std::cerr << "usage:\n"
                     "  brisko_update_sign keygen <new secret key file>\n"
                     "  brisko_update_sign public <secret key file>\n"
                     "  brisko_update_sign sign <payload json> <secret key file> <signed list to write>\n";
        return usageError;
    }

    int fail (const juce::String& message)
    {
        std::cerr << "brisko_update_sign: " << message << "\n";
        return 1;
    }

    // Relative paths resolve against the working directory.
    juce::File argumentFile (const char* path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    void printPublicKey (const PublicKey& key)
    {
        // Prints the key as one hex string, then as 64-bit words ready to paste into the header
        // named below.
        std::cout << "public key: " << juce::String::toHexString (key.data(), (int) key.size(), 0) << "\n"
                  << "words for client/update/UpdateTrustedKey.h:\n";

        // Each word is zero-padded to 16 hex digits and suffixed ull, so it reads as a C++
        // literal.
        for (auto word : wordsOf (key))
            std::cout << "    0x" << juce::String::toHexString ((juce::int64) word).paddedLeft ('0', 16) << "ull,\n";

        // A warning only; the key is printed either way.
        if (key != trustedPublicKey())
            std::cout << "(this is not the key the plug-in currently trusts)\n";
    }

    int keygen (const juce::File& secretFile)
    {
        signing::SigningKey key;

        if (! key.generate())
            return fail ("no random source");

        // save never replaces an existing file, so keygen cannot overwrite a key already on disk.
        if (const auto error = key.save (secretFile); error.isNotEmpty())
            return fail (error);

        std::cout << "secret key written to " << secretFile.getFullPathName() << " (keep it off the repository)\n";
        printPublicKey (key.publicKey());
        return 0;
    }

    int showPublic (const juce::File& secretFile)
    {
        signing::SigningKey key;

        if (const auto error = key.load (secretFile); error.isNotEmpty())
            return fail (error);

        printPublicKey (key.publicKey());
        return 0;
    }

    int sign (const juce::File& payloadFile, const juce::File& secretFile, const juce::File& outputFile)
    {
        juce::MemoryBlock payload;

        if (! payloadFile.loadFileAsData (payload))
            return fail ("cannot read " + payloadFile.getFullPathName());

        signing::SigningKey key;

        if (const auto error = key.load (secretFile); error.isNotEmpty())
            return fail (error);

        // The payload file's bytes are signed exactly as read, with no reformatting.
        const auto result = signing::signUpdateList (payload, key);

        if (result.error.isNotEmpty())
            return fail (result.error);

        // Written beside the target and moved into place, so a reader never sees half a list.
        juce::TemporaryFile temporary (outputFile);

        // Either step failing gives the same message, and only a completed rename puts the list in
        // place.
        if (! temporary.getFile().replaceWithText (result.text, false, false, "\n")
            || ! temporary.overwriteTargetFileWithTemporary())
            return fail ("cannot write " + outputFile.getFullPathName());

        std::cout << "signed " << outputFile.getFullPathName() << "\n";

        // Lists each product with its version and installer sizes, taken from the manifest the
        // plug-in would read back.
        for (const auto& [productKey, release] : result.manifest.releases)
        {
            // The release's version parts are wrapped as a successful Version so that toString
            // joins them.
            std::cout << "  " << productKey << " " << Version { release.version, true }.toString();

            for (const auto& [platform, installer] : release.installers)
                std::cout << "  " << platform << " (" << installer.size << " bytes)";

            std::cout << "\n";
        }

        // Signing still succeeds with an untrusted key; this line only warns.
        if (key.publicKey() != trustedPublicKey())
            std::cout << "note: signed with a key the plug-in does not trust\n";

        return 0;
    }
}

int main (int argc, char** argv)
{
    // With no arguments the command is empty, which matches nothing and falls to usage.
    const juce::String command (argc > 1 ? argv[1] : "");

    if (command == "keygen" && argc == 3)
        return keygen (argumentFile (argv[2]));

    if (command == "public" && argc == 3)
        return showPublic (argumentFile (argv[2]));

    if (command == "sign" && argc == 5)
        return sign (argumentFile (argv[2]), argumentFile (argv[3]), argumentFile (argv[4]));

    // Any other command, or a known command with the wrong number of arguments, prints usage.
    return usage();
}
