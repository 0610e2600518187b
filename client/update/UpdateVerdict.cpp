/*
 * Turns an update list into a verdict for this build. It checks four things in order: whether the
 * product is listed, whether its version is newer, whether there is an installer for the platform,
 * and whether the running system meets that installer's minimum.
 */
#include "UpdateVerdict.h"

namespace brisko::update
{

Verdict evaluate (const Manifest& manifest, const juce::String& productKey, const Version& current,
                  const juce::String& platformKey, const std::optional<Version>& thisOs)
{
    Verdict verdict;
    verdict.kind = Verdict::notListed;
    verdict.current = current.parts;

    const auto listed = manifest.releases.find (productKey);

    if (listed == manifest.releases.end())
        return verdict;

    verdict.release = listed->second;

    // Equal or older counts as up to date, so a listed 1.0 against a running 1.0.0 gives upToDate.
    if (Version { verdict.release.version, true }.compare (current) <= 0)
    {
        verdict.kind = Verdict::upToDate;
        return verdict;
    }

    const auto installer = verdict.release.installers.find (platformKey);

    if (installer == verdict.release.installers.end())
    {
        verdict.kind = Verdict::noInstaller;
        return verdict;
    }

    verdict.installer = installer->second;

    const auto minOs = Version::parse (verdict.installer.minOs);
    const auto osKnown = thisOs.has_value() && thisOs->ok;

    // An unparsable minOs or an unknown system version never holds the installer back.
    verdict.kind = osKnown && minOs.ok && thisOs->compare (minOs) < 0 ? Verdict::needsNewerOs
                                                                     : Verdict::available;
    return verdict;
}

} // namespace brisko::update
