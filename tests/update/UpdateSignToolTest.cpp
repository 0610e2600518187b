/*
 * Runs the signing tool as a child process from the path in BRISKO_UPDATE_SIGN_TOOL, working in a
 * temporary folder per test. Each test starts with keygen and then uses the public and sign
 * subcommands. The tests check that the secret key file is owner-only and that the printed hex key
 * and word list give the same key. They check that a signed list opens with openManifest under the
 * new key and is refused under another key. They also check that the tool refuses payloads the
 * plug-in would refuse and never overwrites an existing key.
 */
#include "UpdateTestLists.h"

#include <TemporaryFolder.h>

#include <sys/stat.h>

using namespace brisko::update;
using namespace brisko::update::test;

namespace
{
// The exit code starts at 255, so a tool that never starts is still seen as a failure.
struct Run
{
    juce::String output;
    juce::uint32 exitCode = 255;
};

// The output is read to the end before waiting, and the wait is capped at 30 seconds.
Run runTool (const juce::StringArray& arguments)
{
    juce::StringArray command { BRISKO_UPDATE_SIGN_TOOL };
    command.addArray (arguments);

    juce::ChildProcess process;
    Run run;

    if (process.start (command))
    {
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (30000);
        run.exitCode = process.getExitCode();
    }

    return run;
}

// Reads the 64 hex characters that follow "public key: ". The bytes are copied only when their
// count equals the key size, so absent or short text leaves the key as it was initialised.
PublicKey publicKeyIn (const juce::String& output)
{
    const auto hex = output.fromFirstOccurrenceOf ("public key: ", false, false).substring (0, 64);
    PublicKey key {};
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (hex);

    if (bytes.getSize() == key.size())
        std::memcpy (key.data(), bytes.getData(), key.size());

    return key;
}

class UpdateSignTool : public ::testing::Test
{
protected:
    brisko::test::TemporaryFolder temporary { "brisko-update-sign-test" };
    // Refers into temporary, so it must stay declared after it.
    const juce::File& folder = temporary.folder;
    juce::File secret = folder.getChildFile ("signing.key");

    // Ends each test at once if the temporary folder could not be made.
    void SetUp() override       { ASSERT_TRUE (temporary.isValid()); }
};

TEST_F (UpdateSignTool, SignedListsOpenWithTheGeneratedKey)
{
    const auto made = runTool ({ "keygen", secret.getFullPathName() });
    ASSERT_EQ (made.exitCode, 0u) << made.output;

    struct stat info {};
    ASSERT_EQ (::stat (secret.getFullPathName().toRawUTF8(), &info), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for anyone
    // else.
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    const auto key = publicKeyIn (made.output);
    ASSERT_NE (key, PublicKey {}) << made.output;
    EXPECT_EQ (publicKeyIn (runTool ({ "public", secret.getFullPathName() }).output), key);

    // The printed words assemble to the same key, as the plug-in assembles its own.
    auto words = juce::StringArray::fromTokens (made.output.fromFirstOccurrenceOf ("UpdateTrustedKey.h:", false, false), true);
    words.removeEmptyStrings();
    PublicKeyWords parsed {};

    // Each printed word has the form 0x…ull. The "ull" suffix and the leading two characters are
    // dropped, and the rest is read as a 64-bit hex number.
    for (size_t i = 0; i < parsed.size(); ++i)
        parsed[i] = (juce::uint64) words[(int) i].upToFirstOccurrenceOf ("ull", false, false).substring (2).getHexValue64();

    // makePublicKey must rebuild from the words the same bytes as the printed hex key.
    EXPECT_EQ (makePublicKey (parsed), key);

    const auto payloadFile = folder.getChildFile ("payload.json");
    const auto listFile = folder.getChildFile ("manifest.json");
    ASSERT_TRUE (payloadFile.replaceWithText (juce::JSON::toString (validPayload())));

    const auto signedRun = runTool ({ "sign", payloadFile.getFullPathName(), secret.getFullPathName(), listFile.getFullPathName() });
    ASSERT_EQ (signedRun.exitCode, 0u) << signedRun.output;

    // The list the tool wrote must open under the generated key and carry the payload's checksum
    // through unchanged.
    const auto opened = openManifest (listFile.loadFileAsString(), key, false);
    ASSERT_EQ (opened.refusal, Refusal::none) << opened.reason;
    EXPECT_EQ (opened.manifest.releases.at (testProduct).installers.at (testPlatform).sha256, testSha);

    // Another key, including the one the plug-in trusts, does not open it.
    EXPECT_EQ (openManifest (listFile.loadFileAsString(), TestSigner().publicKey, false).refusal, Refusal::badSignature);
}

TEST_F (UpdateSignTool, RefusesToSignAListThePlugInWouldRefuse)
{
    ASSERT_EQ (runTool ({ "keygen", secret.getFullPathName() }).exitCode, 0u);

    auto content = validPayload();
    // Only the installer URL changes, to plain http; everything else stays valid.
    installerOf (content).setProperty ("url", "http://dl.example.com/a.pkg");
    const auto payloadFile = folder.getChildFile ("payload.json");
    const auto listFile = folder.getChildFile ("manifest.json");
    ASSERT_TRUE (payloadFile.replaceWithText (juce::JSON::toString (content)));

    const auto run = runTool ({ "sign", payloadFile.getFullPathName(), secret.getFullPathName(), listFile.getFullPathName() });
    EXPECT_NE (run.exitCode, 0u);
    // The error names the product and platform, so one bad entry can be found in a larger list.
    EXPECT_TRUE (run.output.contains (testProduct + " " + testPlatform + ": the installer is not https on an allowed host")) << run.output;
    // A refused sign leaves no output file behind.
    EXPECT_FALSE (listFile.exists());
}

TEST_F (UpdateSignTool, NeverReplacesAnExistingKey)
{
    ASSERT_EQ (runTool ({ "keygen", secret.getFullPathName() }).exitCode, 0u);
    const auto before = secret.loadFileAsString();

    // A second keygen on the same path must fail and leave the file byte for byte as it was.
    EXPECT_NE (runTool ({ "keygen", secret.getFullPathName() }).exitCode, 0u);
    EXPECT_EQ (secret.loadFileAsString(), before);

    const auto notAKey = folder.getChildFile ("not.key");
    ASSERT_TRUE (notAKey.replaceWithText ("hello"));
    // A file that is not a key makes the public subcommand fail.
    EXPECT_NE (runTool ({ "public", notAKey.getFullPathName() }).exitCode, 0u);
}
} // namespace
