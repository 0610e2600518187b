#pragma once

#include "UpdateConnection.h"
#include "UpdatePlatform.h"
#include "UpdateSettings.h"
#include "UpdateVerdict.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace brisko::update
{

/** Checks for a newer version, downloads its installer, verifies it against the signed update
    list and hands it to the system, showing every step on a card over the host component.

    Message thread only. Network and disk work runs on one worker thread ("Brisko updater")
    that never touches the checker: it works on copies and posts results back, and results of a
    stopped or replaced worker, or of a destroyed checker, are dropped.
*/
class UpdateChecker : public juce::ComponentListener
{
public:
    class Overlay;
    class Job;

    /** What the card shows. */
    enum State
    {
        hidden = 0,
        checking = 1,
        upToDate = 2,           ///< up to date, or the product is not listed
        available = 3,
        downloading = 4,
        verifying = 5,
        readyToInstall = 6,
        installerOpen = 7,
        notice = 8              ///< a failure, or a version that cannot be installed here
    };

    /** The card covers host; lookAndFeel (may be null) draws it and must outlive the checker. */
    UpdateChecker (const juce::String& productKey, const juce::String& versionText,
                   juce::Component& host, juce::LookAndFeel* lookAndFeel,
                   Settings settings = Settings::production());

    /** Stops the worker (see stopJob), drops queued results and removes the card. */
    ~UpdateChecker() override;

    /** Starts a check, or brings back the card of the one running. */
    void checkNow();

    //==============================================================================
    /** The card's primary button. */
    void primaryClicked();

    /** The card's secondary button ("Cancel", "Later", "Close"). */
    void secondaryClicked();

    /** Sets state 0 and hides the card. */
    void close();

    void startDownload();
    void openInstaller();
    void openDownloadPage();

    /** Takes the verdict of an accepted list and shows its card. */
    void checked (const Verdict& verdict, const juce::String& platformKey, const std::optional<Version>& thisOs);

    /** The notice for a download that does not match the signed list. */
    void hashRefused();

    /** Hides the card in state 0; otherwise puts it over the host and fills it in. */
    void showCard();

    //==============================================================================
    using Work = std::function<void (Job&)>;

    /** Stops any running worker, then starts one running work. */
    void startJob (Work work);

    /** Cancels the running worker's connection, waits for the worker to end and drops its
        queued results.
    */
    void stopJob();

    /** From the worker: runs f on the message thread, unless the worker was stopped or replaced
        meanwhile or the checker is gone.
    */
    static void post (Job& job, std::function<void (UpdateChecker&)> f);

    /** urlAllowed with only the address's own host allowed: HTTPS on port 443 (or, with
        allowLoopback, plain HTTP to this machine).
    */
    static bool urlAllowedForManifest (const juce::String& url, bool allowLoopback);

    //==============================================================================
    /** Opens a verified installer; returns an error fragment or empty. Called on the worker.
        Replaceable so that tests open nothing.
    */
    std::function<juce::String (const juce::File&)> launcher = launchInstaller;

    /** Opens a web page in the browser. Replaceable so that tests open nothing. */
    std::function<void (const juce::URL&)> pageOpener = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    //==============================================================================
    int getState() const noexcept                       { return state; }
    const juce::String& getTitle() const noexcept       { return title; }
    const juce::String& getBody() const noexcept        { return body; }
    const juce::String& getVersionText() const noexcept { return versionText; }
    const Release& getRelease() const noexcept          { return release; }
    const Installer& getInstaller() const noexcept      { return installer; }
    const juce::String& getDownloadedFile() const noexcept { return downloadedFile; }
    double getProgress() const noexcept                 { return progress; }
    juce::int64 getDownloaded() const noexcept          { return downloaded; }
    bool isJobRunning() const noexcept                  { return job != nullptr; }

    /** The card, once shown. */
    Overlay* getOverlay() const noexcept                { return overlay.get(); }

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
private:
    void showNotice (const juce::String& newTitle, const juce::String& newBody);

    const juce::String productKey;
    const juce::String versionText;
    juce::Component& host;
    juce::LookAndFeel* lookAndFeel;
    const Settings settings;

    int state = hidden;
    Release release;
    Installer installer;
    juce::StringArray allowedHosts;
    juce::String downloadedFile;
    double progress = 0.0;
    juce::int64 downloaded = 0;
    juce::String title, body;

    std::unique_ptr<Overlay> overlay;
    std::unique_ptr<Job> job;
    int jobCount = 0;

    friend struct CheckerProbe;
    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateChecker)
    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};

/** The worker thread of one update step. */
class UpdateChecker::Job : public juce::Thread
{
public:
    Job (Work work, int generation, juce::WeakReference<UpdateChecker> owner);
    ~Job() override;

    void run() override;

    const Work work;
    const int generation;                           ///< the checker's jobCount when it started
    const juce::WeakReference<UpdateChecker> owner;
    Connection connection;
};

} // namespace brisko::update
