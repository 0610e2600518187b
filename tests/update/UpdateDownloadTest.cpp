/*
 * Tests the download side of the updater: installer names and OS words from a platform key, the
 * running system's version, a failed desktop launch, which manifest addresses are allowed,
 * per-product download folders and their clean-up, file hashes checked against an installer entry,
 * and the pacing of progress reports. The DownloadFolders fixture gives each folder test a fresh
 * temporary root, so those tests create and remove files only inside it. Each test calls free
 * functions of the update namespace and checks only the values they return or the files they
 * leave.
 */
#include "UpdateTestLists.h"

#include <TemporaryFolder.h>

#if JUCE_LINUX
 #include <gnu/libc-version.h>
#endif

using namespace brisko::update;

namespace
{

// Gives each test a temporary root. root is a reference into temporary, so it must stay declared
// after it, because members are initialised in declaration order.
struct DownloadFolders : ::testing::Test
{
    brisko::test::TemporaryFolder temporary { "brisko-update-folders" };
    const juce::File& root = temporary.folder;
};

} // namespace

// The platform key alone picks the extension, the -Setup suffix and the OS word. The exact key is
// checked only on 64-bit x86 Linux builds, where the expected value is known.
TEST (UpdatePlatform, NamesAndWordsFollowThePlatformKey)
{
    const auto v = Version::parse ("1.1");
    EXPECT_EQ (installerFileName ("HwVelmEq", v, "mac-universal"), "HwVelmEq-1.1.pkg");
    EXPECT_EQ (installerFileName ("HwVelmEq", v, "linux-x86_64"), "HwVelmEq-1.1.deb");
    EXPECT_EQ (installerFileName ("HwVelmEq", v, "windows-x64"), "HwVelmEq-1.1-Setup.exe");

    EXPECT_EQ (osWord ("mac-universal"), "macOS");
    EXPECT_EQ (osWord ("linux-x86_64"), "Linux");
    EXPECT_EQ (osWord ("windows-x64"), "Windows");

   #if JUCE_LINUX && defined (__x86_64__)
    EXPECT_EQ (platformKey(), "linux-x86_64");
   #endif
}

// On Linux the reported version must equal the glibc version string, the library the binary links
// against. Other platforms only require the read to succeed.
TEST (UpdatePlatform, SystemVersionIsTheOneOurBinaryDependsOn)
{
    const auto os = thisOsVersion();
    ASSERT_TRUE (os.ok);
   #if JUCE_LINUX
    EXPECT_EQ (os.toString(), juce::String (gnu_get_libc_version()));
   #endif
}

TEST (UpdatePlatform, TheDesktopRefusingAFileIsAnError)
{
    // A path that does not exist: nothing can be opened whatever the desktop has installed.
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("brisko-no-such-installer", ".deb", false);
    // A non-empty result is taken as the error text reported when the file cannot be opened.
    EXPECT_FALSE (launchInstaller (missing).isEmpty());
}

TEST (UpdateAddress, OnlyTheAddressOwnHostOverHttps)
{
    // Each case holds a URL, whether loopback is allowed, and the expected verdict. The host is
    // matched without regard to case, and an explicit 443 counts as the default port. Another
    // port, plain http or user information is refused. An http loopback address passes only when
    // loopback is allowed, and allowing loopback does not open plain http to other hosts.
    struct Case { const char* url; bool loopback; bool allowed; };
    const Case cases[] {
        { "https://downloads.brisko.audio/updates/manifest.json", false, true },
        { "https://Downloads.Brisko.Audio/updates/manifest.json", false, true },
        { "https://downloads.brisko.audio:443/updates/manifest.json", false, true },
        { "https://downloads.brisko.audio:8443/updates/manifest.json", false, false },
        { "http://downloads.brisko.audio/updates/manifest.json", false, false },
        { "https://user@downloads.brisko.audio/updates/manifest.json", false, false },
        { "http://127.0.0.1:8080/updates/manifest.json", false, false },
        { "http://127.0.0.1:8080/updates/manifest.json", true, true },
        { "http://example.com/updates/manifest.json", true, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateChecker::urlAllowedForManifest (c.url, c.loopback), c.allowed) << c.url << " " << c.loopback;

    // The production settings must pass the same check with loopback off, and must carry the
    // trusted key.
    const auto production = Settings::production();
    EXPECT_TRUE (UpdateChecker::urlAllowedForManifest (production.listUrl, production.allowLoopback));
    EXPECT_TRUE (production.listUrl.endsWith ("/updates/manifest.json"));
    EXPECT_TRUE (production.makerSite.startsWith ("https://"));
    EXPECT_FALSE (production.allowLoopback);
    EXPECT_EQ (production.publicKey, trustedPublicKey());
}

// Two calls with the same product and root must give distinct existing folders directly under
// root. Each is named with the product key, a dash and then 16 lowercase hex characters.
TEST_F (DownloadFolders, EachDownloadGetsAFreshFolder)
{
    const auto a = makeDownloadFolder ("HwVelmEq", root);
    const auto b = makeDownloadFolder ("HwVelmEq", root);

    ASSERT_TRUE (a.isDirectory());
    ASSERT_TRUE (b.isDirectory());
    EXPECT_NE (a, b);
    EXPECT_EQ (a.getParentDirectory(), root);

    const auto suffix = a.getFileName().fromFirstOccurrenceOf ("HwVelmEq-", false, false);
    EXPECT_EQ (suffix.length(), 16);
    EXPECT_TRUE (suffix.containsOnly ("0123456789abcdef")) << suffix;

    // A root that cannot be made (its parent is a file) gives no folder.
    const auto blocked = root.getChildFile ("plain-file");
    // With a plain file in the way, any child path under it cannot be created as a folder.
    ASSERT_TRUE (blocked.replaceWithText ("x"));
    // Failure shows up as a returned File that does not exist.
    EXPECT_FALSE (makeDownloadFolder ("HwVelmEq", blocked.getChildFile ("Brisko Updates")).exists());
}

// Only this product's download folders go. A folder for a longer product key and a file that
// shares the name prefix are kept, and a link whose name matches must not lead to deleting what it
// points to.
TEST_F (DownloadFolders, CleanUpRemovesOnlyThisProductsFolders)
{
    const auto old1 = makeDownloadFolder ("HwVelmEq", root);
    const auto old2 = makeDownloadFolder ("HwVelmEq", root);
    ASSERT_TRUE (old1.getChildFile ("HwVelmEq-1.0.deb").replaceWithText ("old"));

    const auto other = makeDownloadFolder ("HwOther", root);
    const auto similar = makeDownloadFolder ("HwVelmEqPro", root);
    const auto note = root.getChildFile ("HwVelmEq-notes.txt");
    ASSERT_TRUE (note.replaceWithText ("keep"));

    // A link that matches the pattern must not lead the clean-up into another folder.
    const auto outside = root.getChildFile ("outside");
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (outside.getChildFile ("precious").replaceWithText ("keep"));
    // Creates root/HwVelmEq-link pointing at outside, and does not overwrite an existing entry.
    ASSERT_TRUE (outside.createSymbolicLink (root.getChildFile ("HwVelmEq-link"), false));

    removeOldDownloads ("HwVelmEq", root);

    // old1 still held an installer file, so the removal has to take a folder with its contents.
    EXPECT_FALSE (old1.exists());
    EXPECT_FALSE (old2.exists());
    EXPECT_TRUE (other.isDirectory());
    EXPECT_TRUE (similar.isDirectory());
    EXPECT_TRUE (note.existsAsFile());
    EXPECT_TRUE (outside.getChildFile ("precious").existsAsFile());

    removeOldDownloads ("HwVelmEq", root.getChildFile ("missing"));   // no root: nothing to do
}

// sha256Of gives the lowercase hex digest of a file's bytes and an empty string for a missing path
// or a directory. matchesInstaller needs both the size and the digest to agree, and compares
// digests without regard to case.
TEST_F (DownloadFolders, HashesAndMatches)
{
    ASSERT_TRUE (root.createDirectory());
    const auto file = root.getChildFile ("abc");
    ASSERT_TRUE (file.replaceWithText ("abc"));

    // The expected digest of the three-byte content written above.
    const juce::String abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ (sha256Of (file), abc);
    EXPECT_EQ (sha256Of (root.getChildFile ("missing")), juce::String());
    EXPECT_EQ (sha256Of (root), juce::String()) << "a folder is not a file";

    Installer installer;
    installer.size = 3;
    installer.sha256 = abc;
    EXPECT_TRUE (matchesInstaller (file, installer));

    installer.sha256 = abc.toUpperCase();
    EXPECT_TRUE (matchesInstaller (file, installer));

    installer.sha256 = abc;
    installer.size = 4;
    EXPECT_FALSE (matchesInstaller (file, installer));

    installer.size = 3;
    // testSha is a well-formed digest that differs from this file's, so only the hash check can
    // fail here.
    installer.sha256 = test::testSha;
    EXPECT_FALSE (matchesInstaller (file, installer));
}

TEST (UpdateProgress, FirstThenPacedThenAlwaysTheLast)
{
    // With an interval of 80 ms the first report goes at 1000. Reports at 1050 and 1079 are under
    // 80 ms later and are held back. 1080 is exactly 80 ms on, so it goes. 1100 is only 20 ms
    // after that and is held back. 1000 of 1000 bytes goes at 1101 because it is the total.
    ProgressPacer pacer (80.0);
    struct Step { juce::int64 bytes; double ms; bool due; };
    const Step steps[] {
        { 100, 1000.0, true },      // the first report always goes
        { 200, 1050.0, false },
        { 300, 1079.0, false },
        { 400, 1080.0, true },
        { 500, 1100.0, false },
        { 1000, 1101.0, true },     // the final count, however soon
    };

    for (const auto& s : steps)
        EXPECT_EQ (pacer.due (s.bytes, 1000, s.ms), s.due) << s.bytes;

    // A tiny download posts its first and only report, which is also 100 %.
    ProgressPacer single;
    // With the default interval, 10 of 10 bytes is both the first report and the total, so it is
    // due.
    EXPECT_TRUE (single.due (10, 10, 5.0));
}
