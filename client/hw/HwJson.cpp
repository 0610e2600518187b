#include "HwJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace brisko::hw
{

namespace
{

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/** Where a reader stopped: a byte offset (one past the end reads as a further column) and why. */
struct Failure
{
    size_t offset = 0;
    juce::String message;

    bool happened() const noexcept { return message.isNotEmpty(); }
};

/** The text as the library gets it: the same length, so every offset means the same byte.

    The library reads a few texts differently from us. It ends the text at a NUL, refuses
    numbers beyond the range of a double and refuses escaped lone surrogates; we read a NUL as
    any other stray byte, such numbers as infinities and such escapes (and "\u0000", which a
    juce::String cannot hold) as U+FFFD. So NULs become another control character, such
    numbers become zeros of the same length, listed here with their value, and such escapes
    become "\ufffd" or, when they are refused, are noted as the error they are.
*/
struct Prepared
{
    std::string bytes;
    std::vector<std::pair<size_t, double>> infinities; // end of each such number, its value
    size_t unrepresentableStart = 0;
    Failure unrepresentable;
};

/** The value of four hex digits at `at`, or -1. */
long hex4 (const std::string& t, size_t at)
{
    if (at + 4 > t.size())
        return -1;

    long value = 0;

    for (auto i = at; i < at + 4; ++i)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) t[i]);

        if (digit < 0)
            return -1;

        value = (value << 4) | digit;
    }

    return value;
}

/** Handles the escape at t[i] (a backslash); returns where reading goes on, which is the end
    when the escape is broken: both readers stop there.
*/
size_t prepareEscape (Prepared& p, size_t i, bool refuse)
{
    auto& t = p.bytes;

    if (i + 1 < t.size() && t[i + 1] != 'u')
        return t[i + 1] != 0 && std::strchr ("\"\\/bfnrt", t[i + 1]) != nullptr ? i + 2 : t.size();

    const auto code = hex4 (t, i + 2);

    if (code < 0)
        return t.size();

    const auto isLow = [] (long c) { return c >= 0xdc00 && c <= 0xdfff; };
    const auto high = code >= 0xd800 && code <= 0xdbff;

    if (high && i + 8 <= t.size() && t[i + 6] == '\\' && t[i + 7] == 'u')
    {
        const auto next = hex4 (t, i + 8);

        if (next < 0)
            return t.size();

        if (isLow (next))
            return i + 12;  // a pair
    }

    if (code == 0 || high || isLow (code))
    {
        if (! refuse)
            t.replace (i + 2, 4, "fffd");
        else if (! p.unrepresentable.happened())
        {
            p.unrepresentableStart = i;
            p.unrepresentable = { i + 6, code == 0 ? "\\u0000 in string" : "lone surrogate in string" };
        }
    }

    return i + 6;
}

/** The end of the number token at t[i] ('-' or a digit), as the library reads it; sets
    `complete` when it is a whole number rather than where one breaks off.
*/
size_t numberEnd (const std::string& t, size_t i, bool& complete)
{
    const auto digitsFrom = [&t] (size_t j)
    {
        while (j < t.size() && isDigit (t[j]))
            ++j;

        return j;
    };

    complete = false;
    auto j = t[i] == '-' ? i + 1 : i;

    if (j == t.size() || ! isDigit (t[j]))
        return j;

    j = t[j] == '0' ? j + 1 : digitsFrom (j);

    if (j < t.size() && t[j] == '.')
    {
        if (++j == t.size() || ! isDigit (t[j]))
            return j;

        j = digitsFrom (j);
    }

    if (j < t.size() && (t[j] == 'e' || t[j] == 'E'))
    {
        if (++j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;

        if (j == t.size() || ! isDigit (t[j]))
            return j;

        j = digitsFrom (j);
    }

    complete = true;
    return j;
}

/** Handles a number starting at t[i]; returns where reading goes on, which is the end when
    the number is broken: both readers stop there.
*/
size_t prepareNumber (Prepared& p, size_t i)
{
    auto& t = p.bytes;
    auto complete = false;
    const auto j = numberEnd (t, i, complete);
    double value = 0.0;

    if (! complete)
        return t.size();

    if (std::from_chars (t.data() + i, t.data() + j, value).ec == std::errc::result_out_of_range)
    {
        value = readLeadingNumber (juce::String (t.data() + i, j - i));

        if (std::isinf (value))
        {
            // Never shorter than "1e309", so a zero of the same length always fits.
            const auto sign = t[i] == '-' ? std::string ("-") : std::string();
            t.replace (i, j - i, sign + "0e" + std::string (j - i - 2 - sign.size(), '0'));
            p.infinities.emplace_back (j, value);
        }
    }

    return j;
}

Prepared prepare (const char* data, size_t size, bool refuseUnrepresentable)
{
    Prepared p { std::string (data, size), {}, 0, {} };
    auto& t = p.bytes;
    std::replace (t.begin(), t.end(), '\0', '\1');
    auto inString = false;

    for (size_t i = 0; i < t.size();)
    {
        const auto c = t[i];

        if (inString)
        {
            inString = c != '"';
            i = c == '\\' ? prepareEscape (p, i, refuseUnrepresentable) : i + 1;
        }
        else if (c == '-' || isDigit (c))
        {
            i = prepareNumber (p, i);
        }
        else
        {
            inString = c == '"';
            ++i;
        }
    }

    return p;
}

/** An input iterator over the prepared bytes that tells how far the library has read. */
struct Cursor
{
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at;
    const char** furthest;

    reference operator*() const noexcept { return *at; }
    Cursor& operator++() noexcept { *furthest = ++at; return *this; }
    bool operator== (const Cursor& other) const noexcept { return at == other.at; }
    bool operator!= (const Cursor& other) const noexcept { return at != other.at; }
};

/** Builds the juce::var from the library's events, counts the depth and turns the library's
    errors into ours, at the places our readers have always reported them.
*/
class VarBuilder
{
public:
    VarBuilder (const std::string& textToRead, const Prepared& preparedText, JsonOptions readerOptions)
        : text (textToRead), prepared (preparedText), options (readerOptions), furthest (text.data())
    {
    }

    bool read()
    {
        const auto* begin = text.data();
        const auto* end = begin + text.size();
        const auto ok = nlohmann::json::sax_parse (Cursor { begin, &furthest }, Cursor { end, &furthest }, this);

        if (! ok && ! failure.happened())
            failure = { taken(), "syntax error" };

        // A refused escape counts where our reading meets it: before any later error.
        if (prepared.unrepresentable.happened() && (ok || prepared.unrepresentableStart < failure.offset))
            failure = prepared.unrepresentable;

        return ok && ! failure.happened();
    }

    juce::var result;
    Failure failure;

    //==============================================================================
    // The library's SAX interface.
    bool null() { return add ({}, taken()); }
    bool boolean (bool value) { return add (value, taken()); }
    bool number_integer (std::int64_t value) { return add (integer (value), numberEnd()); }

    bool number_unsigned (std::uint64_t value)
    {
        if (value <= (std::uint64_t) std::numeric_limits<juce::int64>::max())
            return add (integer ((juce::int64) value), numberEnd());

        return add ((double) value, numberEnd());
    }

    bool number_float (double value, const std::string&)
    {
        const auto end = numberEnd();

        if (nextInfinity < prepared.infinities.size() && prepared.infinities[nextInfinity].first == end)
            value = prepared.infinities[nextInfinity++].second;

        return add (value, end);
    }

    bool string (std::string& value) { return add (juce::String::fromUTF8 (value.data(), (int) value.size()), taken()); }
    bool binary (nlohmann::json::binary_t&) { return false; } // never in a JSON text

    bool start_object (std::size_t) { return open (juce::var (new juce::DynamicObject())); }
    bool start_array (std::size_t) { return open (juce::Array<juce::var>()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key (std::string& name)
    {
        lastEnd = taken();
        justOpened = false;

        if (name.empty() && options.refuseUnrepresentable)
            return fail (lastEnd, "empty property name");

        stack.back().key = juce::String::fromUTF8 (name.data(), (int) name.size());
        return true;
    }

    bool parse_error (std::size_t consumed, const std::string&, const nlohmann::detail::exception& e)
    {
        failure = locate (consumed, e.what());
        return false;
    }

private:
    struct Frame
    {
        juce::var value;
        juce::String key;
    };

    const std::string& text;
    const Prepared& prepared;
    const JsonOptions options;
    const char* furthest;
    std::vector<Frame> stack;
    size_t lastEnd = 0, nextInfinity = 0;
    bool justOpened = false, rootDone = false;

    size_t taken() const noexcept { return (size_t) (furthest - text.data()); }

    /** The end of the number just read: it starts after the last token and a ',' or ':'. */
    size_t numberEnd() const noexcept
    {
        auto start = skipBlanks (lastEnd);

        if (start < text.size() && (text[start] == ',' || text[start] == ':'))
            start = skipBlanks (start + 1);

        auto complete = false;
        return brisko::hw::numberEnd (text, start, complete);
    }

    static juce::var integer (juce::int64 value)
    {
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return (int) value;

        return value;
    }

    bool fail (size_t offset, const juce::String& message)
    {
        failure = { offset, message };
        return false;
    }

    bool add (juce::var value, size_t end)
    {
        lastEnd = end;
        justOpened = false;

        if (stack.empty())
        {
            result = std::move (value);
            rootDone = true;
        }
        else if (auto* array = stack.back().value.getArray())
        {
            array->add (std::move (value));
        }
        else if (stack.back().key.isNotEmpty())
        {
            stack.back().value.getDynamicObject()->setProperty (juce::Identifier (stack.back().key), std::move (value));
        }

        return true;
    }

    bool open (juce::var container)
    {
        if ((int) stack.size() >= options.maxDepth)
            return fail (taken() - 1, "nesting too deep");

        stack.push_back ({ std::move (container), {} });
        lastEnd = taken();
        justOpened = true;
        return true;
    }

    bool close()
    {
        auto value = std::move (stack.back().value);
        stack.pop_back();
        return add (std::move (value), taken());
    }

    size_t skipBlanks (size_t at) const noexcept
    {
        while (at < text.size() && isBlank (text[at]))
            ++at;

        return at;
    }

    /** The library's error as ours. Its message names what it was reading ("while parsing
        value - ...") and then either a lexical error or the unexpected token.
    */
    Failure locate (size_t consumed, const std::string& what) const
    {
        const auto contextAt = what.find ("while parsing ");
        const auto dashAt = what.find (" - ", contextAt);

        if (contextAt == std::string::npos || dashAt == std::string::npos)
            return { consumed > 0 ? consumed - 1 : 0, "syntax error" };

        const auto context = what.substr (contextAt + 14, dashAt - contextAt - 14);
        const auto detail = what.substr (dashAt + 3);
        const auto lexical = detail.rfind ("unexpected ", 0) != 0;
        const auto next = skipBlanks (lastEnd);

        if (rootDone)
            return { next, "unexpected text after the JSON value" };

        if (context == "object key")
        {
            // After '{' or after a value and its ','.
            const auto at = justOpened ? next : skipBlanks (next + 1);

            if (lexical && at < text.size() && text[at] == '"')
                return stringFailure (consumed, detail);

            return { at, "expected a property name in double quotes" };
        }

        if (context == "object separator")  return { next + 1, "expected ':'" };
        if (context == "array")             return { next + 1, "expected ',' or ']'" };
        if (context == "object")            return { next + 1, "expected ',' or '}'" };

        // A value was due: the lexical error is ours too; an unexpected token is a
        // one-character one or the end of the text.
        const auto failedAt = consumed - 1;

        if (! lexical)
            return { failedAt, failedAt >= text.size() ? "unexpected end of text" : "syntax error" };

        if (detail.rfind ("invalid string", 0) == 0)
            return stringFailure (consumed, detail);

        if (detail.rfind ("invalid number", 0) == 0)
            return { failedAt, "syntax error in number" };

        if (detail.rfind ("invalid literal", 0) == 0)
            return literalFailure (failedAt);

        return { failedAt, "syntax error" };
    }

    Failure stringFailure (size_t consumed, const std::string& detail) const
    {
        const std::pair<const char*, const char*> kinds[] = {
            { "invalid string: missing closing quote", "unterminated string" },
            { "invalid string: '\\u' must be followed", "bad \\u escape" },
            { "invalid string: surrogate", "lone surrogate in string" },
            { "invalid string: forbidden character after backslash", "bad escape in string" },
            { "invalid string: control character", "control character in string" },
        };

        for (const auto& [theirs, ours] : kinds)
            if (detail.rfind (theirs, 0) == 0)
                return { consumed, ours };

        return { malformedSequenceStart (consumed - 1), "malformed UTF-8" };
    }

    /** The library stops at the first byte that cannot go on a UTF-8 sequence; we name the
        sequence's lead byte, or that byte when it leads nothing.
    */
    size_t malformedSequenceStart (size_t failedAt) const noexcept
    {
        for (size_t back = 1; back <= 3 && back <= failedAt; ++back)
        {
            const auto byte = (unsigned char) text[failedAt - back];

            if (byte < 0x80)
                break;

            if (byte >= 0xc0)
            {
                const size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
                return length > back ? failedAt - back : failedAt;
            }
        }

        return failedAt;
    }

    /** A broken "true", "false" or "null" fails where it stops matching; other bytes where
        they stand.
    */
    Failure literalFailure (size_t failedAt) const
    {
        for (size_t back = 1; back <= 4 && back <= failedAt; ++back)
        {
            const auto first = text[failedAt - back];
            const char* word = first == 't' ? "true" : first == 'f' ? "false" : first == 'n' ? "null" : nullptr;

            if (word == nullptr)
                continue;

            if (back < std::strlen (word) && text.compare (failedAt - back, back, word, back) == 0)
                return { failedAt + 1, juce::String ("expected ") + word };

            break;
        }

        return { failedAt, "syntax error" };
    }
};

/** "line:column" of a byte offset, a column per character; offsets past the end add columns. */
juce::String positionOf (const char* data, size_t size, size_t offset)
{
    int line = 1, column = 1;
    const auto end = std::min (offset, size);

    for (size_t i = 0; i < end; ++i)
    {
        if (data[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else if ((data[i] & 0xc0) != 0x80)
        {
            ++column;
        }
    }

    return juce::String (line) + ":" + juce::String (column + (int) (offset - end));
}

} // namespace

juce::Result parseJson (const char* data, size_t size, juce::var& result, JsonOptions options)
{
    result = juce::var();

    if (data == nullptr)
        size = 0;

    // The library skips a byte order mark; for us it is text before the value.
    if (size > 0 && (unsigned char) data[0] == 0xef)
        return juce::Result::fail ("1:1: syntax error");

    const auto prepared = prepare (data, size, options.refuseUnrepresentable);
    VarBuilder builder (prepared.bytes, prepared, options);

    if (! builder.read())
        return juce::Result::fail (positionOf (prepared.bytes.data(), size, builder.failure.offset) + ": "
                                   + builder.failure.message);

    result = std::move (builder.result);
    return juce::Result::ok();
}

juce::Result parseJson (const juce::String& text, juce::var& result, JsonOptions options)
{
    return parseJson (text.toRawUTF8(), text.getNumBytesAsUTF8(), result, options);
}

bool isJsonObject (const juce::var& value) noexcept
{
    return value.getDynamicObject() != nullptr;
}

bool isJsonNumber (const juce::var& value) noexcept
{
    return value.isInt() || value.isInt64() || value.isDouble();
}

double readLeadingNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    std::string whole, fraction;
    while (isDigit (*p))
        whole += (char) p.getAndAdvance();

    if (*p == '.')
    {
        ++p;
        while (isDigit (*p))
            fraction += (char) p.getAndAdvance();
    }

    if (whole.empty() && fraction.empty())
        return 0.0;

    // The exponent saturates: beyond a million every double is 0 or infinite anyway.
    constexpr long long exponentLimit = 1000000;
    long long exponent = 0;

    if (*p == 'e' || *p == 'E')
    {
        auto q = p + 1;
        bool negativeExponent = false;

        if (*q == '-' || *q == '+')
            negativeExponent = q.getAndAdvance() == '-';

        if (isDigit (*q))
        {
            while (isDigit (*q))
                exponent = std::min (exponentLimit, exponent * 10 + (long long) (q.getAndAdvance() - '0'));

            if (negativeExponent)
                exponent = -exponent;
        }
    }

    const auto token = (whole.empty() ? std::string ("0") : whole) + "." + fraction + "0e"
                       + std::to_string (exponent);
    double value = 0.0;
    const auto [end, ec] = std::from_chars (token.data(), token.data() + token.size(), value);
    juce::ignoreUnused (end);

    if (ec == std::errc::result_out_of_range)
    {
        // Decide between overflow and underflow from the position of the first significant digit.
        const auto firstWhole = whole.find_first_not_of ('0');
        const auto magnitude = firstWhole != std::string::npos
                                   ? (long long) (whole.size() - firstWhole) + exponent
                                   : exponent - (long long) std::min (fraction.find_first_not_of ('0'), fraction.size());
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }

    return negative ? -value : value;
}

} // namespace brisko::hw
