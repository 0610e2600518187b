/*
 * Exercises UpdateChecker end to end over the fixture's loopback server. It covers how each list
 * verdict becomes a card, how bad answers and bad downloads end on notices with reasons, that
 * refused versions and addresses send no request, and that an installer is verified after download
 * and again before opening. Further tests cancel mid-download, close the editor mid-check, hang
 * the server, and replace a worker, checking that no late result changes the card. Most tests
 * publish a signed list, call check and download, then read the state, title and body.
 */
#include "UpdateCheckFixture.h"

#include <TemporaryFolder.h>

using namespace brisko::update;
using namespace brisko::update::test;

namespace
{
using Check = CheckFixture;

juce::String installerName (const juce::String& product)
{
    // The file name the checker is expected to give the version 1.1 installer on this platform.
    return installerFileName (product, Version::parse ("1.1"), platformKey());
}

} // namespace

//==============================================================================
TEST_F (Check, VerdictsBecomeCards)
{
    const auto os = osWord (platformKey());

    struct Case
    {
        const char* name;
        std::function<void (juce::var&)> edit;
        int state;
        juce::String title, body;
    };

    // Each case edits a fresh payload before it is signed. An equal version gives upToDate, and so
    // does an empty product table. Moving the installer to another platform key, or asking for
    // minimum OS version 999, keeps the update known but ends on a notice.
    const std::vector<Case> cases {
        { "newer with an installer", [] (juce::var&) {}, UpdateChecker::available, {}, {} },
        { "same version", [this] (juce::var& l) { l["products"][juce::Identifier (product)].getDynamicObject()->setProperty ("version", "1.0.2"); },
          UpdateChecker::upToDate, {}, {} },
        { "not listed", [] (juce::var& l) { l.getDynamicObject()->setProperty ("products", new juce::DynamicObject()); },
          UpdateChecker::upToDate, {}, {} },
        { "no installer here",
          [this] (juce::var& l)
          {
              auto& platforms = *l["products"][juce::Identifier (product)]["platforms"].getDynamicObject();
              platforms.setProperty ("other-platform", platforms.getProperty (juce::Identifier (platformKey())));
              platforms.removeProperty (juce::Identifier (platformKey()));
          },
          UpdateChecker::notice, "Version 1.1 is available",
          "There is no installer for " + os + " in this update yet. Please get it from the download page." },
        { "needs a newer system", [this] (juce::var& l) { installerIn (l).setProperty ("min_os", "999"); },
          UpdateChecker::notice, "Version 1.1 needs a newer " + os,
          "It needs " + os + " 999 or later, and this computer has " + thisOsVersion().toString() + ". The version you have keeps working." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto list = payload();
        c.edit (list);
        publish (list);
        check();

        EXPECT_EQ (checker->getState(), c.state);
        EXPECT_EQ (checker->getTitle(), c.title);
        EXPECT_EQ (checker->getBody(), c.body);
        // Every verdict, up to date included, shows the card inside the host.
        ASSERT_NE (checker->getOverlay(), nullptr);
        EXPECT_TRUE (checker->getOverlay()->isVisible());
        EXPECT_EQ (checker->getOverlay()->getParentComponent(), &host);
        // Closing the card lets the next case start a new check on the same checker.
        checker->close();
    }
}

TEST_F (Check, UnusableAnswersEndOnANoticeWithTheReason)
{
    // A valid list one hop away: following the redirect would offer an update.
    publishText ({});
    LocalServer::Reply valid;
    valid.body = TestSigner::bytesOf (sign (payload(), signingKey));
    // The 301 reply below points here. The expected notice shows the redirect is reported rather
    // than followed.
    server.set ("/elsewhere.json", valid);

    signing::SigningKey otherKey;
    ASSERT_TRUE (otherKey.generate());

    // The tampered envelope keeps the original signature but swaps in the payload of a 9.9 list,
    // so only the signature check can catch it.
    auto tampered = sign (payload(), signingKey);
    {
        auto envelope = juce::JSON::parse (tampered);
        const auto edited = TestSigner::bytesOf (juce::JSON::toString (payload ("9.9")));
        envelope.getDynamicObject()->setProperty ("payload", juce::Base64::toBase64 (edited.getData(), edited.getSize()));
        tampered = juce::JSON::toString (envelope);
    }

    struct Case
    {
        const char* name;
        LocalServer::Reply reply;
        juce::String reason;
    };

    auto replyOf = [] (int status, juce::String text, juce::String headers = {})
    {
        LocalServer::Reply r;
        r.status = status;
        r.body = TestSigner::bytesOf (text);
        r.headers = headers;
        return r;
    };

    const auto noAnswer = "No answer from the update server (";
    const auto unverified = "The update information could not be verified (";

    // The oversized body is 1048577 spaces, one byte past 1 MiB (1048576).
    const std::vector<Case> cases {
        { "redirect", replyOf (301, "moved", "Location: " + server.url ("/elsewhere.json") + "\r\n"),
          noAnswer + juce::String ("the update server answered 301). Check your internet connection and try again, "
                                   "or get the latest version from the download page.") },
        { "server error", replyOf (500, "oops"), noAnswer + juce::String ("the update server answered 500)") },
        { "over 1 MiB", replyOf (200, juce::String::repeatedString (" ", 1048577)), noAnswer + juce::String ("the reply was too large)") },
        { "edited after signing", replyOf (200, tampered),
          unverified + juce::String ("the update list's signature does not verify), so nothing was downloaded. "
                                     "Please get the latest version from the download page.") },
        { "signed by another key", replyOf (200, sign (payload(), otherKey)), unverified + juce::String ("the update list's signature does not verify)") },
        { "not a list", replyOf (200, "<html></html>"), unverified + juce::String ("not a Brisko update manifest)") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        server.set (listPath, c.reply);
        check();

        EXPECT_EQ (checker->getState(), UpdateChecker::notice);
        EXPECT_EQ (checker->getTitle(), "Couldn't check for updates");
        // Only some cases spell out the full wording; the rest give its start, hence startsWith.
        EXPECT_TRUE (checker->getBody().startsWith (c.reason)) << checker->getBody();
        checker->close();
    }
}

TEST_F (Check, BadVersionOrAddressNeverReachesTheNetwork)
{
    publish (payload());

    // The pre-release suffix is not accepted as a version number. The notice appears at once
    // without pumping, and no worker starts.
    makeChecker ("1.0.2-beta");
    checker->checkNow();
    EXPECT_EQ (checker->getState(), UpdateChecker::notice);
    EXPECT_EQ (checker->getBody(), "This build's version (1.0.2-beta) is not a version number.");
    EXPECT_FALSE (checker->isJobRunning());

    // Plain HTTP without the loopback allowance, as in production.
    auto settings = loopbackSettings();
    settings.allowLoopback = false;
    makeChecker ("1.0.2", settings);
    // Here the check runs, and the refusal comes from the non-https address.
    check();
    EXPECT_EQ (checker->getState(), UpdateChecker::notice);
    EXPECT_TRUE (checker->getBody().contains ("(the update address is not https)"));

    // Neither refusal made a single request.
    EXPECT_EQ (server.requests(), 0);
}

TEST_F (Check, DownloadVerifyAndOpenTheInstaller)
{
    publish (payload());
    // 16384-byte chunks with 5 ms pauses send the body in 19 pieces, the last of 5088 bytes.
    serveInstaller (installerBytes, 16384, 5);
    check();
    download();

    ASSERT_EQ (checker->getState(), UpdateChecker::readyToInstall);
    const juce::File file (checker->getDownloadedFile());
    EXPECT_EQ (file.getFileName(), installerName (product));
    EXPECT_TRUE (file.getParentDirectory().getFileName().startsWith (product + "-"));
    // The installer sits in a folder named after the product plus a dash, directly in the download
    // area.
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(), downloadsRoot());

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, installerBytes);
    EXPECT_EQ (checker->getDownloaded(), (juce::int64) installerBytes.getSize());
    EXPECT_EQ (checker->getProgress(), 1.0);
    EXPECT_TRUE (launchedFiles().isEmpty()) << "nothing opens before the user asks";

    // A second click on the ready card verifies the file again, passing through verifying, and
    // then calls the launcher.
    checker->primaryClicked();
    ASSERT_TRUE (pumpUntil ([this] { return checker->getState() != UpdateChecker::verifying; }));
    EXPECT_EQ (checker->getState(), UpdateChecker::installerOpen);
    EXPECT_EQ (launchedFiles(), juce::StringArray { file.getFullPathName() });

    // The next download of the product replaces the earlier one.
    check();
    // A second check and download on the same checker. The first folder is gone and exactly one
    // remains.
    download();
    ASSERT_EQ (checker->getState(), UpdateChecker::readyToInstall);
    EXPECT_FALSE (file.getParentDirectory().exists());
    EXPECT_EQ (downloadFolders().size(), 1);
}

TEST_F (Check, DownloadsThatDoNotMatchTheListAreDeleted)
{
    auto flipped = installerBytes;
    // Flipping the low bit of byte 1000 keeps the size at 300000, so only the hash can tell.
    static_cast<char*> (flipped.getData())[1000] ^= 1;

    auto longer = installerBytes;
    longer.append ("x", 1);

    // 299999 bytes, so the stop message must quote "299999 of 300000".
    juce::MemoryBlock shorter (installerBytes.getData(), installerBytes.getSize() - 1);
    const auto size = juce::String ((juce::int64) installerBytes.getSize());

    struct Case
    {
        const char* name;
        juce::MemoryBlock served;
        int status;
        juce::String title, reason;
    };

    // In every case the folder is deleted and no file is kept. The 404 body is the full installer,
    // so the status alone must refuse it.
    const std::vector<Case> cases {
        { "one byte more", longer, 200, "The download didn't finish", "(the download is larger than the update list says)" },
        { "one byte less", shorter, 200, "The download didn't finish",
          "(the download stopped part way (" + juce::String (shorter.getSize()) + " of " + size + " bytes))" },
        { "not found", installerBytes, 404, "The download didn't finish", "(the update server answered 404)" },
        { "other bytes", flipped, 200, "The download could not be verified", "so it was deleted and not opened" },
    };

    publish (payload());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LocalServer::Reply reply;
        reply.status = c.status;
        reply.body = c.served;
        server.set (installerPath, reply);

        check();
        download();
        EXPECT_EQ (checker->getState(), UpdateChecker::notice);
        EXPECT_EQ (checker->getTitle(), c.title);
        EXPECT_TRUE (checker->getBody().contains (c.reason)) << checker->getBody();
        EXPECT_TRUE (downloadFolders().isEmpty());
        EXPECT_TRUE (checker->getDownloadedFile().isEmpty());
        checker->close();
    }

    EXPECT_TRUE (launchedFiles().isEmpty());
}

TEST_F (Check, AnInstallerChangedOnDiskIsNotOpened)
{
    publish (payload());
    serveInstaller (installerBytes);
    check();
    download();
    ASSERT_EQ (checker->getState(), UpdateChecker::readyToInstall);

    const juce::File file (checker->getDownloadedFile());
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        // The stream opens at the end of the file; moving back to offset 10 overwrites one byte in
        // place, keeping the size, as the next line checks.
        out.setPosition (10);
        out.writeByte ('!');
    }
    ASSERT_EQ (file.getSize(), (juce::int64) installerBytes.getSize());

    checker->primaryClicked();
    ASSERT_TRUE (pumpUntil ([this] { return checker->getState() != UpdateChecker::verifying; }));
    EXPECT_EQ (checker->getState(), UpdateChecker::notice);
    EXPECT_EQ (checker->getTitle(), "The download could not be verified");
    // The whole download folder goes, not just the file.
    EXPECT_FALSE (file.getParentDirectory().exists());
    EXPECT_TRUE (checker->getDownloadedFile().isEmpty());
    EXPECT_TRUE (launchedFiles().isEmpty());
}

TEST_F (Check, AnInstallerTheSystemWillNotOpenStaysWhereItIs)
{
    publish (payload());
    serveInstaller (installerBytes);
    check();
    download();
    const juce::File file (checker->getDownloadedFile());

    // A non-empty launcher result is read as a failure, and its text leads the notice.
    launchError = "The desktop would not open the installer";
    checker->primaryClicked();
    ASSERT_TRUE (pumpUntil ([this] { return checker->getState() != UpdateChecker::verifying; }));
    EXPECT_EQ (checker->getState(), UpdateChecker::notice);
    EXPECT_EQ (checker->getTitle(), "The installer didn't open");
    EXPECT_EQ (checker->getBody(), "The desktop would not open the installer. It is saved at " + file.getFullPathName()
                                       + " -- you can open it from there, or get it from the download page.");
    // The installer stays so the user can open it by hand, as the notice says.
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (Check, AnInstallerOffAllowedHostsIsRefused)
{
    // The verdict is built by hand and passed to checked, skipping the network, with an installer
    // on a host other than the loopback one.
    Verdict verdict;
    verdict.kind = Verdict::available;
    verdict.release.name = "BK-T2 Velm EQ";
    verdict.release.version = { 1, 1 };
    verdict.installer.url = "https://elsewhere.example.com/x.deb";
    verdict.installer.size = 10;
    verdict.installer.sha256 = testSha;
    checker->checked (verdict, platformKey(), std::nullopt);
    ASSERT_EQ (checker->getState(), UpdateChecker::available);

    download();
    EXPECT_EQ (checker->getTitle(), "Download refused");
    EXPECT_EQ (checker->getBody(), "The installer's address is not one we trust.");
    // The refusal comes before any request reaches the server.
    EXPECT_EQ (server.requests(), 0);
}

TEST_F (Check, CancelInTheMiddleOfADownloadLeavesNothing)
{
    publish (payload());
    // 8192-byte chunks with 40 ms pauses give 37 chunks and about 1.5 s of pauses, long enough to
    // cancel part way.
    serveInstaller (installerBytes, 8192, 40);
    check();
    checker->primaryClicked();
    // Waiting for the first bytes makes the cancel land mid-download, with the download folder
    // already made.
    ASSERT_TRUE (pumpUntil ([this] { return checker->getDownloaded() > 0; }));
    ASSERT_EQ (checker->getState(), UpdateChecker::downloading);
    ASSERT_EQ (downloadFolders().size(), 1);

    checker->getOverlay()->secondary.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return checker->getState() == UpdateChecker::hidden; }));
    EXPECT_FALSE (checker->isJobRunning());
    EXPECT_FALSE (checker->getOverlay()->isVisible());
    EXPECT_TRUE (downloadFolders().isEmpty());

    // Any result posted by the stopped worker would arrive during this pump, and none may bring
    // the card back.
    pumpFor (300);
    EXPECT_EQ (checker->getState(), UpdateChecker::hidden) << "no late card";
}

TEST_F (Check, ASilentServerFreezesNothingAndCancels)
{
    LocalServer::Reply silent;
    // The server reads the request, then holds the connection silent until it stops.
    silent.hang = true;
    server.set (listPath, silent);

    checker->checkNow();
    EXPECT_EQ (checker->getState(), UpdateChecker::checking);
    ASSERT_TRUE (pumpUntil ([this] { return server.requests() == 1; }));

    // The message thread keeps running while the worker waits.
    int ticks = 0;
    // This runs only if the message loop is free, which it stays while the worker waits.
    juce::MessageManager::callAsync ([&ticks] { ++ticks; });
    pumpFor (200);
    EXPECT_EQ (ticks, 1);

    const auto start = juce::Time::getMillisecondCounter();
    juce::KeyPress escape (juce::KeyPress::escapeKey);
    // Escape on the card cancels. The time taken is measured to show the cancel does not wait out
    // the silent request.
    checker->getOverlay()->keyPressed (escape);
    const auto took = juce::Time::getMillisecondCounter() - start;

    EXPECT_LT (took, 8000u);
    EXPECT_EQ (checker->getState(), UpdateChecker::hidden);
    EXPECT_FALSE (checker->isJobRunning());
}

TEST_F (Check, ClosingTheEditorDuringACheckShowsNothingLater)
{
    LocalServer::Reply slow;
    slow.body = TestSigner::bytesOf (sign (payload(), signingKey));
    // 64-byte chunks with 20 ms pauses keep the list download going while the checker is
    // destroyed.
    slow.chunkBytes = 64;
    slow.pauseMs = 20;
    server.set (listPath, slow);

    checker->checkNow();
    ASSERT_TRUE (pumpUntil ([this] { return server.requests() == 1; }));
    // Destroying the checker mid-check removes its card, and nothing is added later when the
    // worker would have finished.
    checker.reset();

    EXPECT_EQ (host.getNumChildComponents(), 0);
    pumpFor (300);
    EXPECT_EQ (host.getNumChildComponents(), 0);
}

TEST_F (Check, CheckingAgainDuringADownloadOnlyBringsTheCardBack)
{
    publish (payload());
    serveInstaller (installerBytes, 8192, 40);
    check();
    checker->primaryClicked();
    ASSERT_TRUE (pumpUntil ([this] { return checker->getDownloaded() > 0; }));

    // The card is hidden first so the next steps can show checkNow brings it back.
    checker->getOverlay()->setVisible (false);
    const auto requests = server.requests();
    checker->checkNow();
    EXPECT_EQ (checker->getState(), UpdateChecker::downloading);
    EXPECT_TRUE (checker->getOverlay()->isVisible());
    // No new request was made: the running download is kept and no check starts.
    EXPECT_EQ (server.requests(), requests);

    // The earlier download still finishes; the longer timeout covers its 37 paced chunks.
    ASSERT_TRUE (pumpUntil ([this] { return checker->getState() == UpdateChecker::readyToInstall; }, 30000));
}

TEST_F (Check, ARefusedFileOutsideTheDownloadAreaKeepsItsFolder)
{
    // A file outside the download area, handed to the checker directly through the probe.
    const brisko::test::TemporaryFolder folder { "brisko-not-a-download" };
    ASSERT_TRUE (folder.isValid());
    const auto file = folder.getChildFile ("installer.deb");
    ASSERT_TRUE (file.replaceWithText ("not the signed bytes"));

    Installer installer;
    installer.size = 10;
    installer.sha256 = testSha;
    // The release and file are set before the state, because setState shows the card.
    CheckerProbe::setRelease (*checker, {}, installer);
    CheckerProbe::setDownloadedFile (*checker, file);
    CheckerProbe::setState (*checker, UpdateChecker::readyToInstall);

    checker->primaryClicked();
    ASSERT_TRUE (pumpUntil ([this] { return checker->getState() != UpdateChecker::verifying; }));
    EXPECT_EQ (checker->getTitle(), "The download could not be verified");
    // Unlike a refused download, this file and its folder stay, since they lie outside the
    // download area.
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (launchedFiles().isEmpty());
}

TEST_F (Check, ResultsOfAReplacedWorkerAreDropped)
{
    std::atomic<int> firstPosted { 0 };
    juce::StringArray ran;

    // The first job posts its result to the message thread and raises a flag. The main thread does
    // not pump, so that result stays queued.
    checker->startJob ([&] (UpdateChecker::Job& job)
    {
        EXPECT_EQ (job.getThreadName(), "Brisko updater");
        UpdateChecker::post (job, [&] (UpdateChecker&) { ran.add ("first"); });
        firstPosted = 1;
    });

    // Spinning without pumping keeps the first result from running yet.
    while (firstPosted == 0)
        juce::Thread::sleep (1);

    // The first result is queued but not yet run when the second worker replaces the first.
    checker->startJob ([&] (UpdateChecker::Job& job) { UpdateChecker::post (job, [&] (UpdateChecker&) { ran.add ("second"); }); });
    pumpFor (200);
    // Only the second job's result ran: a result from a replaced job is dropped when it arrives.
    EXPECT_EQ (ran, juce::StringArray { "second" });
}
