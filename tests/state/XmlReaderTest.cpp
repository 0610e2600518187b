/*
 * Checks the XML reader against JUCE's own parser on documents both accept, then against a table
 * of inputs it must refuse or accept under a nesting limit of 8, then its handling of a repeated
 * attribute and of malformed UTF-8. Each case stands alone, and a null result from readXml means
 * the input was refused.
 */
#include <HwXmlReader.h>

#include <gtest/gtest.h>

#include <cstring>

using brisko::hw::readXml;

TEST (XmlReader, GivesTheTreeJuceWouldGive)
{
    const char* documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A p=\"1\" q='x &lt;&amp;&gt;&quot;&apos; &#65;&#x42;'>\n  <B/>\n</A>\n",
        "<A>  lead <!-- c --> and tail\r\n <B>x</B>  \n\t <![CDATA[ <raw> ]]><![CDATA[  ]]></A>",
        "<!-- before --><A b=\"line&#10;break\"><C d=\"\"/>R&amp;B</A><!-- after -->",
    };

    for (const auto* text : documents)
    {
        const auto ours = readXml (text);
        // JUCE's parser gives the reference tree, and both parsers must succeed before the trees
        // are compared.
        const auto juces = juce::parseXML (juce::String (text));
        ASSERT_NE (ours, nullptr) << text;
        ASSERT_NE (juces, nullptr) << text;
        // With false as the second argument, attribute order counts too, so the reader must keep
        // attributes in document order.
        EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false)) << ours->toString() << "\n" << juces->toString();
    }
}

TEST (XmlReader, RefusesAnythingButOneWellFormedDocumentOfOurs)
{
    const auto attributes = [] (int count)
    {
        juce::String text ("<A");

        for (int i = 0; i < count; ++i)
            text << " a" << i << "=\"\"";

        return text + "/>";
    };

    const auto nested = [] (int depth)
    {
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    };

    // Each pair is an input and whether readXml with a depth limit of 8 must return a tree. A tree
    // is expected only for exactly one root element, with comments and a leading XML declaration
    // around it, no DTD or processing instructions, and quoted, space-separated attributes.
    // nested(8) passes and nested(9) fails, so 8 is the deepest nesting allowed. 1024 attributes
    // pass and 1025 fail.
    const std::pair<juce::String, bool> cases[] {
        { "", false },
        { "   ", false },
        { "just text", false },
        { "<A>", false },
        { "<A></B>", false },
        { "<A/><B/>", false },
        { "<A/>text", false },
        { "text<A/>", false },
        { "<A/> <!-- fine --> ", true },
        { "<!DOCTYPE A [<!ENTITY e 'x'>]><A>&e;</A>", false },
        { "<A><?pi x?>text</A>", false },
        { "<?pi x?><A/>", false },
        { "<?xml version=\"1.0\"?><A/>", true },
        { "<A/><?xml version=\"1.0\"?>", false },
        { "<A b=c/>", false },
        { "<A b='1'c='2'/>", false },
        { nested (8), true },
        { nested (9), false },
        { nested (200000), false },
        { attributes (1024), true },
        { attributes (1025), false },
    };

    for (const auto& [text, readable] : cases)
        EXPECT_EQ (readXml (text, 8) != nullptr, readable) << text.substring (0, 80);
}

TEST (XmlReader, TheFirstOfARepeatedAttributeCounts)
{
    // The later duplicate id is dropped rather than overwriting the first, so the count is 2 and v
    // stays at index 1.
    const auto xml = readXml ("<A id=\"first\" v=\"1\" id=\"second\"/>");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getStringAttribute ("id"), "first");
    EXPECT_EQ (xml->getAttributeName (1), "v");
}

TEST (XmlReader, RefusesBytesThatAreNotUtf8AsTheStandardDefinesIt)
{
    // Overlong forms, surrogates, code points past U+10FFFF and cut-off sequences, in text,
    // attribute values and names; the first is what a fuzzer found overflowing a string.
    const char* documents[] = {
        "<A>\xe0\x96\x9b</A>", "<A b=\"\xc0\xaf\"/>", "<A\xe0\x80\xaf/>", "<A>\xed\xa0\x80</A>",
        "<A>\xf4\x90\x80\x80</A>", "<A>\xf8\x88\x80\x80\x80</A>", "<A>\xe2\x82</A>", "<A>\xc3</A>",
    };

    for (const auto* bytes : documents)
        EXPECT_EQ (readXml (juce::String::fromUTF8 (bytes, (int) std::strlen (bytes))), nullptr) << bytes;

    // Well-formed two-, three- and four-byte sequences must still be read, and the attribute must
    // come back as the same characters.
    const auto fine = readXml (juce::String::fromUTF8 ("<A b=\"\xc3\xa9\">\xe2\x82\xac \xf0\x9f\x8e\x9b</A>"));
    ASSERT_NE (fine, nullptr);
    EXPECT_EQ (fine->getStringAttribute ("b"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")));
}
