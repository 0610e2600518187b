/*
 * Table-driven tests for Version. The parse cases expect an optional single leading v or V,
 * surrounding whitespace, and one to four dot-separated decimal components. Any other shape gives
 * ok false with empty parts. Comparison is checked in both directions, with missing trailing
 * components counting as zero. toString is expected to join the parsed parts without leading
 * zeros, and to give empty text when the parse failed.
 */
#include <brisko_update.h>
#include <gtest/gtest.h>

using brisko::update::Version;

namespace
{
struct ParseCase
{
    const char* text;
    bool ok;
    std::vector<int> parts;
};

// Each row pairs an input with its expected ok flag and parts; every failing row expects empty
// parts.
const ParseCase parseCases[] = {
    { "1.0.2",        true,  { 1, 0, 2 } },
    { "v1.0.2",       true,  { 1, 0, 2 } },
    { "V1.0.2",       true,  { 1, 0, 2 } },
    { "  1.0 \n",     true,  { 1, 0 } },
    { "1.2.3.4",      true,  { 1, 2, 3, 4 } },
    { "7",            true,  { 7 } },
    { "999999.0",     true,  { 999999, 0 } },
    { "01.002",       true,  { 1, 2 } },
    { "",             false, {} },
    { "v",            false, {} },
    { "1.",           false, {} },
    { ".1",           false, {} },
    { "1..2",         false, {} },
    { "1.0.0.0.0",    false, {} },
    { "1.2a",         false, {} },
    { "1234567",      false, {} },
    { "1.0.2-beta",   false, {} },
    { "-1.0",         false, {} },
    { "vv1.0",        false, {} },
    { "v 1.0",        false, {} },
    { "1 .0",         false, {} },
    { "1,0",          false, {} },
    { "\xd9\xa1.0",   false, {} },   // an Arabic-Indic digit one
};

TEST (UpdateVersion, ParsesOnlyPlainDottedNumbers)
{
    for (const auto& c : parseCases)
    {
        // fromUTF8 lets multi-byte input reach the parser as characters rather than raw bytes.
        const auto version = Version::parse (juce::String::fromUTF8 (c.text));
        EXPECT_EQ (version.ok, c.ok) << c.text;
        // Parts are compared even when ok is false, so a failed parse must leave parts empty, not
        // partly filled.
        EXPECT_EQ (version.parts, c.parts) << c.text;
    }
}

struct CompareCase
{
    const char* a;
    const char* b;
    int expected;
};

// Comparison is numeric per component: "1.10" beats "1.9" because 10 > 9, and "2" beats "1.99.99"
// on the first component alone.
const CompareCase compareCases[] = {
    { "1.0",      "1.0.0",    0 },
    { "1.0.2",    "1.0.2.0",  0 },
    { "1.0.2",    "1.0.3",   -1 },
    { "1.1",      "1.0.9",    1 },
    { "1.10",     "1.9",      1 },
    { "2",        "1.99.99",  1 },
    { "1.0.0.1",  "1",        1 },
    { "13.6",     "14",      -1 },
    { "v1.0.2",   "1.0.2",    0 },
};

TEST (UpdateVersion, ComparesComponentByComponentWithMissingAsZero)
{
    for (const auto& c : compareCases)
    {
        const auto a = Version::parse (c.a);
        const auto b = Version::parse (c.b);
        EXPECT_EQ (a.compare (b), c.expected) << c.a << " vs " << c.b;
        // Swapping the operands must negate the result, which checks that compare is
        // antisymmetric.
        EXPECT_EQ (b.compare (a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST (UpdateVersion, TextJoinsTheParts)
{
    // Leading zeros and the v are dropped: "v01.0.20" parses to 1, 0, 20 and prints as "1.0.20".
    EXPECT_EQ (Version::parse ("v01.0.20").toString(), "1.0.20");
    EXPECT_EQ (Version::parse ("1.2.3.4").toString(), "1.2.3.4");
    // A failed parse has no parts, so its text is empty.
    EXPECT_EQ (Version::parse ("1.").toString(), "");
}
} // namespace
