/*
 * Tests the JSON reader behind parseJson, isJsonNumber and readLeadingNumber. It checks how
 * numbers keep an integer or a floating kind and how strings and objects are built into juce::var.
 * It also checks that each failure reports a "line:column: message" text. The helper parsed wraps
 * the text-only overload for the cases that must succeed. The pointer-and-size overload is used
 * where the input holds a zero byte or must be cut short. An options argument turns some inputs
 * that are silently repaired by default into errors.
 */
#include <HwJson.h>

#include <gtest/gtest.h>

using namespace brisko::hw;

namespace
{

// On failure the EXPECT message names the text, and the void result makes the caller's later
// checks fail as well.
juce::var parsed (const juce::String& text)
{
    juce::var v;
    EXPECT_TRUE (parseJson (text, v).wasOk()) << text;
    return v;
}

} // namespace

TEST (Json, NumbersKeepTheirKind)
{
    // Each literal sits on a boundary: 2147483647 still fits an int and one more needs int64. The
    // 22-digit run exceeds int64 and becomes a double, 1e999 overflows to infinity, and 1e-999
    // underflows to zero.
    const auto a = parsed ("[0, -7, 2147483647, 2147483648, -123456789012345678, 1234567890123456789012, 2.5, -1e2, 1e999, 1e-999]");
    ASSERT_EQ (a.size(), 10);
    EXPECT_TRUE (a[0].isInt());
    EXPECT_EQ ((int) a[1], -7);
    EXPECT_TRUE (a[2].isInt());
    EXPECT_TRUE (a[3].isInt64());
    EXPECT_EQ ((juce::int64) a[4], -123456789012345678LL);
    EXPECT_TRUE (a[5].isDouble()) << "long digit runs become doubles rather than overflow";
    EXPECT_DOUBLE_EQ ((double) a[5], 1234567890123456789012.0);
    EXPECT_EQ ((double) a[6], 2.5);
    EXPECT_EQ ((double) a[7], -100.0);
    EXPECT_EQ ((double) a[8], std::numeric_limits<double>::infinity());
    EXPECT_EQ ((double) a[9], 0.0);
    // A boolean is not a number to isJsonNumber, even though a var can convert it to one.
    EXPECT_FALSE (isJsonNumber (parsed ("[true]")[0]));
}

TEST (Json, StringsAndObjects)
{
    const auto o = parsed (R"({ "a": "x\"\\\/\n\u00e9\ud83d\ude00", "": 1, "b": { "c": [true, false, null] }, "a2": "\u0000" })");
    EXPECT_EQ (o["a"].toString(), juce::String (juce::CharPointer_UTF8 ("x\"\\/\n\xc3\xa9\xf0\x9f\x98\x80")));
    // With default options the empty key is not stored, which leaves a, b and a2.
    EXPECT_EQ (o.getDynamicObject()->getProperties().size(), 3) << "an empty key is dropped";
    EXPECT_TRUE (o["b"]["c"][0].isBool());
    EXPECT_TRUE (o["b"]["c"][2].isVoid());
    EXPECT_EQ (o["a2"].toString(), juce::String::charToString (0xfffd));
}

TEST (Json, Failures)
{
    // Each text breaks one rule: unclosed object, trailing comma, missing colon, junk after a
    // leading zero, a bare minus, a dot or exponent with no digits, trailing text, an unknown
    // escape, an unterminated string, a partial literal, single quotes, and a missing comma.
    for (const auto* text : { "{", "[1,]", "{\"a\" 1}", "[01x]", "[-]", "[1.]", "[1e]", "{} x", "[\"\\q\"]",
                              "[\"unterminated]", "[tru]", "{'a': 1}", "[1 2]" })
    {
        juce::var v;
        const auto r = parseJson (text, v);
        EXPECT_TRUE (r.failed()) << text;
        // A failed parse leaves the output var void, so no half-built value reaches the caller.
        EXPECT_TRUE (v.isVoid()) << text;
        // Only the colon of the leading line:column position is checked here; the exact texts are
        // checked in later tests.
        EXPECT_TRUE (r.getErrorMessage().containsChar (':')) << text;
    }

    // maxJsonDepth is the deepest nesting accepted by default: one more bracket pair fails, while
    // exactly maxJsonDepth pairs succeed.
    const auto deep = juce::String::repeatedString ("[", maxJsonDepth + 1) + juce::String::repeatedString ("]", maxJsonDepth + 1);
    juce::var v;
    EXPECT_TRUE (parseJson (deep, v).failed());

    const auto deepest = juce::String::repeatedString ("[", maxJsonDepth) + juce::String::repeatedString ("]", maxJsonDepth);
    EXPECT_TRUE (parseJson (deepest, v).wasOk());
}

TEST (Json, LoneSurrogatesBecomeReplacementCharacters)
{
    // The four strings hold a high surrogate at the end, a lone low surrogate before text, a high
    // surrogate followed by an ordinary escape, and a valid pair. Each lone half becomes one
    // U+FFFD, and the character after it survives.
    const auto a = parsed (R"(["\ud800", "\udc00x", "\ud800\u0041", "\ud83d\ude00"])");
    const auto replacement = juce::String::charToString (0xfffd);
    EXPECT_EQ (a[0].toString(), replacement);
    EXPECT_EQ (a[1].toString(), replacement + "x");
    EXPECT_EQ (a[2].toString(), replacement + "A");
    EXPECT_EQ (a[3].toString(), juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80")));
}

TEST (Json, RefusesTextThatIsNotJsonWhereItIs)
{
    // The last case passes an explicit size of 3, so its zero byte counts as text after the value
    // rather than ending the input.
    const std::pair<std::string, const char*> cases[] = {
        { "", "1:1: unexpected end of text" },
        { "  \n ", "2:2: unexpected end of text" },
        { "[1,\n  x]", "2:3: syntax error" },
        { "[\"\xc3\xa9\", \"tab\there\"]", "1:12: control character in string" },
        { "[\"\xc3\xa9\", \"\xc0\xaf\"]", "1:8: malformed UTF-8" },
        { "[\"\xe2\x82\"]", "1:3: malformed UTF-8" },
        { std::string ("{}\0", 3), "1:3: unexpected text after the JSON value" },
    };

    for (const auto& [text, message] : cases)
    {
        juce::var v;
        // The size overload is needed because text.data() of the last case contains a zero byte.
        EXPECT_EQ (parseJson (text.data(), text.size(), v).getErrorMessage(), message) << text;
    }
}

TEST (Json, EachErrorSaysWhatAndWhere)
{
    // The texts users of the readers see, at the character where reading stopped.
    struct Case { std::string text; bool refuse; const char* message; };
    const Case cases[] = {
        { "{\"a\" 1}", false, "1:7: expected ':'" },
        { "{\"a\":1 \"b\":2}", false, "1:9: expected ',' or '}'" },
        { "[1 \"x\"]", false, "1:5: expected ',' or ']'" },
        { "[01]", false, "1:4: expected ',' or ']'" },
        { "{\"a\":1,}", false, "1:8: expected a property name in double quotes" },
        { "{1:2}", false, "1:2: expected a property name in double quotes" },
        { "{\"a\":1} x", false, "1:9: unexpected text after the JSON value" },
        { "[[[[[1]]]]]", false, "1:5: nesting too deep" },
        { "[1,\n  ]", false, "2:3: syntax error" },
        { "[tru]", false, "1:6: expected true" },
        { "[nul", false, "1:6: expected null" },
        { "[-x]", false, "1:3: syntax error in number" },
        { "[1.e5]", false, "1:4: syntax error in number" },
        { "[1e+]", false, "1:5: syntax error in number" },
        { "[\"abc", false, "1:7: unterminated string" },
        { "[\"a\\q\"]", false, "1:6: bad escape in string" },
        { "[\"\\u12x4\"]", false, "1:8: bad \\u escape" },
        { "[\"\\ud800\\u12\"]", false, "1:14: bad \\u escape" },
        { "[\"\xc3\xa9\xe2\x82\xac\", \"\xf0\x9f\x98\"]", false, "1:9: malformed UTF-8" },
        { "{\"\": 1}", true, "1:4: empty property name" },
        { "[\"a\\u0000b\"]", true, "1:10: \\u0000 in string" },
        { "[1e999, \"\\u0000\", 2]", true, "1:16: \\u0000 in string" },
        { "{\"a\" \"\\u0000\"}", true, "1:7: expected ':'" },
        { "[\"\\ud800x\"]", true, "1:9: lone surrogate in string" },
        { "[\"\\udc00\"]", true, "1:9: lone surrogate in string" },
    };

    for (const auto& c : cases)
    {
        juce::var v;
        EXPECT_EQ (parseJson (c.text.data(), c.text.size(), v, { 4, c.refuse }).getErrorMessage(), c.message) << c.text;
    }
}

TEST (Json, NeverReadsPastTheGivenBytes)
{
    // The bytes after the given size would complete the text; they must not be looked at.
    const std::string text = "[12345, \"abc\"]";

    // Every proper prefix, including size 0, must fail even though the buffer goes on to a
    // complete text, so reading stops at the given size.
    for (size_t size = 0; size < text.size(); ++size)
    {
        juce::var result;
        EXPECT_TRUE (parseJson (text.data(), size, result).failed()) << size;
    }
}

TEST (Json, KeepsIntegersExactAndOverflowAsDouble)
{
    juce::var result;
    // 4294967297 needs more than 32 bits, so it becomes int64. The int64 max and min stay exact,
    // and one past the max becomes a double. 1.0 is a double because of its decimal point. The
    // huge and tiny exponents must saturate rather than fail.
    const std::string text = R"({"small": -7, "big": 4294967297, "max": 9223372036854775807,
                                 "min": -9223372036854775808, "over": 9223372036854775808, "frac": 1.0,
                                 "name": "caf\u00e9", "list": [1, 2], "small frac": 2.5e-3,
                                 "huge": 1e99999999999, "tiny": -1E-99999999999})";
    ASSERT_TRUE (parseJson (text.data(), text.size(), result).wasOk());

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
    // Only "above 1e300" is required, so infinity, as in the 1e999 case, passes.
    EXPECT_GT ((double) result["huge"], 1.0e300);
    EXPECT_TRUE (result["tiny"].isDouble());
    EXPECT_LE (std::abs ((double) result["tiny"]), 1.0e-300);
    EXPECT_EQ (result["name"].toString(), juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_EQ (result["list"].size(), 2);

    // Properties keep their order; a repeated name keeps the last value.
    ASSERT_TRUE (parseJson (R"({"b":1,"a":2,"b":3})", 19, result).wasOk());
    auto& properties = result.getDynamicObject()->getProperties();
    ASSERT_EQ (properties.size(), 2);
    EXPECT_EQ (properties.getName (0).toString(), "b");
    EXPECT_EQ ((int) properties.getValueAt (0), 3);
}

TEST (Json, LeadingNumbers)
{
    // readLeadingNumber reads only the number that prefixes the text and ignores the rest. "1e"
    // and "2e+x" drop the incomplete exponent, while "VU", "", "nan" and "-" give 0. A leading "+"
    // or "." is accepted, unlike in JSON. In the last case the tiny mantissa cannot offset the
    // huge exponent, so the result is infinity.
    const std::pair<const char*, double> cases[] = {
        { "2x", 2.0 }, { "3.5x", 3.5 }, { "+3", 3.0 }, { "-20 dB", -20.0 }, { "  .5", 0.5 }, { "VU", 0.0 },
        { "", 0.0 }, { "nan", 0.0 }, { "1e3", 1000.0 }, { "1e", 1.0 }, { "2e+x", 2.0 }, { "-", 0.0 },
        { "1e99999999999999999999", std::numeric_limits<double>::infinity() }, { "1e-99999999999", 0.0 },
        { "0.0000000001e99999999", std::numeric_limits<double>::infinity() },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (readLeadingNumber (text), expected) << text;
}
