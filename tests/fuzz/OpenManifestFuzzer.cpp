// Feeds arbitrary bytes to the update-list reader. The first byte picks what they are:
//   0: a whole update list (the unauthenticated text fetched from the network);
//   1: a payload, signed here with the fuzzing key, so the content checks are reached too;
//   2: a url and host list for urlAllowed, and version texts.
// Any crash, sanitizer report or broken invariant (trap) is a finding.

#include <brisko_update.h>

#include <sodium.h>

namespace
{
using namespace brisko::update;

// Holds one signing keypair shared by every input: the public key opens lists in all modes, and
// the secret key signs payloads only in fuzzPayload.
struct FuzzKey
{
    FuzzKey()
    {
        if (sodium_init() < 0)
            __builtin_trap();

        std::array<unsigned char, crypto_sign_SEEDBYTES> seed;
        seed.fill (0x42);   // the seed files in seeds/OpenManifestFuzzer are signed with this key
        // A fixed seed makes crypto_sign_seed_keypair derive the same keypair on every run.
        crypto_sign_seed_keypair (publicKey.data(), secretKey.data(), seed.data());
    }

    PublicKey publicKey {};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey {};
};

const FuzzKey& fuzzKey()
{
    // Built once on first use, so sodium_init and key derivation run once per process rather than
    // once per input.
    static const FuzzKey key;
    return key;
}

void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}

// A refusal must come with a reason and an empty manifest; an accepted list must have no reason
// and a non-empty host list, and each release and installer must keep the bounds below.
void checkOpened (const Opened& opened, bool allowLoopback)
{
    if (opened.refusal != Refusal::none)
    {
        check (opened.reason.isNotEmpty());
        check (opened.manifest.releases.empty() && opened.manifest.allowedHosts.isEmpty());
        return;
    }

    check (opened.reason.isEmpty());
    check (! opened.manifest.allowedHosts.isEmpty());

    for (const auto& [key, release] : opened.manifest.releases)
    {
        check (release.key == key && release.name.isNotEmpty());
        // A release version has between one and four parts.
        check (! release.version.empty() && release.version.size() <= 4);

        for (const auto& [platform, installer] : release.installers)
        {
            // Each installer url must pass urlAllowed against the manifest's own hosts, with the
            // same loopback setting the list was opened with.
            check (urlAllowed (installer.url, opened.manifest.allowedHosts, allowLoopback));
            // Sizes range from 1 byte to 2^32 bytes inclusive.
            check (installer.size >= 1 && installer.size <= (juce::int64 (1) << 32));
            check (core_detail::isHex64 (installer.sha256));

            // Whatever the manifest holds, evaluating it for either current version with a fixed
            // OS version must give one of the three verdicts listed.
            for (const auto* current : { "1.0.2", "99" })
            {
                const auto verdict = evaluate (opened.manifest, key, Version::parse (current), platform,
                                               Version::parse ("13.6"));
                check (verdict.kind == Verdict::upToDate || verdict.kind == Verdict::available
                       || verdict.kind == Verdict::needsNewerOs);
            }
        }
    }
}

void fuzzList (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    // The text reaches openManifest unchanged, with loopback off both when opening and when
    // checking.
    checkOpened (openManifest (text, fuzzKey().publicKey, false), false);
}

void fuzzPayload (const uint8_t* data, size_t size)
{
    // The payload's first byte also chooses loopback through its lowest bit and stays part of the
    // payload; a payload starting with "{" (odd) allows loopback.
    const auto allowLoopback = size > 0 && (data[0] & 1) != 0;

    // The signed message is the format text, a newline and the raw payload; the list built below
    // carries that payload in base64 beside the signature.
    juce::MemoryBlock message;
    message.append (manifestFormat, std::strlen (manifestFormat));
    message.append ("\n", 1);
    message.append (data, size);

    std::array<unsigned char, crypto_sign_BYTES> signature {};
    crypto_sign_detached (signature.data(), nullptr, static_cast<const unsigned char*> (message.getData()),
                          message.getSize(), fuzzKey().secretKey.data());

    const auto list = juce::String ("{\"format\":\"") + manifestFormat
                    + "\",\"payload\":\"" + juce::Base64::toBase64 (data, size)
                    + "\",\"signature\":\"" + juce::Base64::toBase64 (signature.data(), signature.size()) + "\"}";

    checkOpened (openManifest (list, fuzzKey().publicKey, allowLoopback), allowLoopback);
}

void fuzzUrlAndVersions (const uint8_t* data, size_t size)
{
    // These texts reach urlAllowed and Version::parse only from a parsed list, so as valid UTF-8.
    if (std::memchr (data, 0, size) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return;

    // The first line is the url; every other line is a host name, and each line is also parsed as
    // a version.
    const auto lines = juce::StringArray::fromLines (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size));

    if (lines.isEmpty())
        return;

    juce::StringArray hosts (lines);
    // Dropping the url leaves the hosts, so a single-line input tests against no hosts at all.
    hosts.remove (0);

    for (auto loopback : { false, true })
        if (urlAllowed (lines[0], hosts, loopback))
            check (lines[0].startsWith ("https://") || (loopback && lines[0].startsWith ("http://")));

    for (const auto& line : lines)
    {
        const auto version = Version::parse (line);
        // A parse succeeds exactly when it yields at least one part.
        check (version.ok == ! version.parts.empty());

        if (version.ok)
        {
            // Printing a parsed version and parsing it again must give the same parts and compare
            // equal.
            const auto again = Version::parse (version.toString());
            check (again.ok && again.parts == version.parts && again.compare (version) == 0);
            // Comparison must be antisymmetric: comparing this line with the first must give the
            // negation of comparing the first with this line.
            check (Version::parse (line).compare (Version::parse (lines[0])) == -Version::parse (lines[0]).compare (version));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    // The first byte picks the mode and is dropped: 0x03 gives a list, 0x01 a payload, 0x05 urls
    // and versions. The size check above makes reading it valid.
    switch (data[0] % 3)
    {
        case 0:  fuzzList (data + 1, size - 1); break;
        case 1:  fuzzPayload (data + 1, size - 1); break;
        default: fuzzUrlAndVersions (data + 1, size - 1); break;
    }

    return 0;
}
