/*
 * Opens a signed update list. It parses a JSON envelope holding format, payload and signature,
 * decodes the base64 fields, and verifies the signature with the given public key. Only then does
 * it parse the payload and build a Manifest of releases per product, each with installers per
 * platform. Every failed check returns an Opened from refuse, carrying a Refusal category and a
 * lower-case reason. readRelease and readInstaller report their first problem as text, and that
 * problem rejects the whole list.
 */
#include "UpdateManifest.h"
#include "UpdateBase64.h"
#include "UpdateSignature.h"
#include "UpdateUrl.h"
#include "UpdateVersion.h"

#include <cmath>
#include <optional>

namespace brisko::update
{

namespace
{
    // Only a JSON string counts as text; a number or object where text belongs reads as empty.
    juce::String stringOf (const juce::var& value)
    {
        return value.isString() ? value.toString() : juce::String();
    }

    // Only a JSON integer counts; anything else reads as 0.
    juce::int64 integerOf (const juce::var& value)
    {
        // A double such as 1.0 also reads as 0, so "size": 1.0 fails the size check.
        return value.isInt() || value.isInt64() ? static_cast<juce::int64> (value) : 0;
    }

    // The largest installer the list may announce: 4 GiB.
    constexpr juce::int64 maxInstallerSize = juce::int64 (1) << 32;

    bool isSchemaOne (const juce::var& schema)
    {
        if (schema.isInt() || schema.isInt64())
            return static_cast<juce::int64> (schema) == 1;

        // A fractional number converts by truncation, as a cast to int would.
        if (schema.isDouble())
        {
            const auto number = static_cast<double> (schema);
            // 1.5 counts as schema 1, while 2.0, 0.9 and NaN do not.
            return std::isfinite (number) && number >= 1.0 && number < 2.0;
        }

        return false;
    }

    std::optional<juce::var> parseObject (const char* data, size_t size)
    {
        juce::var parsed;

        // Both the envelope and the payload must be JSON objects. A valid array or string is
        // refused.
        if (hw::parseJson (data, size, parsed, core_detail::manifestJsonOptions).failed() || ! parsed.isObject())
            return {};

        return parsed;
    }

    juce::StringArray acceptableHosts (const juce::var& list)
    {
        juce::StringArray hosts;

        if (const auto* entries = list.getArray())
            for (const auto& entry : *entries)
                if (entry.isString() && entry.toString().isNotEmpty() && entry.toString() == entry.toString().toLowerCase())
                    hosts.add (entry.toString());

        return hosts;
    }

    /** Reads one platform's installer; returns the reason it is refused, or empty. */
    juce::String readInstaller (const juce::var& entry, const juce::String& where,
                                const juce::StringArray& hosts, bool allowLoopback, Installer& installer)
    {
        installer.url = stringOf (entry["url"]);
        installer.size = integerOf (entry["size"]);
        installer.sha256 = stringOf (entry["sha256"]);
        installer.minOs = stringOf (entry["min_os"]);

        // The URL is tested against the list's own allowed hosts, with loopback permitted only
        // when the caller asks for it.
        if (! urlAllowed (installer.url, hosts, allowLoopback))
            return where + ": the installer is not https on an allowed host";

        // A missing or non-integer size reads as 0 and is reported as "no size".
        if (installer.size < 1 || installer.size > maxInstallerSize)
            return where + ": no size";

        // An upper-case digest is refused here, even though matchesInstaller would lower-case it.
        if (! core_detail::isHex64 (installer.sha256))
            return where + ": no sha256";

        // min_os is optional, but when it is present it must parse as a version.
        if (installer.minOs.isNotEmpty() && ! Version::parse (installer.minOs).ok)
            return where + ": min_os is not a version";

        return {};
    }

    /** Reads one product's release; returns the reason it is refused, or empty. */
    juce::String readRelease (const juce::String& key, const juce::var& entry,
                              const juce::StringArray& hosts, bool allowLoopback, Release& release)
    {
        release.key = key;
        release.name = stringOf (entry["name"]);
        release.notes = stringOf (entry["notes"]);
        release.page = stringOf (entry["page"]);

        const auto version = Version::parse (stringOf (entry["version"]));

        if (! version.ok || release.name.isEmpty())
            return key + ": no name or version";

        release.version = version.parts;

        if (release.page.isNotEmpty() && ! release.page.startsWith ("https://"))
            return key + ": the page is not https";

        auto* platforms = entry["platforms"].getDynamicObject();

        if (platforms == nullptr)
            return key + ": no platforms";

        // An empty platforms object passes and gives a release with no installers.
        for (const auto& platform : platforms->getProperties())
        {
            const auto platformKey = platform.name.toString();
            Installer installer;
            // Problems are prefixed with the product key and the platform key, separated by a
            // space.
            const auto problem = readInstaller (platform.value, key + " " + platformKey, hosts, allowLoopback, installer);

            if (problem.isNotEmpty())
                return problem;

            release.installers[platformKey] = installer;
        }

        return {};
    }
}

Opened openManifest (const juce::String& text, const PublicKey& publicKey, bool allowLoopback)
{
    using core_detail::refuse;

    const auto* raw = text.toRawUTF8();
    // strlen stops at the first NUL in the UTF-8 text, so anything after one is not parsed.
    const auto envelope = parseObject (raw, std::strlen (raw));

    if (! envelope.has_value())
        return refuse (Refusal::notManifest, "not a Brisko update manifest");

    const auto& format = (*envelope)["format"];
    const auto& payloadText = (*envelope)["payload"];

    if (! format.isString() || format.toString() != manifestFormat || ! payloadText.isString())
        return refuse (Refusal::notManifest, "not a Brisko update manifest");

    const auto signatureText = stringOf ((*envelope)["signature"]);

    // A missing signature gets its own refusal, separate from one that is malformed.
    if (signatureText.isEmpty())
        return refuse (Refusal::notSigned, "the update list is not signed");

    juce::MemoryBlock payload, signature;

    // An empty payload string, or one that decodes to no bytes, is refused.
    if (payloadText.toString().isEmpty() || ! core_detail::decodeBase64 (payloadText.toString(), payload) || payload.isEmpty())
        return refuse (Refusal::notManifest, "the update list's payload is not base64");

    // The signature must decode to exactly signatureSize bytes before it is verified.
    if (! core_detail::decodeBase64 (signatureText, signature) || signature.getSize() != signatureSize)
        return refuse (Refusal::badSignature, "the update list's signature is malformed");

    // The format tag is signed too, so a signature made for any other kind of document fails here.
    juce::MemoryBlock message;
    message.append (manifestFormat, std::strlen (manifestFormat));
    message.append ("\n", 1);
    // The decoded payload bytes are signed, not their base64 text.
    message.append (payload.getData(), payload.getSize());

    if (! signatureVerifies (message, static_cast<const juce::uint8*> (signature.getData()), publicKey))
        return refuse (Refusal::badSignature, "the update list's signature does not verify");

    // The payload is parsed only after the signature has verified.
    const auto content = parseObject (static_cast<const char*> (payload.getData()), payload.getSize());

    if (! content.has_value() || ! isSchemaOne ((*content)["schema"]))
        return refuse (Refusal::badContent, "unknown update list schema");

    Opened opened;
    auto& manifest = opened.manifest;
    // issued is copied as text and is not checked.
    manifest.issued = stringOf ((*content)["issued"]);
    manifest.allowedHosts = acceptableHosts ((*content)["allowed_hosts"]);

    // At least one acceptable host is required, because every installer URL is tested against this
    // list.
    if (manifest.allowedHosts.isEmpty())
        return refuse (Refusal::badContent, "the update list names no download hosts");

    auto* products = (*content)["products"].getDynamicObject();

    if (products == nullptr)
        return refuse (Refusal::badContent, "the update list has no products");

    for (const auto& product : products->getProperties())
    {
        const auto key = product.name.toString();
        Release release;
        const auto problem = readRelease (key, product.value, manifest.allowedHosts, allowLoopback, release);

        // One bad entry spoils the list: a partly valid list is never used.
        if (problem.isNotEmpty())
            return refuse (Refusal::badContent, problem);

        manifest.releases[key] = std::move (release);
    }

    return opened;
}

namespace core_detail
{
    Opened refuse (Refusal refusal, const juce::String& reason)
    {
        Opened opened;
        opened.refusal = refusal;
        opened.reason = reason;
        return opened;
    }

    bool isHex64 (const juce::String& text)
    {
        // Only lower-case hex counts, so a digest in capitals fails even when it has 64 digits.
        return text.length() == 64 && text.containsOnly ("0123456789abcdef");
    }
}

} // namespace brisko::update
