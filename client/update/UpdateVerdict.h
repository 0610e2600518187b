#pragma once

#include "UpdateManifest.h"
#include "UpdateVersion.h"

#include <optional>

namespace brisko::update
{

/** The update list's answer for this build. */
struct Verdict
{
    enum Kind
    {
        upToDate = 0,       ///< the listed version is the same as or older than this build
        available = 1,      ///< newer, with an installer for this platform that this system can run
        notListed = 2,      ///< the list does not name this product
        noInstaller = 3,    ///< newer, but no installer for this platform
        needsNewerOs = 4    ///< newer, but its installer needs a newer operating system
    };

    int kind = notListed;
    std::vector<int> current;   ///< this build's version parts
    Release release;            ///< the listed release of this product; empty when not listed
    Installer installer;        ///< the release's installer for this platform; empty when none
};

/** Judges an accepted list for this build. thisOs is the running system's version, or nothing
    (or an invalid version) when it is not known, in which case no installer is held back for it.
*/
Verdict evaluate (const Manifest& manifest, const juce::String& productKey, const Version& current,
                  const juce::String& platformKey, const std::optional<Version>& thisOs);

} // namespace brisko::update
