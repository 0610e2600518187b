#pragma once

#include "UpdatePublicKey.h"

#include <HwJson.h>

#include <map>
#include <vector>

namespace brisko::update
{

/** One download of a release for one platform. */
struct Installer
{
    juce::String url;           ///< HTTPS address on one of the list's allowed hosts
    juce::int64 size = 0;       ///< exact size in bytes
    juce::String sha256;        ///< 64 lower-case hexadecimal characters
    juce::String minOs;         ///< lowest operating-system version it runs on; may be empty
};

/** The latest release of one product, as the update list names it. */
struct Release
{
    juce::String key;           ///< the product key the list names it under
    juce::String name;          ///< display name
    juce::String notes;         ///< release notes, plain text
    juce::String page;          ///< download page: empty or an "https://" address
    std::vector<int> version;   ///< version parts
    std::map<juce::String, Installer> installers;   ///< by platform key, e.g. "mac-universal"
};

/** The content of an accepted update list. */
struct Manifest
{
    juce::String issued;                    ///< issue stamp, kept as text
    juce::StringArray allowedHosts;         ///< lower-case host names installers may come from
    std::map<juce::String, Release> releases;   ///< by product key
};

/** Why an update list was not accepted. */
enum class Refusal
{
    none = 0,           ///< accepted
    notManifest = 1,    ///< not a JSON object, wrong format tag, payload missing, empty or not base64
    notSigned = 2,      ///< no signature, or an empty one
    badSignature = 3,   ///< signature not base64, not 64 bytes, or does not verify
    badContent = 4      ///< the verified payload is not acceptable
};

/** The result of opening an update list. */
struct Opened
{
    Refusal refusal = Refusal::none;
    juce::String reason;    ///< a lower-case fragment to show inside a sentence; empty when accepted
    Manifest manifest;      ///< empty when refused
};

/** The format tag of an update list; it is also the prefix of the signed message. */
inline constexpr const char* manifestFormat = "brisko-update-manifest/1";

/** Opens a signed update list: checks its envelope, verifies the Ed25519 signature over the
    format tag, a line feed and the decoded payload with publicKey, and only then reads the
    payload. Any bad entry refuses the whole list. allowLoopback lets installer addresses point at
    http://127.0.0.1 or http://localhost (local test servers only). Never throws.
*/
Opened openManifest (const juce::String& text, const PublicKey& publicKey, bool allowLoopback);

namespace core_detail
{
    /** A refused result with an empty manifest. */
    Opened refuse (Refusal refusal, const juce::String& reason);

    /** True for exactly 64 characters from "0123456789abcdef". */
    bool isHex64 (const juce::String& text);

    /** How the update list and its payload are read. Both are read before anything in them
        is trusted (the envelope even before its signature is checked), so nesting is capped
        near what a list needs (five levels), and JSON that a juce::var cannot hold exactly is
        refused rather than altered.
    */
    inline constexpr hw::JsonOptions manifestJsonOptions { 32, true };
}

} // namespace brisko::update
