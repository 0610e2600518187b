/*
 * Answers the platform questions the updater asks: the update list's key for this build, the
 * system name and installer file name for a key, how to hand an installer to the system, and the
 * running system's version to compare with an installer's minimum. Each platform branch is chosen
 * at compile time.
 */
#include "UpdatePlatform.h"

#if JUCE_LINUX
 #include <gnu/libc-version.h>
#endif

namespace brisko::update
{

// Any build that is neither macOS nor Linux on these two CPUs gets the Windows key.
juce::String platformKey()
{
   #if JUCE_MAC
    return "mac-universal";
   #elif JUCE_LINUX && defined (__x86_64__)
    return "linux-x86_64";
   #elif JUCE_LINUX && defined (__aarch64__)
    return "linux-aarch64";
   #else
    return "windows-x64";
   #endif
}

// Only the key's prefix matters: "mac" and "linux" are recognised, and anything else counts as
// Windows, as in installerFileName.
juce::String osWord (const juce::String& key)
{
    if (key.startsWith ("mac"))
        return "macOS";

    if (key.startsWith ("linux"))
        return "Linux";

    return "Windows";
}

juce::String installerFileName (const juce::String& productKey, const Version& version,
                                 const juce::String& key)
{
    const auto stem = productKey + "-" + version.toString();

    if (key.startsWith ("mac"))
        return stem + ".pkg";

    if (key.startsWith ("linux"))
        return stem + ".deb";

    return stem + "-Setup.exe";
}

juce::String launchInstaller (const juce::File& file)
{
   #if JUCE_MAC
    juce::ChildProcess process;

    // Opens the package with the macOS Installer app by its bundle ID. Success means only that the
    // open command started.
    if (! process.start (juce::StringArray { "/usr/bin/open", "-b", "com.apple.installer", file.getFullPathName() }, 0))
        return "macOS would not open the installer";

    return {};
   #else
    const juce::String failed = "The desktop would not open the installer";
    juce::ChildProcess process;

    if (! process.start (juce::StringArray { "/usr/bin/xdg-open", file.getFullPathName() }, 0))
        return failed;

    // xdg-open reports by its exit code whether a handler took the file; a handler that keeps
    // it waiting counts as opened.
    if (process.waitForProcessToFinish (10000) && process.getExitCode() != 0)
        return failed;

    return {};
   #endif
}

Version thisOsVersion()
{
   #if JUCE_LINUX
    // Our Linux binary's floor is the C library it links against, not the kernel.
    return Version::parse (gnu_get_libc_version());
   #else
    const auto words = juce::StringArray::fromTokens (juce::SystemStats::getOperatingSystemName(), " ", "");

    // Scans the system name's words from the end and parses the first one that starts with a
    // digit. If none does, a default Version is returned.
    for (int i = words.size(); --i >= 0;)
        if (juce::CharacterFunctions::isDigit (words[i][0]))
            return Version::parse (words[i]);

    return {};
   #endif
}

} // namespace brisko::update
