/*
 * Support code for the update checker tests. CheckerProbe writes an UpdateChecker's private fields
 * directly. FakeEditor is the host component the checker's card attaches to, and pumpUntil and
 * pumpFor run the message loop so posted results arrive. CheckFixture owns a loopback LocalServer,
 * a freshly generated signing key, 300000 seeded random installer bytes, and a checker over the
 * fake editor whose launching and page opening are replaced by recorders. A test builds a list
 * with payload, edits it, signs and publishes it, serves the installer, then calls check and
 * download, which both wait on the message loop for the checker to settle.
 */
#pragma once

#include "LocalServer.h"
#include "UpdateTestLists.h"

#include <HwLookAndFeel.h>
#include <UpdateSigningKey.h>

#include <mutex>

namespace brisko::update
{

/** Reaches into a checker to put its card in any state without a server. Tests only. */
struct CheckerProbe
{
    // Only setState redraws the card, so set the release, file, progress or notice first and the
    // state last.
    static void setState (UpdateChecker& c, int state)                 { c.state = state; c.showCard(); }
    static void setRelease (UpdateChecker& c, Release r, Installer i)  { c.release = std::move (r); c.installer = std::move (i); }
    static void setProgress (UpdateChecker& c, juce::int64 bytes, double fraction)
    {
        c.downloaded = bytes;
        c.progress = fraction;
    }
    static void setDownloadedFile (UpdateChecker& c, const juce::File& f) { c.downloadedFile = f.getFullPathName(); }
    static void setNotice (UpdateChecker& c, const juce::String& t, const juce::String& b) { c.title = t; c.body = b; }
};

namespace test
{

/** Stands in for the editor: a window-coloured area with a panel in it. */
struct FakeEditor : juce::Component
{
    explicit FakeEditor (const hw::Theme& t) : theme (t) {}

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme.window);
        g.setColour (theme.menuBar);
        g.fillRect (getLocalBounds().removeFromTop (40));
        g.setColour (theme.panel);
        g.fillRoundedRectangle (getLocalBounds().reduced (24, 60).toFloat(), 6.0f);
    }

    // Held by reference, so the theme must outlive this component. The fixture ensures this by
    // declaring lf before host, since members are destroyed in reverse order.
    const hw::Theme& theme;
};

inline hw::Theme brandTheme()
{
    hw::Theme t;
    hw::loadBrandTypefaces (t);
    return t;
}

/** Runs the message loop until done() holds or timeoutMs passes; returns done(). */
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 15000)
{
    // The deadline is fixed once, and the loop runs the message loop in 5 ms slices, checking done
    // between them.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // done is asked once more, so a condition met in the last slice still counts.
    return done();
}

/** Runs the message loop for ms milliseconds. */
inline void pumpFor (int ms)
{
    pumpUntil ([] { return false; }, ms);
}

/** A loopback update server with a signed list, an installer and a checker over a fake editor. */
class CheckFixture : public ::testing::Test
{
protected:
    CheckFixture()
    {
        EXPECT_TRUE (server.isRunning());
        EXPECT_TRUE (signingKey.generate());

        // A fixed seed gives the same 300000 bytes on every run, each from 0 to 255.
        juce::Random random (1234);
        installerBytes.setSize (300000);

        for (size_t i = 0; i < installerBytes.getSize(); ++i)
            static_cast<juce::uint8*> (installerBytes.getData())[i] = (juce::uint8) random.nextInt (256);

        host.setSize (640, 420);
        // 1.0.2 is below the list's default version 1.1, so an unedited list offers an update.
        makeChecker ("1.0.2");
    }

    ~CheckFixture() override
    {
        checker.reset();
        removeOldDownloads (product);
    }

    Settings loopbackSettings() const
    {
        Settings s;
        s.listUrl = server.url (listPath);
        s.makerSite = "https://maker.example.com";
        // This is the public half of signingKey, so lists signed with sign(list, signingKey)
        // verify and those signed with any other key do not.
        s.publicKey = signingKey.publicKey();
        // Lets the plain-http loopback address through. BadVersionOrAddressNeverReachesTheNetwork
        // shows that without it the list address is refused before any request.
        s.allowLoopback = true;
        return s;
    }

    void makeChecker (const juce::String& version, std::optional<Settings> settings = {})
    {
        // The old checker is destroyed before the new one is built, so two checkers never exist
        // over the host at once.
        checker.reset();
        checker = std::make_unique<UpdateChecker> (product, version, host, &lf, settings.value_or (loopbackSettings()));
        // Records the path instead of opening anything and returns launchError. The tests show
        // that an empty string lets the card reach installerOpen, while any text ends on a notice.
        // The list is guarded by launchLock, which launchedFiles also takes.
        checker->launcher = [this] (const juce::File& file)
        {
            const std::lock_guard<std::mutex> guard (launchLock);
            launched.add (file.getFullPathName());
            return launchError;
        };
        checker->pageOpener = [this] (const juce::URL& url) { pages.add (url.toString (false)); };
    }

    static juce::String sha256Hex (const juce::MemoryBlock& bytes)
    {
        unsigned char digest[crypto_hash_sha256_BYTES];
        crypto_hash_sha256 (digest, static_cast<const unsigned char*> (bytes.getData()), bytes.getSize());
        return juce::String::toHexString (digest, (int) sizeof (digest), 0);
    }

    /** A list naming product at version with one installer for this platform. */
    juce::var payload (const juce::String& version = "1.1") const
    {
        // Each DynamicObject is owned by the var it is wrapped in. The nesting is products, then
        // product name, platforms, platform key, and installer.
        auto* installer = new juce::DynamicObject();
        installer->setProperty ("url", server.url (installerPath));
        installer->setProperty ("sha256", sha256Hex (installerBytes));
        installer->setProperty ("size", (juce::int64) installerBytes.getSize());

        auto* platforms = new juce::DynamicObject();
        platforms->setProperty (juce::Identifier (platformKey()), juce::var (installer));

        auto* release = new juce::DynamicObject();
        release->setProperty ("name", "BK-T2 Velm EQ");
        release->setProperty ("version", version);
        release->setProperty ("notes", "Smoother AIR band.\nFaster loading.");
        release->setProperty ("page", "https://www.example.com/velmeq");
        release->setProperty ("platforms", juce::var (platforms));

        auto* products = new juce::DynamicObject();
        products->setProperty (juce::Identifier (product), juce::var (release));

        auto* list = new juce::DynamicObject();
        list->setProperty ("schema", 1);
        list->setProperty ("issued", "2026-12-01");
        // Only the loopback host is allowed, which is where the installer URL points.
        list->setProperty ("allowed_hosts", juce::Array<juce::var> { "127.0.0.1" });
        list->setProperty ("products", juce::var (products));
        return juce::var (list);
    }

    /** The installer object of this platform inside a payload. */
    static juce::DynamicObject& installerIn (juce::var& list, const juce::String& productKey)
    {
        return *list["products"][juce::Identifier (productKey)]["platforms"][juce::Identifier (platformKey())].getDynamicObject();
    }

    juce::DynamicObject& installerIn (juce::var& list) const     { return installerIn (list, product); }

    /** Signs a payload exactly as the signing tool does. */
    juce::String sign (const juce::var& list, const signing::SigningKey& key) const
    {
        // The signed message is the format string, a newline, then the payload bytes. The envelope
        // carries those same payload bytes with the signature, so any change to this layout makes
        // every published list fail to verify.
        const auto payloadBytes = TestSigner::bytesOf (juce::JSON::toString (list));
        juce::MemoryBlock message;
        message.append (manifestFormat, std::strlen (manifestFormat));
        message.append ("\n", 1);
        message.append (payloadBytes.getData(), payloadBytes.getSize());
        return TestSigner::envelope (payloadBytes, key.sign (message));
    }

    void publish (const juce::var& list)                          { publishText (sign (list, signingKey)); }

    void publishText (const juce::String& text)
    {
        LocalServer::Reply reply;
        reply.body = TestSigner::bytesOf (text);
        server.set (listPath, std::move (reply));
    }

    // A chunk size and pause slow the body so tests can act mid-download. For example, 8192 bytes
    // with 40 ms pauses spreads 300000 bytes over 37 chunks, about 1.5 s of pauses.
    void serveInstaller (juce::MemoryBlock bytes, int chunkBytes = 0, int pauseMs = 0)
    {
        LocalServer::Reply reply;
        reply.body = std::move (bytes);
        reply.chunkBytes = chunkBytes;
        reply.pauseMs = pauseMs;
        server.set (installerPath, std::move (reply));
    }

    /** Runs checkNow and waits for its card to leave "checking". */
    void check()
    {
        checker->checkNow();
        // An ASSERT inside a helper returns only from the helper; the calling test carries on and
        // its own checks fail.
        ASSERT_TRUE (pumpUntil ([this] { return checker->getState() != UpdateChecker::checking; }));
    }

    /** From an offered update, downloads and waits until the download is verified or refused. */
    void download()
    {
        ASSERT_EQ (checker->getState(), UpdateChecker::available);
        checker->primaryClicked();
        ASSERT_TRUE (pumpUntil ([this]
        {
            const auto s = checker->getState();
            return s != UpdateChecker::downloading && s != UpdateChecker::verifying;
        }));
    }

    /** This product's download folders that exist now. */
    juce::Array<juce::File> downloadFolders() const
    {
        // Not recursive: only folders directly in the download area whose names are the product
        // followed by a dash.
        return downloadsRoot().findChildFiles (juce::File::findDirectories, false, product + "-*");
    }

    juce::StringArray launchedFiles()
    {
        const std::lock_guard<std::mutex> guard (launchLock);
        return launched;
    }

    const juce::String listPath = "/updates/manifest.json";
    const juce::String installerPath = "/downloads/installer";
    // A random suffix gives each fixture its own product name, so its download folders never mix
    // with those of a test running in another process.
    const juce::String product = "HwUpdateTest" + juce::String::toHexString (juce::Random().nextInt64());

    // Members are destroyed in reverse order, so checker goes before host, and host before lf,
    // whose theme it references.
    LocalServer server;
    signing::SigningKey signingKey;
    juce::MemoryBlock installerBytes;

    hw::LookAndFeel lf { brandTheme() };
    FakeEditor host { lf.theme };
    std::unique_ptr<UpdateChecker> checker;

    std::mutex launchLock;
    juce::StringArray launched;
    juce::String launchError;
    juce::StringArray pages;
};

} // namespace test
} // namespace brisko::update
