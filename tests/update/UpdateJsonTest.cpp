#include <UpdateJson.h>
#include <gtest/gtest.h>

using brisko::update::core_detail::maxJsonDepth;
using brisko::update::core_detail::parseJson;

namespace
{
bool parses (const std::string& text)
{
    juce::var result;
    return parseJson (text.data(), text.size(), result);
}

TEST (UpdateJson, AcceptsStandardJsonOnly)
{
    const char* accepted[] = {
        R"({})", R"([])", R"( {"a": [1, -2, 3.5e2, true, false, null, "x"]} )", R"("text")", "0", "-0",
        R"({"a":{"b":{}}})", R"(["\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"])", "\t\r\n[1]\n", "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]",
    };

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

TEST (UpdateJson, NeverReadsPastTheGivenBytes)
{
    // The bytes after the given size would complete the text; they must not be looked at.
    const std::string text = "[12345, \"abc\"]";

    for (size_t size = 0; size < text.size(); ++size)
    {
        juce::var result;
        EXPECT_FALSE (parseJson (text.data(), size, result)) << size;
    }
}

TEST (UpdateJson, LimitsNesting)
{
    const auto nested = [] (int depth) { return std::string ((size_t) depth, '[') + std::string ((size_t) depth, ']'); };

    EXPECT_TRUE (parses (nested (maxJsonDepth)));
    EXPECT_FALSE (parses (nested (maxJsonDepth + 1)));
    EXPECT_FALSE (parses (nested (1000000)));
}

TEST (UpdateJson, KeepsIntegersExactAndOverflowAsDouble)
{
    juce::var result;
    const std::string text = R"({"small": -7, "big": 4294967297, "max": 9223372036854775807,
                                 "min": -9223372036854775808, "over": 9223372036854775808, "frac": 1.0,
                                 "name": "caf\u00e9", "list": [1, 2], "small frac": 2.5e-3,
                                 "huge": 1e99999999999, "tiny": -1E-99999999999})";
    ASSERT_TRUE (parseJson (text.data(), text.size(), result));

    EXPECT_TRUE (result["small"].isInt());
    EXPECT_EQ ((int) result["small"], -7);
    EXPECT_TRUE (result["big"].isInt64());
    EXPECT_EQ ((juce::int64) result["big"], 4294967297LL);
    EXPECT_EQ ((juce::int64) result["max"], std::numeric_limits<juce::int64>::max());
    EXPECT_EQ ((juce::int64) result["min"], std::numeric_limits<juce::int64>::min());
    EXPECT_TRUE (result["over"].isDouble());
    EXPECT_TRUE (result["frac"].isDouble());
    EXPECT_DOUBLE_EQ ((double) result["small frac"], 0.0025);
    EXPECT_TRUE (result["huge"].isDouble());
    EXPECT_GT ((double) result["huge"], 1.0e300);
    EXPECT_TRUE (result["tiny"].isDouble());
    EXPECT_LE (std::abs ((double) result["tiny"]), 1.0e-300);
    EXPECT_EQ (result["name"].toString(), juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_EQ (result["list"].size(), 2);

    // Properties keep their order; a repeated name keeps the last value.
    ASSERT_TRUE (parseJson (R"({"b":1,"a":2,"b":3})", 19, result));
    auto& properties = result.getDynamicObject()->getProperties();
    ASSERT_EQ (properties.size(), 2);
    EXPECT_EQ (properties.getName (0).toString(), "b");
    EXPECT_EQ ((int) properties.getValueAt (0), 3);
}
} // namespace
