/*
 * Tests opening a signed update list. The envelope is checked in a fixed order: format tag,
 * payload, signature presence, payload base64, signature length, then verification. Only after
 * that is the payload parsed as schema 1 and each product and installer entry validated, and one
 * bad entry refuses the whole list. openManifest returns an Opened holding a Refusal kind, a
 * reason text and, on success, the manifest. The fixture signs a valid payload with a TestSigner
 * key and lets cases write envelopes by hand with $P and $S placeholders.
 */
#include "UpdateTestLists.h"

using namespace brisko::update;
using namespace brisko::update::test;

namespace
{
// The tests compare these with Opened::reason exactly, so any wording change in the opener must be
// copied here.
constexpr auto notManifestReason = "not a Brisko update manifest";
constexpr auto notSignedReason = "the update list is not signed";
constexpr auto payloadReason = "the update list's payload is not base64";
constexpr auto malformedReason = "the update list's signature is malformed";
constexpr auto doesNotVerifyReason = "the update list's signature does not verify";
constexpr auto schemaReason = "unknown update list schema";

// A refusal must also leave the releases, the allowed hosts and the issued time empty, so no part
// of a refused list is usable. label names the case in the failure output.
void expectRefused (const Opened& opened, Refusal refusal, const juce::String& reason, const juce::String& label)
{
    EXPECT_EQ (opened.refusal, refusal) << label;
    EXPECT_EQ (opened.reason, reason) << label;
    EXPECT_TRUE (opened.manifest.releases.empty()) << label;
    EXPECT_TRUE (opened.manifest.allowedHosts.isEmpty()) << label;
    EXPECT_TRUE (opened.manifest.issued.isEmpty()) << label;
}

class UpdateManifest : public ::testing::Test
{
protected:
    TestSigner signer;
    // payload is the serialised valid payload; payload64 and signature64 are its base64 and a
    // base64 signature over it. These depend on signer and payload, so they must stay declared
    // after them. crypto_sign_BYTES is the libsodium signature length.
    juce::MemoryBlock payload = TestSigner::bytesOf (juce::JSON::toString (validPayload()));
    juce::String payload64 = juce::Base64::toBase64 (payload.getData(), payload.getSize());
    juce::String signature64 = juce::Base64::toBase64 (signer.signature (payload).getData(), crypto_sign_BYTES);

    // Uses the test signer's key, and refuses loopback installers.
    Opened open (const juce::String& text) const      { return openManifest (text, signer.publicKey, false); }

    // fields is the inside of the JSON object. $P and $S become the valid payload and signature,
    // so a case can drop, retype or replace single fields.
    juce::String envelope (const juce::String& fields) const
    {
        return "{" + fields.replace ("$P", payload64).replace ("$S", signature64) + "}";
    }
};

// allowed_hosts mixes valid names with an upper-case name, an empty string and a number. Only the
// lowercase non-empty strings survive, in their order, so the upper-case name is dropped rather
// than lowered.
TEST_F (UpdateManifest, OpensAValidListWithEveryField)
{
    auto content = validPayload();
    content.getDynamicObject()->setProperty ("allowed_hosts", juce::JSON::parse (R"(["dl.example.com", "Up.example.com", "", 5, "b.example.com"])"));
    const auto opened = open (signer.list (content));

    ASSERT_EQ (opened.refusal, Refusal::none) << opened.reason;
    EXPECT_TRUE (opened.reason.isEmpty());
    EXPECT_EQ (opened.manifest.issued, "2024-05-01T12:00:00Z");
    EXPECT_EQ (opened.manifest.allowedHosts, juce::StringArray ({ "dl.example.com", "b.example.com" }));
    ASSERT_EQ (opened.manifest.releases.size(), 1u);

    const auto& release = opened.manifest.releases.at (testProduct);
    EXPECT_EQ (release.key, testProduct);
    EXPECT_EQ (release.name, "BK-T2 Velm EQ");
    EXPECT_EQ (release.notes, "Smoother AIR band.");
    EXPECT_EQ (release.page, "https://www.example.com/velmeq");
    EXPECT_EQ (release.version, (std::vector<int> { 1, 1 }));
    ASSERT_EQ (release.installers.size(), 1u);

    const auto& installer = release.installers.at (testPlatform);
    EXPECT_EQ (installer.url, "https://dl.example.com/velmeq/HwVelmEq-1.1.pkg");
    EXPECT_EQ (installer.size, 12345678);
    EXPECT_EQ (installer.sha256, testSha);
    EXPECT_EQ (installer.minOs, "11.0");
}

// Cases follow the opener's order. A missing, other or differently cased format, a non-string
// format, or a missing or non-string payload is not a manifest. A missing, empty or non-string
// signature is unsigned, even when the payload is also empty. An empty payload, or one with
// padding missing, a trailing newline or bad characters, fails base64. A signature that decodes to
// the wrong length is malformed. A signature over other bytes does not verify. Unknown extra
// fields are ignored.
TEST_F (UpdateManifest, RefusesBadEnvelopesInOrder)
{
    struct Case { juce::String text; Refusal refusal; const char* reason; };

    const Case cases[] = {
        { "",                                                                   Refusal::notManifest,  notManifestReason },
        { "not json",                                                           Refusal::notManifest,  notManifestReason },
        { "[]",                                                                 Refusal::notManifest,  notManifestReason },
        { envelope (R"("payload":"$P","signature":"$S")"),                       Refusal::notManifest,  notManifestReason },
        { envelope (R"("format":"brisko-update-manifest/2","payload":"$P","signature":"$S")"), Refusal::notManifest, notManifestReason },
        { envelope (R"("format":"Brisko-update-manifest/1","payload":"$P","signature":"$S")"), Refusal::notManifest, notManifestReason },
        { envelope (R"("format":["brisko-update-manifest/1"],"payload":"$P","signature":"$S")"), Refusal::notManifest, notManifestReason },
        { envelope (R"("format":"brisko-update-manifest/1","signature":"$S")"),  Refusal::notManifest,  notManifestReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":7,"signature":"$S")"), Refusal::notManifest, notManifestReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"$P")"),    Refusal::notSigned,    notSignedReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"","signature":"")"), Refusal::notSigned, notSignedReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"$P","signature":42)"), Refusal::notSigned, notSignedReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"","signature":"$S")"), Refusal::notManifest, payloadReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"e30","signature":"$S")"), Refusal::notManifest, payloadReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"e30=\n","signature":"$S")"), Refusal::notManifest, payloadReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"e3!=","signature":"$S")"), Refusal::notManifest, payloadReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"$P","signature":"not base64")"), Refusal::badSignature, malformedReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"$P","signature":"AAAA")"), Refusal::badSignature, malformedReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"e30=","signature":"$S")"), Refusal::badSignature, doesNotVerifyReason },
        { envelope (R"("format":"brisko-update-manifest/1","payload":"$P","signature":"$S","extra":[1,2])"), Refusal::none, "" },
    };

    for (const auto& c : cases)
    {
        const auto opened = open (c.text);
        EXPECT_EQ (opened.refusal, c.refusal) << c.text;
        EXPECT_EQ (opened.reason, juce::String (c.reason)) << c.text;

        // Whatever the kind of refusal, no releases may come through.
        if (c.refusal != Refusal::none)
        {
            EXPECT_TRUE (opened.manifest.releases.empty()) << c.text;
        }
    }
}

// Verification covers a format prefix as well as the payload. Signing with another prefix or an
// empty one fails just like editing the payload. A signature of 63 or 65 bytes is malformed, while
// a 64-byte block of zeros is well-formed but does not verify.
TEST_F (UpdateManifest, RefusesEverySignatureThatIsNotExactlyOurs)
{
    auto edited = payload;
    // Flips the lowest bit of the middle byte, so the signature made over the untouched payload no
    // longer matches.
    static_cast<char*> (edited.getData())[payload.getSize() / 2] ^= 1;

    struct Case { const char* label; juce::String text; const char* reason; };

    const Case cases[] = {
        { "payload edited after signing", TestSigner::envelope (edited, signer.signature (payload)), doesNotVerifyReason },
        { "another format prefix",        TestSigner::envelope (payload, signer.signature (payload, "brisko-update-manifest/2")), doesNotVerifyReason },
        { "prefix without its tag",       TestSigner::envelope (payload, signer.signature (payload, "")), doesNotVerifyReason },
        { "63-byte signature",            TestSigner::envelope (payload, signer.signature (payload, manifestFormat, 63)), malformedReason },
        { "65-byte signature",            TestSigner::envelope (payload, signer.signature (payload, manifestFormat, 65)), malformedReason },
        { "signature of zeros",           TestSigner::envelope (payload, juce::MemoryBlock (64, true)), doesNotVerifyReason },
    };

    for (const auto& c : cases)
        expectRefused (open (c.text), Refusal::badSignature, c.reason, c.label);

    // The same list verifies with the signer's key only.
    EXPECT_EQ (open (signer.list (validPayload())).refusal, Refusal::none);
    // The trusted key must refuse a list signed by the test key.
    expectRefused (openManifest (signer.list (validPayload()), trustedPublicKey(), false),
                   Refusal::badSignature, doesNotVerifyReason, "trusted key");
}

// Verification comes before any parsing. With a signature over other bytes, garbage gets the
// signature reason; signed, the same garbage reaches the parser and is refused as an unknown
// schema.
TEST_F (UpdateManifest, ParsesNothingBeforeTheSignatureVerifies)
{
    // A payload that is not even JSON: with a wrong signature the answer is about the signature.
    const auto garbage = TestSigner::bytesOf ("this is not json");
    expectRefused (open (TestSigner::envelope (garbage, signer.signature (payload))),
                   Refusal::badSignature, doesNotVerifyReason, "unsigned garbage");
    expectRefused (open (TestSigner::envelope (garbage, signer.signature (garbage))),
                   Refusal::badContent, schemaReason, "signed garbage");
}

TEST_F (UpdateManifest, RefusesUnknownSchemas)
{
    // The payload must be a JSON object whose schema is the number 1. A string, a boolean, a
    // fraction or a missing schema is refused, and so is trailing text or a malformed byte inside
    // a string. Every such failure is reported as an unknown schema.
    const char* payloads[] = {
        R"([1])", R"({"schema": 2})", R"({"schema": "1"})", R"({"schema": true})", R"({"schema": 0.5})",
        R"({})", "{\"schema\": 1} trailing", "{\"schema\": 1, \"name\": \"\xff\"}",
    };

    for (const auto* text : payloads)
    {
        // Built with strlen, so the bytes signed and sent carry no trailing NUL.
        juce::MemoryBlock raw (text, std::strlen (text));
        expectRefused (open (TestSigner::envelope (raw, signer.signature (raw))), Refusal::badContent, schemaReason, text);
    }
}

// Each edit gets a fresh copy of the valid payload, so one case's changes never reach another.
struct ContentCase
{
    const char* label;
    std::function<void (juce::var&)> edit;
    juce::String reason;    // empty: accepted
};

// Hosts count only as a non-empty array holding at least one lowercase non-empty string. A bare
// string, a missing key, empty or non-string entries, or upper-case names alone all give this
// reason.
const juce::String noHosts = "the update list names no download hosts";
// Given when products is missing or is an array rather than an object.
const juce::String noProducts = "the update list has no products";
// Installer reasons start with the product key and the platform key, separated by a space.
const juce::String where = testProduct + " " + testPlatform;

void setHosts (juce::var& p, const char* json)     { p.getDynamicObject()->setProperty ("allowed_hosts", juce::JSON::parse (json)); }
// Sets one field on the installer entry that installerOf selects in the payload.
void setInstaller (juce::var& p, const char* name, const juce::var& value) { installerOf (p).setProperty (name, value); }

// A schema of 1.0 counts as 1. Name and version are required together. Page and notes are
// optional, but a given page must be https. Installer URLs must be https on a listed host, with
// the host matched without regard to case; an explicit 443 is allowed, but other ports and user
// information are refused. Size must be a whole number from 1 to 4294967296. sha256 must be 64
// lowercase hex characters. min_os may be empty or missing and otherwise must parse. Fields are
// checked as url, then size, then sha256. An empty products object opens.
const ContentCase contentCases[] = {
    { "schema written as 1.0",     [] (auto& p) { p.getDynamicObject()->setProperty ("schema", 1.0); }, {} },
    { "upper-case host only",      [] (auto& p) { setHosts (p, R"(["DL.example.com"])"); }, noHosts },
    { "no hosts",                  [] (auto& p) { setHosts (p, R"([])"); }, noHosts },
    { "empty or non-string hosts", [] (auto& p) { setHosts (p, R"(["", 7, null])"); }, noHosts },
    { "hosts not an array",        [] (auto& p) { p.getDynamicObject()->setProperty ("allowed_hosts", "dl.example.com"); }, noHosts },
    { "hosts missing",             [] (auto& p) { p.getDynamicObject()->removeProperty ("allowed_hosts"); }, noHosts },
    { "products missing",          [] (auto& p) { p.getDynamicObject()->removeProperty ("products"); }, noProducts },
    { "products an array",         [] (auto& p) { p.getDynamicObject()->setProperty ("products", juce::JSON::parse ("[]")); }, noProducts },
    { "name missing",              [] (auto& p) { productOf (p).removeProperty ("name"); }, testProduct + ": no name or version" },
    { "name not a string",         [] (auto& p) { productOf (p).setProperty ("name", 5); }, testProduct + ": no name or version" },
    { "version not a version",     [] (auto& p) { productOf (p).setProperty ("version", "1.1-beta"); }, testProduct + ": no name or version" },
    { "version missing",           [] (auto& p) { productOf (p).removeProperty ("version"); }, testProduct + ": no name or version" },
    { "page http",                 [] (auto& p) { productOf (p).setProperty ("page", "http://www.example.com/"); }, testProduct + ": the page is not https" },
    { "page empty",                [] (auto& p) { productOf (p).setProperty ("page", ""); }, {} },
    { "notes and page missing",    [] (auto& p) { productOf (p).removeProperty ("page"); productOf (p).removeProperty ("notes"); }, {} },
    { "platforms missing",         [] (auto& p) { productOf (p).removeProperty ("platforms"); }, testProduct + ": no platforms" },
    { "platforms an array",        [] (auto& p) { productOf (p).setProperty ("platforms", juce::JSON::parse ("[]")); }, testProduct + ": no platforms" },
    { "port 8443",                 [] (auto& p) { setInstaller (p, "url", "https://dl.example.com:8443/a.pkg"); }, where + ": the installer is not https on an allowed host" },
    { "port 443",                  [] (auto& p) { setInstaller (p, "url", "https://dl.example.com:443/a.pkg"); }, {} },
    { "user information",          [] (auto& p) { setInstaller (p, "url", "https://me@dl.example.com/a.pkg"); }, where + ": the installer is not https on an allowed host" },
    { "upper-case url host",       [] (auto& p) { setInstaller (p, "url", "https://DL.EXAMPLE.com/a.pkg"); }, {} },
    { "http url",                  [] (auto& p) { setInstaller (p, "url", "http://dl.example.com/a.pkg"); }, where + ": the installer is not https on an allowed host" },
    { "loopback url",              [] (auto& p) { setInstaller (p, "url", "http://127.0.0.1:8080/a.pkg"); }, where + ": the installer is not https on an allowed host" },
    { "url on another host",       [] (auto& p) { setInstaller (p, "url", "https://cdn.example.com/a.pkg"); }, where + ": the installer is not https on an allowed host" },
    { "size 0",                    [] (auto& p) { setInstaller (p, "size", 0); }, where + ": no size" },
    { "size missing",              [] (auto& p) { installerOf (p).removeProperty ("size"); }, where + ": no size" },
    { "size 4294967297",           [] (auto& p) { setInstaller (p, "size", (juce::int64) 4294967297LL); }, where + ": no size" },
    { "size 4294967296",           [] (auto& p) { setInstaller (p, "size", (juce::int64) 4294967296LL); }, {} },
    { "size 1",                    [] (auto& p) { setInstaller (p, "size", 1); }, {} },
    { "size negative",             [] (auto& p) { setInstaller (p, "size", -5); }, where + ": no size" },
    { "size fractional",           [] (auto& p) { setInstaller (p, "size", 1000.5); }, where + ": no size" },
    { "size as text",              [] (auto& p) { setInstaller (p, "size", "1000"); }, where + ": no size" },
    { "size beyond 64 bits",       [] (auto& p) { setInstaller (p, "size", 1.8446744073709552e19); }, where + ": no size" },
    { "sha256 upper case",         [] (auto& p) { setInstaller (p, "sha256", testSha.toUpperCase()); }, where + ": no sha256" },
    { "sha256 63 characters",      [] (auto& p) { setInstaller (p, "sha256", testSha.dropLastCharacters (1)); }, where + ": no sha256" },
    { "sha256 missing",            [] (auto& p) { installerOf (p).removeProperty ("sha256"); }, where + ": no sha256" },
    { "min_os not a version",      [] (auto& p) { setInstaller (p, "min_os", "Sonoma"); }, where + ": min_os is not a version" },
    { "min_os empty",              [] (auto& p) { setInstaller (p, "min_os", ""); }, {} },
    { "min_os missing",            [] (auto& p) { installerOf (p).removeProperty ("min_os"); }, {} },
    { "url checked before size",   [] (auto& p) { setInstaller (p, "url", "ftp://x/"); setInstaller (p, "size", 0); }, where + ": the installer is not https on an allowed host" },
    { "size checked before sha",   [] (auto& p) { setInstaller (p, "size", 0); setInstaller (p, "sha256", "x"); }, where + ": no size" },
    { "installer not an object",   [] (auto& p) { productOf (p).setProperty ("platforms", juce::JSON::parse (R"({"win-x64": 3})")); }, testProduct + " win-x64: the installer is not https on an allowed host" },
    { "no products at all",        [] (auto& p) { p.getDynamicObject()->setProperty ("products", new juce::DynamicObject()); }, {} },
};

// Each edit is applied alone. Any expected reason must arrive with badContent and an empty
// manifest, so one failing field refuses the whole list.
TEST_F (UpdateManifest, OneBadEntrySpoilsTheWholeList)
{
    for (const auto& c : contentCases)
    {
        auto content = validPayload();
        c.edit (content);
        const auto opened = open (signer.list (content));

        if (c.reason.isEmpty())
        {
            EXPECT_EQ (opened.refusal, Refusal::none) << c.label << ": " << opened.reason;
        }
        else
        {
            expectRefused (opened, Refusal::badContent, c.reason, c.label);
        }
    }
}

// The added product copies the first and adds an installer whose two-character sha256 is invalid.
// The reason names that product and platform even though the first product is valid.
TEST_F (UpdateManifest, ABadSecondProductRefusesTheGoodFirstOne)
{
    auto content = validPayload();
    auto* products = content["products"].getDynamicObject();
    // The round trip through JSON text makes a deep copy. Copying the var directly would share the
    // DynamicObject, and the edit would change the first product too.
    auto other = juce::JSON::parse (juce::JSON::toString (products->getProperty (juce::Identifier (testProduct))));
    other.getDynamicObject()->getProperty ("platforms").getDynamicObject()->setProperty ("win-x64", juce::JSON::parse (R"({"url": "https://dl.example.com/a.exe", "size": 10, "sha256": "ab"})"));
    products->setProperty ("HwOther", other);

    expectRefused (open (signer.list (content)), Refusal::badContent, "HwOther win-x64: no sha256", "second product");
}

// A loopback http installer is refused when the last argument is false. When it is true the
// installer is kept, with its URL unchanged.
TEST_F (UpdateManifest, LoopbackInstallersOnlyWhenAsked)
{
    auto content = validPayload();
    setInstaller (content, "url", "http://localhost:8080/a.pkg");
    const auto list = signer.list (content);

    EXPECT_EQ (openManifest (list, signer.publicKey, false).refusal, Refusal::badContent);

    const auto opened = openManifest (list, signer.publicKey, true);
    ASSERT_EQ (opened.refusal, Refusal::none) << opened.reason;
    EXPECT_EQ (opened.manifest.releases.at (testProduct).installers.at (testPlatform).url, "http://localhost:8080/a.pkg");
}

// refuse builds a refused Opened with an empty manifest. isHex64 accepts exactly 64 lowercase hex
// digits and rejects upper case, 65 characters, a non-hex letter and the empty string.
TEST (UpdateManifestDetail, RefuseAndHex)
{
    const auto refused = core_detail::refuse (Refusal::notSigned, "why");
    EXPECT_EQ (refused.refusal, Refusal::notSigned);
    EXPECT_EQ (refused.reason, "why");
    EXPECT_TRUE (refused.manifest.releases.empty());

    EXPECT_TRUE (core_detail::isHex64 (testSha));
    EXPECT_FALSE (core_detail::isHex64 (testSha.toUpperCase()));
    EXPECT_FALSE (core_detail::isHex64 (testSha + "0"));
    EXPECT_FALSE (core_detail::isHex64 (testSha.replaceCharacter ('a', 'g')));
    EXPECT_FALSE (core_detail::isHex64 (""));
}

TEST (UpdateTrustedKey, WordsHoldTheKeyFirstByteMostSignificant)
{
    // Each 64-bit word fills eight key bytes with its most significant byte first. So
    // 0x0001020304050607 becomes bytes 0 to 7, and every index i holds the value i.
    const auto key = makePublicKey ({ 0x0001020304050607ull, 0x08090a0b0c0d0e0full, 0x1011121314151617ull, 0x18191a1b1c1d1e1full });

    for (size_t i = 0; i < key.size(); ++i)
        EXPECT_EQ (key[i], i);

    // wordsOf must undo makePublicKey on the trusted key.
    EXPECT_EQ (makePublicKey (wordsOf (trustedPublicKey())), trustedPublicKey());
    EXPECT_NE (trustedPublicKey(), PublicKey {});
}
} // namespace
