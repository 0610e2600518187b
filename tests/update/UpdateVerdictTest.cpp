/*
 * Checks how evaluate judges the listed release for the given product, installed version, platform
 * and optional system version. The listing helper builds a manifest with one release of the
 * product and one installer, filed under the platform key a case chooses. The table then covers up
 * to date, available, needs a newer system and no installer. Two further checks cover a product
 * missing from a list and an empty manifest.
 */
#include <brisko_update.h>
#include <gtest/gtest.h>

using namespace brisko::update;

namespace
{
const juce::String product = "HwVelmEq";
const juce::String platform = "mac-universal";

// Only the version, platform key and minimum system vary between cases. The 64 hex characters come
// from "ab" repeated 32 times.
Manifest listing (const char* version, const char* platformKey, const char* minOs)
{
    Installer installer;
    installer.url = "https://dl.example.com/a.pkg";
    installer.size = 1000;
    installer.sha256 = juce::String::repeatedString ("ab", 32);
    installer.minOs = minOs;

    Release release;
    release.key = product;
    release.name = "BK-T2 Velm EQ";
    release.version = Version::parse (version).parts;
    release.installers[platformKey] = installer;

    Manifest manifest;
    manifest.allowedHosts.add ("dl.example.com");
    manifest.releases[product] = release;
    return manifest;
}

// thisOs is empty when the system version is unknown; kind holds a Verdict constant.
struct VerdictCase
{
    const char* label;
    const char* listed;
    const char* platformKey;
    const char* minOs;
    const char* current;
    std::optional<Version> thisOs;
    int kind;
};

const VerdictCase verdictCases[] = {
    { "same version, more parts",     "1.0.2", "mac-universal", "",   "1.0.2.0", {},                          Verdict::upToDate },
    { "same version",                 "1.0.2", "mac-universal", "",   "1.0.2",   {},                          Verdict::upToDate },
    { "older listed",                 "1.0.1", "mac-universal", "",   "1.0.2",   {},                          Verdict::upToDate },
    { "older listed, no installer",   "1.0",   "win-x64",       "",   "1.0.2",   {},                          Verdict::upToDate },
    { "newer",                        "1.1",   "mac-universal", "",   "1.0.2",   Version::parse ("13.6"),     Verdict::available },
    { "newer by a fourth part",       "1.0.2.1", "mac-universal", "", "1.0.2",   {},                          Verdict::available },
    { "needs a newer system",         "1.1",   "mac-universal", "14", "1.0.2",   Version::parse ("13.6"),     Verdict::needsNewerOs },
    { "system version unknown",       "1.1",   "mac-universal", "14", "1.0.2",   std::nullopt,                Verdict::available },
    { "system version unreadable",    "1.1",   "mac-universal", "14", "1.0.2",   Version::parse ("Sonoma"),   Verdict::available },
    { "system exactly new enough",    "1.1",   "mac-universal", "14", "1.0.2",   Version::parse ("14.0"),     Verdict::available },
    { "system newer",                 "1.1",   "mac-universal", "14", "1.0.2",   Version::parse ("14.4.1"),   Verdict::available },
    { "no installer for this platform", "1.1", "win-x64",       "",   "1.0.2",   Version::parse ("14.0"),     Verdict::noInstaller },
};

TEST (UpdateVerdict, JudgesTheListedReleaseForThisBuild)
{
    for (const auto& c : verdictCases)
    {
        const auto manifest = listing (c.listed, c.platformKey, c.minOs);
        const auto current = Version::parse (c.current);
        const auto verdict = evaluate (manifest, product, current, platform, c.thisOs);

        EXPECT_EQ (verdict.kind, c.kind) << c.label;
        EXPECT_EQ (verdict.current, current.parts) << c.label;
        EXPECT_EQ (verdict.release.key, product) << c.label;
        EXPECT_EQ (verdict.release.version, Version::parse (c.listed).parts) << c.label;

        // The installer is copied into the verdict only for available and needsNewerOs; otherwise
        // its URL and minimum system stay empty.
        const auto offered = c.kind == Verdict::available || c.kind == Verdict::needsNewerOs;
        EXPECT_EQ (verdict.installer.url.isNotEmpty(), offered) << c.label;
        EXPECT_EQ (verdict.installer.minOs, offered ? juce::String (c.minOs) : juce::String()) << c.label;
    }
}

TEST (UpdateVerdict, AProductMissingFromTheListIsNotListed)
{
    const auto manifest = listing ("9.0", "mac-universal", "");
    // The list holds only the other product, so its 9.0 release must not be offered.
    const auto verdict = evaluate (manifest, "HwOtherUnit", Version::parse ("1.0.2"), platform, {});

    EXPECT_EQ (verdict.kind, Verdict::notListed);
    // The installed version is reported even when nothing is listed.
    EXPECT_EQ (verdict.current, (std::vector<int> { 1, 0, 2 }));
    EXPECT_TRUE (verdict.release.key.isEmpty());
    EXPECT_TRUE (verdict.release.installers.empty());
    EXPECT_TRUE (verdict.installer.url.isEmpty());

    // A default-built manifest with no releases gives the same verdict.
    EXPECT_EQ (evaluate ({}, product, Version::parse ("1.0.2"), platform, {}).kind, Verdict::notListed);
}
} // namespace
