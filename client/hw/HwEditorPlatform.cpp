#include "HwEditorPlatform.h"

namespace brisko::hw
{

Platform::Platform() = default;

Platform::~Platform()
{
    // A launched opener keeps running on its own; only the watch ends here.
    stopTimer();
}

std::unique_ptr<juce::FileChooser> Platform::makeChooser (const juce::String& title, const juce::File& initial,
                                                          const juce::String& patterns)
{
    // JUCE falls back to its own dialog when the desktop offers no native one (no zenity or kdialog).
    return std::make_unique<juce::FileChooser> (title, initial, patterns, true, false);
}

void Platform::openFolder (const juce::File& folder, Done done)
{
    if (! folder.isDirectory())
    {
        done ("The folder " + folder.getFullPathName() + " does not exist.");
        return;
    }

   #if JUCE_LINUX || JUCE_BSD
    launch ({ "xdg-open", folder.getFullPathName() }, std::move (done));
   #else
    done (folder.startAsProcess() ? juce::String() : "The system could not show the folder " + folder.getFullPathName() + ".");
   #endif
}

void Platform::openUrl (const juce::URL& url, Done done)
{
    const auto address = url.toString (true);

    if (! address.startsWithIgnoreCase ("https://") && ! address.startsWithIgnoreCase ("http://"))
    {
        done ("The address " + address + " is not a web page.");
        return;
    }

   #if JUCE_LINUX || JUCE_BSD
    launch ({ "xdg-open", address }, std::move (done));
   #else
    done (url.launchInDefaultBrowser() ? juce::String() : "The system could not open " + address + ".");
   #endif
}

void Platform::launch (const juce::StringArray& command, Done done)
{
    auto process = std::make_unique<juce::ChildProcess>();

    if (! process->start (command, 0))
    {
        done ("The program " + command[0] + " could not be started.");
        return;
    }

    running.push_back ({ std::move (process), std::move (done), juce::Time::getMillisecondCounter() });
    startTimer (100);
}

void Platform::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();

    // Finished entries are taken out before their callbacks run: a callback may launch again.
    std::vector<std::pair<Done, juce::String>> finished;

    for (auto it = running.begin(); it != running.end();)
    {
        if (it->process->isRunning())
        {
            if (now - it->startedAt < (juce::uint32) watchLimitMs)
            {
                ++it;
                continue;
            }

            // Still running after the limit: the opener is showing something itself.
            finished.emplace_back (std::move (it->done), juce::String());
        }
        else
        {
            const auto code = it->process->getExitCode();
            juce::String failure;

            // xdg-open: 3 no tool for this kind of target, 4 the tool failed; the child exits 255
            // when the program itself could not be run.
            if (code == 255)
                failure = "No program to open it was found (xdg-open is missing).";
            else if (code == 3)
                failure = "No program to open it is set up on this system.";
            else if (code != 0)
                failure = "The program that should open it failed (code " + juce::String (code) + ").";

            finished.emplace_back (std::move (it->done), failure);
        }

        it = running.erase (it);
    }

    if (running.empty())
        stopTimer();

    for (auto& [done, failure] : finished)
        if (done)
            done (failure);
}

} // namespace brisko::hw
