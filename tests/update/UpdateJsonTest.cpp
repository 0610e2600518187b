/*
 * Checks that the JSON options used for the update list accept strict standard JSON and nothing
 * looser, and that they cap the nesting depth. The parses helper hands the parser raw bytes with
 * an explicit length.
 */
#include <UpdateManifest.h>
#include <gtest/gtest.h>

using brisko::update::core_detail::manifestJsonOptions;

namespace
{
// The update list's envelope and payload are read with these options.
bool parses (const std::string& text)
{
    juce::var result;
    // Only success matters; the parsed value is discarded. Because the length is passed, an
    // embedded NUL reaches the parser instead of ending the text.
    return brisko::hw::parseJson (text.data(), text.size(), result, manifestJsonOptions).wasOk();
}

TEST (UpdateJson, AcceptsStandardJsonOnly)
{
    const char* accepted[] = {
        R"({})", R"([])", R"( {"a": [1, -2, 3.5e2, true, false, null, "x"]} )", R"("text")", "0", "-0",
        R"({"a":{"b":{}}})", R"(["\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"])", "\t\r\n[1]\n", "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]",
    };

    // Refused inputs include empty text, trailing commas, single quotes, unquoted keys, leading
    // zeros, bare fractions, NaN, bad or incomplete escapes, raw control characters in strings, an
    // empty key, malformed UTF-8 and trailing content.
    const char* refused[] = {
        "", " ", "{", "[", "[ -", "-", "[1,]", "{\"a\":1,}", "{'a':1}", "{\"a\" 1}", "{a:1}", "[01]", "[1.]", "[.5]",
        "[1e]", "[+1]", "[- 1]", "[0x10]", "[NaN]", "[Infinity]", "[tru]", "[nul]", "{} {}", "{}x", "[1] 2",
        "[\"\\a\"]", "[\"\\u12\"]", "[\"\\u0000\"]", "[\"\\ud800\"]", "[\"\\udc00\"]", "[\"\\ud800\\u0041\"]",
        "[\"tab\there\"]", "[\"line\nbreak\"]", "[\"open", "{\"\":1}", "[\"\xc3\"]", "[\"\xc0\xaf\"]",
        "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xff\"]", "[\"\xe2\x82\"]", "\xef\xbb\xbf{}",
    };

    for (const auto* text : accepted)
        EXPECT_TRUE (parses (text)) << text;

    for (const auto* text : refused)
        EXPECT_FALSE (parses (text)) << text;

    // An embedded NUL is not white space.
    EXPECT_FALSE (parses (std::string ("{}\0", 3)));
}

// Exactly maxDepth levels of brackets parse and one more fails. A million-deep input must fail as
// well.
TEST (UpdateJson, LimitsNesting)
{
    const auto nested = [] (int depth) { return std::string ((size_t) depth, '[') + std::string ((size_t) depth, ']'); };

    EXPECT_TRUE (parses (nested (manifestJsonOptions.maxDepth)));
    EXPECT_FALSE (parses (nested (manifestJsonOptions.maxDepth + 1)));
    EXPECT_FALSE (parses (nested (1000000)));
}
} // namespace
