#include "HwJson.h"

#include <charconv>
#include <string>

namespace brisko::hw
{

namespace
{

class JsonReader
{
public:
    explicit JsonReader (const juce::String& source) : text (source.getCharPointer()) {}

    juce::Result read (juce::var& result)
    {
        skipWhitespace();

        if (peek() == 0)
        {
            result = juce::var();
            return juce::Result::ok();
        }

        if (! readValue (result, 0))
            return juce::Result::fail (error);

        skipWhitespace();

        if (peek() != 0)
        {
            fail ("unexpected text after the JSON value");
            return juce::Result::fail (error);
        }

        return juce::Result::ok();
    }

private:
    juce::CharPointer_UTF8 text;
    int line = 1, column = 1;
    juce::String error;

    juce::juce_wchar peek() const noexcept { return *text; }

    juce::juce_wchar next() noexcept
    {
        const auto c = text.getAndAdvance();

        if (c == '\n') { ++line; column = 1; }
        else           { ++column; }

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
            if (next() != (juce::juce_wchar) *w)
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
            case 0:    return fail ("unexpected end of text");
            default:   break;
        }

        if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
            return readNumber (result);

        return fail ("syntax error");
    }

    bool readObject (juce::var& result, int depth)
    {
        if (depth > maxJsonDepth)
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
        if (depth > maxJsonDepth)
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
            const auto digit = juce::CharacterFunctions::getHexDigitValue (next());

            if (digit < 0)
                return fail ("bad \\u escape");

            value = (value << 4) | (juce::juce_wchar) digit;
        }

        return true;
    }

    bool readString (juce::String& result)
    {
        next(); // opening quote
        juce::MemoryOutputStream out;

        for (;;)
        {
            auto c = next();

            if (c == 0)
                return fail ("unterminated string");

            if (c == '"')
                break;

            if (c == '\\')
            {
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
                        if (c >= 0xd800 && c <= 0xdbff && peek() == '\\' && text[1] == 'u')
                        {
                            const auto saved = text;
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
                                text = saved;
                                line = savedLine;
                                column = savedColumn;
                            }
                        }

                        // Strings cannot hold NUL, and lone surrogates are not characters.
                        if (c == 0 || (c >= 0xd800 && c <= 0xdfff))
                            c = 0xfffd;

                        break;
                    }
                    default:
                        return fail ("bad escape in string");
                }
            }

            out.appendUTF8Char (c);
        }

        result = out.toUTF8();
        return true;
    }

    bool readNumber (juce::var& result)
    {
        const auto start = text;
        const bool negative = peek() == '-';

        if (negative)
            next();

        if (peek() < '0' || peek() > '9')
            return fail ("syntax error in number");

        bool isInteger = true;
        int digits = 0;

        if (peek() == '0')
        {
            next();
            ++digits;
        }
        else
        {
            for (; peek() >= '0' && peek() <= '9'; ++digits)
                next();
        }

        if (peek() == '.')
        {
            isInteger = false;
            next();

            if (peek() < '0' || peek() > '9')
                return fail ("syntax error in number");

            while (peek() >= '0' && peek() <= '9')
                next();
        }

        if (peek() == 'e' || peek() == 'E')
        {
            isInteger = false;
            next();

            if (peek() == '+' || peek() == '-')
                next();

            if (peek() < '0' || peek() > '9')
                return fail ("syntax error in number");

            while (peek() >= '0' && peek() <= '9')
                next();
        }

        const juce::String token (start, text);

        // 18 digits always fit in an int64; longer runs are read as doubles.
        if (isInteger && digits <= 18)
        {
            const auto value = token.getLargeIntValue();

            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                result = (int) value;
            else
                result = (juce::int64) value;

            return true;
        }

        result = readLeadingNumber (token);
        return true;
    }
};

} // namespace

juce::Result parseJson (const juce::String& text, juce::var& result)
{
    result = juce::var();
    JsonReader reader (text);
    auto outcome = reader.read (result);

    if (outcome.failed())
        result = juce::var();

    return outcome;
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
