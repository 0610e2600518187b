#include "HwJson.h"

#include <charconv>
#include <limits>
#include <string>

namespace brisko::hw
{

namespace
{

class JsonReader
{
public:
    JsonReader (const char* data, size_t size, JsonOptions readerOptions)
        : pos (reinterpret_cast<const unsigned char*> (data)), end (pos + size), options (readerOptions)
    {
    }

    juce::Result read (juce::var& result)
    {
        if (! readValue (result, 0))
            return juce::Result::fail (error);

        skipWhitespace();

        if (peek() != endOfText)
        {
            fail ("unexpected text after the JSON value");
            return juce::Result::fail (error);
        }

        return juce::Result::ok();
    }

private:
    static constexpr int endOfText = -1;

    const unsigned char* pos;
    const unsigned char* const end;
    const JsonOptions options;
    int line = 1, column = 1;
    juce::String error;

    static bool isDigit (int c) noexcept { return c >= '0' && c <= '9'; }

    /** The byte ahead positions on, or endOfText. */
    int peek (size_t ahead = 0) const noexcept { return (size_t) (end - pos) > ahead ? pos[ahead] : endOfText; }

    int next() noexcept
    {
        // Reading at the end still counts a column, so the error points just past the text.
        const auto c = pos < end ? *pos++ : endOfText;

        if (c == '\n')                 { ++line; column = 1; }
        else if ((c & 0xc0) != 0x80)   { ++column; }   // a column per character, not per UTF-8 byte

        return c;
    }

    bool fail (const juce::String& message)
    {
        error = juce::String (line) + ":" + juce::String (column) + ": " + message;
        return false;
    }

    void skipWhitespace() noexcept
    {
        for (auto c = peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = peek())
            next();
    }

    bool expectWord (const char* word)
    {
        for (auto* w = word; *w != 0; ++w)
            if (next() != *w)
                return fail (juce::String ("expected ") + word);

        return true;
    }

    bool readValue (juce::var& result, int depth)
    {
        skipWhitespace();

        switch (peek())
        {
            case '{':  return readObject (result, depth + 1);
            case '[':  return readArray (result, depth + 1);
            case '"':
            {
                juce::String s;
                if (! readString (s))
                    return false;
                result = s;
                return true;
            }
            case 't':  result = true;  return expectWord ("true");
            case 'f':  result = false; return expectWord ("false");
            case 'n':  result = juce::var(); return expectWord ("null");
            case endOfText:  return fail ("unexpected end of text");
            default:   break;
        }

        if (peek() == '-' || isDigit (peek()))
            return readNumber (result);

        return fail ("syntax error");
    }

    bool readObject (juce::var& result, int depth)
    {
        if (depth > options.maxDepth)
            return fail ("nesting too deep");

        next(); // '{'
        auto* object = new juce::DynamicObject();
        result = juce::var (object);
        skipWhitespace();

        if (peek() == '}')
        {
            next();
            return true;
        }

        for (;;)
        {
            skipWhitespace();

            if (peek() != '"')
                return fail ("expected a property name in double quotes");

            juce::String name;
            if (! readString (name))
                return false;

            if (name.isEmpty() && options.refuseUnrepresentable)
                return fail ("empty property name");

            skipWhitespace();
            if (next() != ':')
                return fail ("expected ':'");

            juce::var value;
            if (! readValue (value, depth))
                return false;

            if (name.isNotEmpty())
                object->setProperty (juce::Identifier (name), std::move (value));

            skipWhitespace();
            const auto c = next();

            if (c == '}')
                return true;

            if (c != ',')
                return fail ("expected ',' or '}'");
        }
    }

    bool readArray (juce::var& result, int depth)
    {
        if (depth > options.maxDepth)
            return fail ("nesting too deep");

        next(); // '['
        juce::Array<juce::var> items;
        skipWhitespace();

        if (peek() == ']')
        {
            next();
            result = std::move (items);
            return true;
        }

        for (;;)
        {
            juce::var value;
            if (! readValue (value, depth))
                return false;

            items.add (std::move (value));
            skipWhitespace();
            const auto c = next();

            if (c == ']')
            {
                result = std::move (items);
                return true;
            }

            if (c != ',')
                return fail ("expected ',' or ']'");
        }
    }

    bool readHex4 (juce::juce_wchar& value)
    {
        value = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto c = next();
            const auto digit = c == endOfText ? -1 : juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) c);

            if (digit < 0)
                return fail ("bad \\u escape");

            value = (value << 4) | (juce::juce_wchar) digit;
        }

        return true;
    }

    /** Reads what follows a backslash. */
    bool readEscape (juce::MemoryOutputStream& out)
    {
        juce::juce_wchar c = 0;

        switch (next())
        {
            case '"':  c = '"'; break;
            case '\\': c = '\\'; break;
            case '/':  c = '/'; break;
            case 'b':  c = '\b'; break;
            case 'f':  c = '\f'; break;
            case 'n':  c = '\n'; break;
            case 'r':  c = '\r'; break;
            case 't':  c = '\t'; break;
            case 'u':
            {
                if (! readHex4 (c))
                    return false;

                // A high surrogate followed by an escaped low one is one character.
                if (c >= 0xd800 && c <= 0xdbff && peek() == '\\' && peek (1) == 'u')
                {
                    const auto saved = pos;
                    const auto savedLine = line, savedColumn = column;
                    next(); next();
                    juce::juce_wchar low = 0;

                    if (! readHex4 (low))
                        return false;

                    if (low >= 0xdc00 && low <= 0xdfff)
                    {
                        c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                    }
                    else
                    {
                        pos = saved;
                        line = savedLine;
                        column = savedColumn;
                    }
                }

                if (c == 0 || (c >= 0xd800 && c <= 0xdfff))
                {
                    if (options.refuseUnrepresentable)
                        return fail (c == 0 ? "\\u0000 in string" : "lone surrogate in string");

                    c = 0xfffd;
                }

                break;
            }
            default:
                return fail ("bad escape in string");
        }

        out.appendUTF8Char (c);
        return true;
    }

    /** Copies one well-formed multi-byte UTF-8 sequence: no overlong forms, surrogates or
        values above U+10FFFF.
    */
    bool readMultiByte (juce::MemoryOutputStream& out)
    {
        const auto lead = peek();
        int extra = 0, low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)       extra = 1;
        else if (lead == 0xe0)                  { extra = 2; low = 0xa0; }
        else if (lead == 0xed)                  { extra = 2; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef)  extra = 2;
        else if (lead == 0xf0)                  { extra = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  extra = 3;
        else if (lead == 0xf4)                  { extra = 3; high = 0x8f; }
        else                                    return fail ("malformed UTF-8");

        for (int i = 1; i <= extra; ++i)
        {
            const auto byte = peek ((size_t) i);

            if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xbf))
                return fail ("malformed UTF-8");
        }

        out.write (pos, (size_t) extra + 1);

        for (int i = 0; i <= extra; ++i)
            next();

        return true;
    }

    bool readString (juce::String& result)
    {
        next(); // opening quote
        juce::MemoryOutputStream out;

        for (;;)
        {
            if (peek() >= 0x80)
            {
                if (! readMultiByte (out))
                    return false;

                continue;
            }

            const auto c = next();

            if (c == endOfText)
                return fail ("unterminated string");

            if (c == '"')
                break;

            if (c < 0x20)
                return fail ("control character in string");

            if (c == '\\')
            {
                if (! readEscape (out))
                    return false;
            }
            else
            {
                out.writeByte ((char) c);
            }
        }

        result = out.toUTF8();
        return true;
    }

    bool readNumber (juce::var& result)
    {
        const auto* start = pos;
        const bool negative = peek() == '-';

        if (negative)
            next();

        if (! isDigit (peek()))
            return fail ("syntax error in number");

        if (peek() == '0')
            next();
        else
            while (isDigit (peek()))
                next();

        const auto* integerEnd = pos;
        bool isInteger = true;

        if (peek() == '.')
        {
            isInteger = false;
            next();

            if (! isDigit (peek()))
                return fail ("syntax error in number");

            while (isDigit (peek()))
                next();
        }

        if (peek() == 'e' || peek() == 'E')
        {
            isInteger = false;
            next();

            if (peek() == '+' || peek() == '-')
                next();

            if (! isDigit (peek()))
                return fail ("syntax error in number");

            while (isDigit (peek()))
                next();
        }

        if (isInteger)
        {
            // Magnitudes up to 2^63 (2^63 - 1 when positive) stay integers; larger ones become doubles.
            const auto limit = (juce::uint64) std::numeric_limits<juce::int64>::max() + (negative ? 1u : 0u);
            juce::uint64 magnitude = 0;
            bool fits = true;

            for (const auto* d = start + (negative ? 1 : 0); d < integerEnd && fits; ++d)
            {
                const auto digit = (juce::uint64) (*d - '0');
                fits = magnitude <= (limit - digit) / 10;
                magnitude = magnitude * 10 + digit;
            }

            if (fits)
            {
                const auto value = negative ? (juce::int64) (0 - magnitude) : (juce::int64) magnitude;

                if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                    result = (int) value;
                else
                    result = value;

                return true;
            }
        }

        result = readLeadingNumber (juce::String (reinterpret_cast<const char*> (start), (size_t) (pos - start)));
        return true;
    }
};

} // namespace

juce::Result parseJson (const char* data, size_t size, juce::var& result, JsonOptions options)
{
    result = juce::var();
    juce::var parsed;
    const auto outcome = JsonReader (data != nullptr ? data : "", data != nullptr ? size : 0, options).read (parsed);

    if (outcome.wasOk())
        result = std::move (parsed);

    return outcome;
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
