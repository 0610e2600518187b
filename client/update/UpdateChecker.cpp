/*
 * Drives the update card through its states: each user action sets the state, shows the card and
 * usually starts a Job whose lambda holds copies of all it needs. The worker reports back only
 * through post, which runs its closure on the message thread only while the checker exists and
 * jobCount still equals the job's generation. startJob and stopJob both raise jobCount, so results
 * of a stopped or replaced worker are dropped. The usual path runs checkNow, checked,
 * startDownload and openInstaller, with a notice on any failure.
 */
#include "UpdateChecker.h"
#include "UpdateDownload.h"
#include "UpdateOverlay.h"
#include "UpdateUrl.h"

namespace brisko::update
{

namespace
{
    // The largest update list that is read, 1 MiB, handed to the connection's get.
    constexpr size_t maximumListBytes = 1048576;
    // The pacing interval for progress posts; ProgressPacer decides which byte counts are due.
    constexpr double progressIntervalMs = 80.0;

    const juce::String couldNotCheck = "Couldn't check for updates";

    /** The installer of a download folder, verified again and deleted with its folder when it
        no longer matches.
    */
    bool keepIfVerified (const juce::File& file, const Installer& installer)
    {
        if (matchesInstaller (file, installer))
            return true;

        // Only a folder of our own download area is ever deleted, whatever path was handed in.
        const auto folder = file.getParentDirectory();

        if (folder.isAChildOf (downloadsRoot()) && ! folder.isSymbolicLink())
            folder.deleteRecursively (false);

        return false;
    }
}

//==============================================================================
UpdateChecker::Job::Job (Work w, int g, juce::WeakReference<UpdateChecker> o)
    : juce::Thread ("Brisko updater"), work (std::move (w)), generation (g), owner (std::move (o))
{
}

UpdateChecker::Job::~Job()
{
    // Told to stop before the connection is cancelled, the worker never takes a cancelled read
    // for a finished one; cancelling ends a blocking connect or read, so the wait is short.
    signalThreadShouldExit();
    connection.cancel();
    // -1 waits with no time limit, so the Job and its connection outlive any work still running.
    stopThread (-1);
}

void UpdateChecker::Job::run()
{
    // The work gets the Job itself, for its connection and threadShouldExit.
    work (*this);
}

//==============================================================================
UpdateChecker::UpdateChecker (const juce::String& key, const juce::String& version,
                              juce::Component& hostComponent, juce::LookAndFeel* lf, Settings s)
    : productKey (key), versionText (version), host (hostComponent), lookAndFeel (lf), settings (std::move (s))
{
    // Listening keeps the card sized to the host through componentMovedOrResized.
    host.addComponentListener (this);
}

UpdateChecker::~UpdateChecker()
{
    // Stopping the worker raises jobCount, and once the checker is gone the weak reference in post
    // drops anything still queued.
    stopJob();
    host.removeComponentListener (this);

    // The card leaves the host before it is destroyed.
    if (overlay != nullptr)
        host.removeChildComponent (overlay.get());

    overlay.reset();
}

void UpdateChecker::componentMovedOrResized (juce::Component&, bool, bool)
{
    if (overlay != nullptr)
        overlay->setBounds (host.getLocalBounds());
}

//==============================================================================
void UpdateChecker::startJob (Work work)
{
    // Example: jobCount 0 becomes 1 and the new Job gets generation 1; a later stopJob raises it
    // to 2, so that Job's queued posts no longer match.
    stopJob();
    ++jobCount;
    job = std::make_unique<Job> (std::move (work), jobCount, juce::WeakReference<UpdateChecker> (this));
    job->startThread();
}

void UpdateChecker::stopJob()
{
    if (job == nullptr)
        return;

    // The reset blocks in the Job's destructor until its thread has ended, so the count is raised
    // after the last post is queued.
    job.reset();
    ++jobCount;
}

void UpdateChecker::post (Job& from, std::function<void (UpdateChecker&)> f)
{
    // Owner and generation are copied out of the Job, which may be destroyed before the message
    // runs.
    juce::MessageManager::callAsync ([owner = from.owner, generation = from.generation, f = std::move (f)]
    {
        if (auto* checker = owner.get())
            if (checker->jobCount == generation)
                f (*checker);
    });
}

bool UpdateChecker::urlAllowedForManifest (const juce::String& url, bool allowLoopback)
{
    return urlAllowed (url, juce::StringArray { hostOf (url) }, allowLoopback);
}

//==============================================================================
void UpdateChecker::showCard()
{
    // The overlay is made on the first call, even in state hidden, and kept afterwards.
    if (overlay == nullptr)
    {
        overlay = std::make_unique<Overlay> (*this);
        overlay->setLookAndFeel (lookAndFeel);
    }

    // In state hidden the overlay stays in the host, only invisible.
    if (state == hidden)
    {
        overlay->setVisible (false);
        return;
    }

    // It is added once; later calls only resize and refill it.
    if (overlay->getParentComponent() != &host)
        host.addChildComponent (overlay.get());

    overlay->setBounds (host.getLocalBounds());
    overlay->setVisible (true);
    overlay->toFront (false);
    overlay->configure();
}

void UpdateChecker::close()
{
    state = hidden;
    showCard();
}

void UpdateChecker::showNotice (const juce::String& newTitle, const juce::String& newBody)
{
    title = newTitle;
    body = newBody;
    state = notice;
    showCard();
}

//==============================================================================
void UpdateChecker::checkNow()
{
    // A running worker is left alone: starting a check would stop it through startJob.
    if (state == checking || state == downloading || state == verifying)
    {
        showCard();
        return;
    }

    // An unparseable own version ends the check here, before anything is fetched.
    const auto current = Version::parse (versionText);

    if (! current.ok)
    {
        showNotice (couldNotCheck, "This build's version (" + versionText + ") is not a version number.");
        return;
    }

    // Results of an earlier check are cleared so a stale installer or host list is never used.
    release = {};
    installer = {};
    allowedHosts.clear();
    downloadedFile.clear();
    state = checking;
    showCard();

    // The lambda holds copies only; the worker reads no member of the checker and reaches it only
    // through post.
    startJob ([address = settings.listUrl, key = settings.publicKey, loopback = settings.allowLoopback,
               product = productKey, current, platform = platformKey(), os = thisOsVersion()] (Job& worker)
    {
        // The system version is passed on only when it parsed.
        const auto thisOs = os.ok ? std::optional<Version> (os) : std::nullopt;

        // Nothing is fetched from an address that is not the maker's own HTTPS host.
        if (! urlAllowedForManifest (address, loopback))
        {
            post (worker, [] (UpdateChecker& c)
            {
                c.showNotice (couldNotCheck, "No answer from the update server (the update address is not https). "
                                             "Check your internet connection and try again, or get the latest version from the download page.");
            });
            return;
        }

        const auto got = worker.connection.get (juce::URL (address), maximumListBytes);

        // A cancelled or stopped worker posts nothing, since its results would be dropped anyway.
        if (worker.connection.isCancelled() || worker.threadShouldExit())
            return;

        if (got.error.isNotEmpty())
        {
            post (worker, [error = got.error] (UpdateChecker& c)
            {
                c.showNotice (couldNotCheck, "No answer from the update server (" + error + "). Check your internet connection "
                                             "and try again, or get the latest version from the download page.");
            });
            return;
        }

        const auto text = juce::String::fromUTF8 (static_cast<const char*> (got.body.getData()), (int) got.body.getSize());
        auto opened = openManifest (text, key, loopback);

        if (opened.refusal != Refusal::none)
        {
            post (worker, [reason = opened.reason] (UpdateChecker& c)
            {
                c.showNotice (couldNotCheck, "The update information could not be verified (" + reason + "), so nothing was "
                                             "downloaded. Please get the latest version from the download page.");
            });
            return;
        }

        const auto verdict = evaluate (opened.manifest, product, current, platform, thisOs);
        // The list's allowed hosts reach the checker here, for startDownload to test the installer
        // address against.
        post (worker, [verdict, hosts = opened.manifest.allowedHosts, platform, thisOs] (UpdateChecker& c)
        {
            c.allowedHosts = hosts;
            c.checked (verdict, platform, thisOs);
        });
    });
}

void UpdateChecker::checked (const Verdict& verdict, const juce::String& platform, const std::optional<Version>& thisOs)
{
    release = verdict.release;
    installer = verdict.installer;

    // The release's version text, used in the titles below.
    const auto x = Version::fromParts (release.version).toString();
    const auto os = osWord (platform);

    switch (verdict.kind)
    {
        case Verdict::available:
            state = available;
            break;

        case Verdict::noInstaller:
            title = "Version " + x + " is available";
            body = "There is no installer for " + os + " in this update yet. Please get it from the download page.";
            state = notice;
            break;

        case Verdict::needsNewerOs:
            title = "Version " + x + " needs a newer " + os;
            // The clause naming this computer's version is added only when that version is known
            // and parsed.
            body = "It needs " + os + " " + installer.minOs + " or later"
                 + (thisOs.has_value() && thisOs->ok ? ", and this computer has " + thisOs->toString() : juce::String())
                 + ". The version you have keeps working.";
            state = notice;
            break;

        // Any other verdict, such as a product that is not listed, shows as up to date.
        default:
            state = upToDate;
            break;
    }

    showCard();
}

//==============================================================================
void UpdateChecker::startDownload()
{
    // Tested here on the message thread, since the worker cannot read allowedHosts.
    const auto allowed = urlAllowed (installer.url, allowedHosts, settings.allowLoopback);
    // Progress of an earlier download is cleared before the card shows.
    downloadedFile.clear();
    downloaded = 0;
    progress = 0.0;
    state = downloading;
    showCard();

    startJob ([allowed, wanted = installer, product = productKey, version = Version::fromParts (release.version),
               platform = platformKey()] (Job& worker)
    {
        if (! allowed)
        {
            post (worker, [] (UpdateChecker& c) { c.showNotice ("Download refused", "The installer's address is not one we trust."); });
            return;
        }

        // Earlier downloads of the product are removed before a fresh folder is made.
        removeOldDownloads (product);
        const auto folder = makeDownloadFolder (product);

        if (! folder.isDirectory())
        {
            post (worker, [] (UpdateChecker& c)
            {
                c.showNotice ("The download didn't finish", "The update could not be downloaded (could not make a folder for it in "
                              + downloadsRoot().getFullPathName() + "). Nothing was installed. Try again, or get the installer from the download page.");
            });
            return;
        }

        const auto file = folder.getChildFile (installerFileName (product, version, platform));
        ProgressPacer pacer (progressIntervalMs);

        // Returning false asks the download to stop once the worker should exit; progress is
        // posted only when the pacer says it is due.
        const auto got = worker.connection.download (juce::URL (wanted.url), file, wanted.size, [&] (juce::int64 bytes)
        {
            if (worker.threadShouldExit())
                return false;

            if (pacer.due (bytes, wanted.size, juce::Time::getMillisecondCounterHiRes()))
            {
                post (worker, [bytes, size = wanted.size] (UpdateChecker& c)
                {
                    c.downloaded = bytes;
                    // A size of 0 shows as no progress rather than dividing by zero.
                    c.progress = size > 0 ? (double) bytes / (double) size : 0.0;

                    if (c.overlay != nullptr)
                        c.overlay->refreshProgress();
                });
            }

            return true;
        });

        // A cancelled download leaves no folder and no notice behind.
        if (worker.connection.isCancelled() || worker.threadShouldExit())
        {
            folder.deleteRecursively (false);
            return;
        }

        if (got.error.isNotEmpty())
        {
            folder.deleteRecursively (false);
            post (worker, [error = got.error] (UpdateChecker& c)
            {
                c.showNotice ("The download didn't finish", "The update could not be downloaded (" + error + "). Nothing was installed. "
                                                            "Try again, or get the installer from the download page.");
            });
            return;
        }

        // The verifying card is posted before the check runs, so it shows while the file is
        // checked.
        post (worker, [] (UpdateChecker& c) { c.state = verifying; c.showCard(); });

        // On a mismatch keepIfVerified has already deleted the folder.
        if (! keepIfVerified (file, wanted))
        {
            post (worker, [] (UpdateChecker& c) { c.hashRefused(); });
            return;
        }

        // A worker stopped after the check deletes the verified file as well, since nothing will
        // take it.
        if (worker.threadShouldExit())
        {
            folder.deleteRecursively (false);
            return;
        }

        // The path is kept so that openInstaller checks and opens this same file.
        post (worker, [path = file.getFullPathName()] (UpdateChecker& c)
        {
            c.downloadedFile = path;
            c.state = readyToInstall;
            c.showCard();
        });
    });
}

void UpdateChecker::hashRefused()
{
    showNotice ("The download could not be verified",
                "It did not match the signed update information, so it was deleted and not opened. "
                "Try again, or get the installer from the download page.");
}

void UpdateChecker::openInstaller()
{
    // The file is checked again before it opens, because it has sat on disk since the download.
    state = verifying;
    showCard();

    // Opening runs on the worker too: the desktop may take a moment to say whether it took the file.
    startJob ([file = juce::File (downloadedFile), wanted = installer, launch = launcher] (Job& worker)
    {
        if (! keepIfVerified (file, wanted))
        {
            post (worker, [] (UpdateChecker& c)
            {
                // The refused file is gone, so its path is forgotten.
                c.downloadedFile.clear();
                c.hashRefused();
            });
            return;
        }

        if (worker.threadShouldExit())
            return;

        // Without a launcher the error fragment says so, and the notice below names where the file
        // is.
        const auto error = launch != nullptr ? launch (file) : juce::String ("nothing can open the installer here");

        post (worker, [error, path = file.getFullPathName()] (UpdateChecker& c)
        {
            if (error.isNotEmpty())
            {
                c.showNotice ("The installer didn't open", error + ". It is saved at " + path
                                                           + " -- you can open it from there, or get it from the download page.");
                return;
            }

            c.state = installerOpen;
            c.showCard();
        });
    });
}

void UpdateChecker::openDownloadPage()
{
    const auto page = release.page.startsWith ("https://") ? release.page : settings.makerSite;

    if (pageOpener != nullptr)
        pageOpener (juce::URL (page));
}

//==============================================================================
void UpdateChecker::primaryClicked()
{
    // The state decides the action: available downloads, readyToInstall opens the installer, a
    // notice opens the page and closes, a busy state stops the worker and closes, and the rest
    // just close.
    switch (state)
    {
        case available:         startDownload(); break;
        case readyToInstall:    openInstaller(); break;
        case notice:            openDownloadPage(); close(); break;
        case checking:
        case downloading:
        case verifying:         stopJob(); close(); break;
        default:                close(); break;
    }
}

void UpdateChecker::secondaryClicked()
{
    // A busy worker is stopped first, so none of its results arrive after the card closes.
    if (state == checking || state == downloading || state == verifying)
        stopJob();

    close();
}

} // namespace brisko::update
