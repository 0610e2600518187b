#include <HwJson.h>

#include <gtest/gtest.h>

using namespace brisko::hw;

namespace
{

juce::var parsed (const juce::String& text)
{
    juce::var v;
    EXPECT_TRUE (parseJson (text, v).wasOk()) << text;
    return v;
}

} // namespace

TEST (Json, NumbersKeepTheirKind)
{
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
    EXPECT_FALSE (isJsonNumber (parsed ("[true]")[0]));
}

TEST (Json, StringsAndObjects)
{
    const auto o = parsed (R"({ "a": "x\"\\\/\n\u00e9\ud83d\ude00", "": 1, "b": { "c": [true, false, null] }, "a2": "\u0000" })");
    EXPECT_EQ (o["a"].toString(), juce::String (juce::CharPointer_UTF8 ("x\"\\/\n\xc3\xa9\xf0\x9f\x98\x80")));
    EXPECT_EQ (o.getDynamicObject()->getProperties().size(), 3) << "an empty key is dropped";
    EXPECT_TRUE (o["b"]["c"][0].isBool());
    EXPECT_TRUE (o["b"]["c"][2].isVoid());
    EXPECT_EQ (o["a2"].toString(), juce::String::charToString (0xfffd));
}

TEST (Json, Failures)
{
    for (const auto* text : { "{", "[1,]", "{\"a\" 1}", "[01x]", "[-]", "[1.]", "[1e]", "{} x", "[\"\\q\"]",
                              "[\"unterminated]", "[tru]", "{'a': 1}", "[1 2]" })
    {
        juce::var v;
        const auto r = parseJson (text, v);
        EXPECT_TRUE (r.failed()) << text;
        EXPECT_TRUE (v.isVoid()) << text;
        EXPECT_TRUE (r.getErrorMessage().containsChar (':')) << text;
    }

    const auto deep = juce::String::repeatedString ("[", maxJsonDepth + 1) + juce::String::repeatedString ("]", maxJsonDepth + 1);
    juce::var v;
    EXPECT_TRUE (parseJson (deep, v).failed());

    const auto deepest = juce::String::repeatedString ("[", maxJsonDepth) + juce::String::repeatedString ("]", maxJsonDepth);
    EXPECT_TRUE (parseJson (deepest, v).wasOk());
}

TEST (Json, LeadingNumbers)
{
    const std::pair<const char*, double> cases[] = {
        { "2x", 2.0 }, { "3.5x", 3.5 }, { "+3", 3.0 }, { "-20 dB", -20.0 }, { "  .5", 0.5 }, { "VU", 0.0 },
        { "", 0.0 }, { "nan", 0.0 }, { "1e3", 1000.0 }, { "1e", 1.0 }, { "2e+x", 2.0 }, { "-", 0.0 },
        { "1e99999999999999999999", std::numeric_limits<double>::infinity() }, { "1e-99999999999", 0.0 },
        { "0.0000000001e99999999", std::numeric_limits<double>::infinity() },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (readLeadingNumber (text), expected) << text;
}
