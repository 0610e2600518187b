#pragma once

#include "UpdateManifest.h"

namespace brisko::update
{

/** "Brisko Updates" in the system's temporary folder, where installers are downloaded. */
juce::File downloadsRoot();

/** Makes a new, empty folder for one download of productKey under root: productKey, "-" and 16
    random hexadecimal digits. Returns a non-existent file when it cannot be made.
*/
juce::File makeDownloadFolder (const juce::String& productKey, const juce::File& root = downloadsRoot());

/** Deletes every earlier download folder of productKey under root, with its contents. Folders of
    other products, plain files and links are left alone.
*/
void removeOldDownloads (const juce::String& productKey, const juce::File& root = downloadsRoot());

/** The SHA-256 of the whole file as 64 lower-case hexadecimal characters; empty when unreadable. */
juce::String sha256Of (const juce::File& file);

/** True when file exists, has exactly the installer's size and its SHA-256. Reads the whole file. */
bool matchesInstaller (const juce::File& file, const Installer& installer);

/** Decides which download progress reports reach the card: the first, then one at least every
    intervalMs, and always the one with the final byte count, so the card ends at exactly 100 %.
*/
class ProgressPacer
{
public:
    explicit ProgressPacer (double intervalMs = 80.0) noexcept : interval (intervalMs) {}

    /** True when the report of bytes (of expected) at nowMs should be posted. */
    bool due (juce::int64 bytes, juce::int64 expected, double nowMs) noexcept;

private:
    double interval;
    double last = -1.0;
};

} // namespace brisko::update
