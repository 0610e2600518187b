#pragma once

#include "UpdateVersion.h"

namespace brisko::update
{

/** The update list's key for this build's installers: "mac-universal" on macOS,
    "linux-x86_64" on 64-bit Intel Linux.
*/
juce::String platformKey();

/** The system's name as shown to the user for a platform key: "macOS", "Linux" or "Windows". */
juce::String osWord (const juce::String& platformKey);

/** The installer's file name: productKey-version.pkg on macOS, .deb on Linux, -Setup.exe otherwise. */
juce::String installerFileName (const juce::String& productKey, const Version& version,
                                 const juce::String& platformKey);

/** Hands a verified installer package to the system (macOS's Installer, or the Linux desktop's
    handler for .deb packages). Returns an error sentence fragment, or empty when it opened.
    May wait a few seconds for the desktop's answer: call it off the message thread.
*/
juce::String launchInstaller (const juce::File& file);

/** The version that decides whether our binary runs here: the macOS version, or on Linux the
    C library's version read at run time. Invalid when it cannot be told.
*/
Version thisOsVersion();

} // namespace brisko::update
