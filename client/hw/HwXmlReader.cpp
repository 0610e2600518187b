#include "HwXmlReader.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace brisko::hw
{

namespace
{
/** Far more than any element of ours carries; JUCE adds each attribute at the end of a list,
    so a huge count would make reading quadratic.
*/
constexpr int maxAttributes = 1024;

/** True when the bytes are UTF-8 as the standard defines it: no overlong forms, no surrogates,
    nothing past U+10FFFF. JUCE's own check lets overlong forms through, and JUCE then sizes a
    string by its re-encoded length but copies the longer original: past the end of the buffer.
*/
bool isWellFormedUtf8 (const unsigned char* s, size_t n) noexcept
{
    for (size_t i = 0; i < n;)
    {
        const auto b = s[i];

        if (b < 0x80)
        {
            ++i;
            continue;
        }

        int extra;
        unsigned char low = 0x80, high = 0xbf;

        if (b >= 0xc2 && b <= 0xdf)       extra = 1;
        else if (b == 0xe0)               { extra = 2; low = 0xa0; }
        else if (b == 0xed)               { extra = 2; high = 0x9f; }
        else if (b >= 0xe1 && b <= 0xef)  extra = 2;
        else if (b == 0xf0)               { extra = 3; low = 0x90; }
        else if (b >= 0xf1 && b <= 0xf3)  extra = 3;
        else if (b == 0xf4)               { extra = 3; high = 0x8f; }
        else                              return false;

        if (n - i <= (size_t) extra || s[i + 1] < low || s[i + 1] > high)
            return false;

        for (int k = 2; k <= extra; ++k)
            if ((s[i + (size_t) k] & 0xc0) != 0x80)
                return false;

        i += (size_t) extra + 1;
    }

    return true;
}

juce::String fromUtf8 (const pugi::char_t* text)
{
    return juce::String::fromUTF8 (text);
}

bool isBlankText (const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata && ! fromUtf8 (node.value()).containsNonWhitespaceChars();
}

/** The only element at the top, with white space and an XML declaration before anything
    else around it; a null node when there is anything more.
*/
pugi::xml_node onlyRoot (const pugi::xml_document& document)
{
    pugi::xml_node root;
    auto declarationAllowed = true;

    for (const auto& node : document.children())
    {
        const auto blank = isBlankText (node);
        const auto firstDeclaration = node.type() == pugi::node_declaration && declarationAllowed;

        if (node.type() == pugi::node_element && ! root)
            root = node;
        else if (! blank && ! firstDeclaration)
            return {};

        declarationAllowed = declarationAllowed && blank;
    }

    return root;
}

bool isTakeable (const pugi::xml_node& element)
{
    if (! juce::XmlElement::isValidXmlName (fromUtf8 (element.name())))
        return false;

    auto count = 0;

    for (const auto& attribute : element.attributes())
        if (++count > maxAttributes || ! juce::XmlElement::isValidXmlName (fromUtf8 (attribute.name())))
            return false;

    return true;
}

/** Walks the tree without recursion: its depth is not known to be bounded yet. */
bool isTakeableTree (const pugi::xml_node& root, int maxDepth)
{
    auto node = root;
    auto depth = 1;

    for (;;)
    {
        const auto type = node.type();

        if (type == pugi::node_element && (depth > maxDepth || ! isTakeable (node)))
            return false;

        if (type != pugi::node_element && type != pugi::node_pcdata && type != pugi::node_cdata)
            return false;

        if (const auto child = node.first_child())
        {
            node = child;
            ++depth;
            continue;
        }

        while (node != root && ! node.next_sibling())
        {
            node = node.parent();
            --depth;
        }

        if (node == root)
            return true;

        node = node.next_sibling();
    }
}

juce::String withUnixLineEnds (const juce::String& text)
{
    return text.replace ("\r\n", "\n").replace ("\r", "\n");
}

/** Recurses once per level: called only on a tree whose depth has been checked. */
std::unique_ptr<juce::XmlElement> convert (const pugi::xml_node& element)
{
    auto result = std::make_unique<juce::XmlElement> (fromUtf8 (element.name()));
    std::unordered_set<std::string_view> seen;

    for (const auto& attribute : element.attributes())
        if (seen.insert (attribute.name()).second)
            result->setAttribute (juce::Identifier (fromUtf8 (attribute.name())), fromUtf8 (attribute.value()));

    std::vector<std::unique_ptr<juce::XmlElement>> children;
    std::string text;

    const auto endText = [&]
    {
        const auto content = juce::String::fromUTF8 (text.data(), (int) text.size());

        if (content.containsNonWhitespaceChars())
            children.emplace_back (juce::XmlElement::createTextElement (withUnixLineEnds (content)));

        text.clear();
    };

    for (const auto& child : element.children())
    {
        if (child.type() == pugi::node_pcdata)
        {
            text += child.value();
            continue;
        }

        endText();

        if (child.type() == pugi::node_cdata)
            children.emplace_back (juce::XmlElement::createTextElement (fromUtf8 (child.value())));
        else
            children.push_back (convert (child));
    }

    endText();

    // Prepended from the last: appending walks the whole list each time.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        result->prependChildElement (child->release());

    return result;
}
} // namespace

std::unique_ptr<juce::XmlElement> readXml (const juce::String& text, int maxDepth)
{
    const auto* raw = text.toRawUTF8();
    return readXml (raw, std::strlen (raw), maxDepth);
}

std::unique_ptr<juce::XmlElement> readXml (const char* utf8, size_t maxBytes, int maxDepth)
{
    // No entity expansion, no line-end or attribute white-space changes: what JUCE reads.
    constexpr auto options = pugi::parse_escapes | pugi::parse_cdata | pugi::parse_ws_pcdata | pugi::parse_pi
                           | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment;

    if (utf8 == nullptr)
        return nullptr;

    // Every string below is made from pieces of these bytes (or from character references,
    // which the parser encodes correctly), so checking them once here covers them all.
    const auto* raw = utf8;
    const auto size = strnlen (raw, maxBytes);

    if (! isWellFormedUtf8 (reinterpret_cast<const unsigned char*> (raw), size))
        return nullptr;

    pugi::xml_document document;

    if (! document.load_buffer (raw, size, options, pugi::encoding_utf8))
        return nullptr;

    const auto root = onlyRoot (document);

    if (! root || ! isTakeableTree (root, maxDepth))
        return nullptr;

    return convert (root);
}

} // namespace brisko::hw
