#include "HwXmlGuard.h"

#include <cstring>

namespace brisko::hw
{

namespace
{
/** Skips p past the next occurrence of end; false when there is none. */
bool skipPast (juce::CharPointer_UTF8& p, const char* end)
{
    const auto at = p.indexOf (juce::CharPointer_UTF8 (end));

    if (at < 0)
        return false;

    p += at + (int) std::strlen (end);
    return true;
}

bool isNameChar (juce::juce_wchar c)
{
    return (c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)) || c == '_' || c == '-' || c == ':' || c == '.';
}

bool isBlank (juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/** Skips p over an entity reference ("&name;" or "&#digits;"); false for anything else, which
    the parser might read past a quote or expand into markup.
*/
bool skipEntity (juce::CharPointer_UTF8& p)
{
    ++p;
    auto length = 0;

    for (; isNameChar (*p) || *p == '#'; ++p)
        ++length;

    if (length == 0 || *p != ';')
        return false;

    ++p;
    return true;
}

/** Skips p over a start tag from its name to its '>', in the strict form the parser reads the
    same way: name, then blank-separated name="value" pairs, then '>' or "/>".
*/
bool skipStartTag (juce::CharPointer_UTF8& p, bool& selfClosing)
{
    const auto skipName = [&p]
    {
        const auto start = p;

        while (isNameChar (*p))
            ++p;

        return p != start;
    };

    const auto skipBlanks = [&p] { while (isBlank (*p)) ++p; };

    if (! skipName())
        return false;

    for (;;)
    {
        skipBlanks();

        if (*p == '>' || (*p == '/' && p[1] == '>'))
        {
            selfClosing = *p == '/';
            p += selfClosing ? 2 : 1;
            return true;
        }

        if (! skipName())
            return false;

        skipBlanks();

        if (p.getAndAdvance() != '=')
            return false;

        skipBlanks();
        const auto quote = p.getAndAdvance();

        if (quote != '"' && quote != '\'')
            return false;

        for (auto c = *p; c != quote; c = *p)
        {
            if (c == 0 || (c == '&' && ! skipEntity (p)))
                return false;

            if (c != '&')
                ++p;
        }

        ++p;
    }
}

} // namespace

bool xmlParserCanTake (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (p.compareUpTo (juce::CharPointer_UTF8 ("<?xml"), 5) == 0 && ! skipPast (p, "?>"))
        return false;

    auto depth = 0;

    while (! p.isEmpty())
    {
        if (*p == '&')
        {
            if (! skipEntity (p))
                return false;

            continue;
        }

        if (p.getAndAdvance() != '<')
            continue;

        if (*p == '/')
        {
            depth = std::max (0, depth - 1);

            if (! skipPast (p, ">"))
                return true;   // unterminated: the parser fails on it

            continue;
        }

        if (*p == '!')
        {
            const auto* end = p.compareUpTo (juce::CharPointer_UTF8 ("!--"), 3) == 0 ? "-->"
                            : p.compareUpTo (juce::CharPointer_UTF8 ("![CDATA["), 8) == 0 ? "]]>" : nullptr;

            if (end == nullptr)
                return false;   // declarations, a document type among them

            if (! skipPast (p, end))
                return true;

            continue;
        }

        auto selfClosing = false;

        if (! skipStartTag (p, selfClosing))
            return false;

        if (! selfClosing && ++depth > maxDepth)
            return false;
    }

    return true;
}

} // namespace brisko::hw
