/*
 * A strict recursive-descent JSON reader over raw bytes. Reader keeps a cursor next and a fixed
 * end. document reads one value and then accepts only white space. value picks object, array,
 * literal, string or number from the first byte, and adds one to depth on each container it
 * enters. Strings are collected as validated UTF-8 in a std::string and converted once to
 * juce::String. parseJson wraps Reader so that result changes only on success.
 */
#include "UpdateJson.h"

#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace brisko::update::core_detail
{

namespace
{

class Reader
{
public:
    // Bytes are read as unsigned char so that values of 0x80 and above compare as 128 to 255. This
    // also means peek's -1 for end of input can never equal a real byte.
    Reader (const char* data, size_t size)
        : next (reinterpret_cast<const unsigned char*> (data)),
          end (next + size)
    {
    }

    bool document (juce::var& result)
    {
        skipSpace();

        if (! value (result, 0))
            return false;

        skipSpace();
        // Trailing content fails the document: "1 2" reads 1 and then stops at "2".
        return next == end;
    }

private:
    const unsigned char* next;
    const unsigned char* const end;

    // Returning -1 at the end makes every test below fail on truncated input: it is no digit, no
    // quote, and below 0x20 inside a string.
    int peek() const noexcept                   { return next < end ? *next : -1; }
    bool take (int c) noexcept                  { if (peek() != c) return false; ++next; return true; }

    void skipSpace() noexcept
    {
        // Only the four JSON white-space bytes are skipped, so a form feed between tokens makes
        // the parse fail.
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')
            ++next;
    }

    // Matched bytes are consumed as it goes. "tru" at the end of input fails on the missing 'e'.
    bool literal (const char* word) noexcept
    {
        for (; *word != 0; ++word)
            if (! take (*word))
                return false;

        return true;
    }

    bool value (juce::var& result, int depth)
    {
        switch (peek())
        {
            case '{':  return object (result, depth + 1);
            case '[':  return array (result, depth + 1);
            // result is set before the spelling is checked. A failed literal fails the whole
            // parse, so that value is thrown away.
            case 't':  result = true;         return literal ("true");
            case 'f':  result = false;        return literal ("false");
            case 'n':  result = juce::var();  return literal ("null");

            case '"':
            {
                juce::String text;

                if (! string (text))
                    return false;

                result = text;
                return true;
            }

            // Everything else, including end of input or a stray '}' or ',', goes to number, which
            // refuses it when no digit follows.
            default:   return number (result);
        }
    }

    bool object (juce::var& result, int depth)
    {
        // The top-level container is depth 1. With maxJsonDepth 32, a 33rd nested "[" fails.
        if (depth > maxJsonDepth)
            return false;

        ++next;
        auto* object = new juce::DynamicObject();
        // The var holds a reference to the object from the start, so every early return below
        // releases it.
        juce::var holder (object);
        skipSpace();

        if (! take ('}'))
        {
            for (;;)
            {
                skipSpace();
                juce::String name;

                // After a comma the loop needs another name, so a trailing comma such as {"a":1,}
                // fails here.
                if (! string (name) || name.isEmpty())
                    return false;

                skipSpace();

                if (! take (':'))
                    return false;

                skipSpace();
                juce::var item;

                if (! value (item, depth))
                    return false;

                // A repeated name replaces the earlier value for that name.
                object->setProperty (juce::Identifier (name), item);
                skipSpace();

                if (take ('}'))
                    break;

                if (! take (','))
                    return false;
            }
        }

        result = holder;
        return true;
    }

    bool array (juce::var& result, int depth)
    {
        if (depth > maxJsonDepth)
            return false;

        ++next;
        juce::Array<juce::var> items;
        skipSpace();

        if (! take (']'))
        {
            for (;;)
            {
                skipSpace();
                juce::var item;

                if (! value (item, depth))
                    return false;

                items.add (item);
                skipSpace();

                if (take (']'))
                    break;

                if (! take (','))
                    return false;
            }
        }

        result = items;
        return true;
    }

    // Returns -1 on end of input or a non-hex byte. For example, "00e9" gives 233.
    int hexDigits4() noexcept
    {
        int unit = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) peek());

            if (peek() < 0 || digit < 0)
                return -1;

            ++next;
            unit = unit * 16 + digit;
        }

        return unit;
    }

    // Writes a code point as 1 to 4 bytes. For example, U+00E9 gives 0xC3 0xA9.
    static void appendUtf8 (std::string& out, juce::uint32 c)
    {
        if (c < 0x80)
        {
            out += (char) c;
        }
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    bool escape (std::string& out)
    {
        const auto c = peek();

        if (c < 0)
            return false;

        ++next;

        switch (c)
        {
            case '"':  out += '"';  return true;
            case '\\': out += '\\'; return true;
            case '/':  out += '/';  return true;
            case 'b':  out += '\b'; return true;
            case 'f':  out += '\f'; return true;
            case 'n':  out += '\n'; return true;
            case 'r':  out += '\r'; return true;
            case 't':  out += '\t'; return true;
            // Only 'u' goes on to read four hex digits. Any other escape letter is refused.
            case 'u':  break;
            default:   return false;
        }

        auto unit = hexDigits4();

        // A NUL would cut the text short inside juce::String.
        if (unit <= 0 || (unit >= 0xdc00 && unit <= 0xdfff))
            return false;

        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            if (! literal ("\\u"))
                return false;

            const auto low = hexDigits4();

            // A low value of -1 from bad hex also fails this range check.
            if (low < 0xdc00 || low > 0xdfff)
                return false;

            unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
        }

        appendUtf8 (out, (juce::uint32) unit);
        return true;
    }

    // One well-formed multi-byte UTF-8 sequence (no overlong forms, surrogates or values above U+10FFFF).
    bool multiByte (std::string& out)
    {
        const auto lead = *next;
        int extra = 0;
        // low and high restrict only the second byte. E0 needs A0–BF, ED needs 80–9F, F0 needs
        // 90–BF and F4 needs 80–8F. So E0 80 80 is refused because 0x80 is below 0xA0.
        int low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)       extra = 1;
        else if (lead == 0xe0)                  { extra = 2; low = 0xa0; }
        else if (lead == 0xed)                  { extra = 2; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef)  extra = 2;
        else if (lead == 0xf0)                  { extra = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  extra = 3;
        else if (lead == 0xf4)                  { extra = 3; high = 0x8f; }
        else                                    return false;

        // end - next includes the lead byte, so the lead plus extra bytes must all lie before end.
        if (end - next <= extra)
            return false;

        for (int i = 1; i <= extra; ++i)
        {
            const int byte = next[i];

            if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xbf))
                return false;
        }

        out.append (reinterpret_cast<const char*> (next), (size_t) extra + 1);
        next += extra + 1;
        return true;
    }

    bool string (juce::String& result)
    {
        if (! take ('"'))
            return false;

        std::string bytes;

        for (;;)
        {
            const auto c = peek();

            // This also catches -1, so an unterminated string fails rather than reading past end.
            if (c < 0x20)
                return false;

            if (c == '"')
            {
                ++next;
                break;
            }

            if (c == '\\')
            {
                ++next;

                if (! escape (bytes))
                    return false;
            }
            else if (c < 0x80)
            {
                bytes += (char) c;
                ++next;
            }
            else if (! multiByte (bytes))
            {
                return false;
            }
        }

        // The length is passed explicitly, and the bytes are already checked UTF-8 with no NUL
        // from an escape.
        result = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
        return true;
    }

    bool digits() noexcept
    {
        // At least one digit is required, so "-" alone or "1." fails.
        if (! juce::isPositiveAndBelow (peek() - '0', 10))
            return false;

        while (juce::isPositiveAndBelow (peek() - '0', 10))
            ++next;

        return true;
    }

    bool number (juce::var& result)
    {
        const auto* start = next;
        const auto negative = take ('-');

        // A leading zero is taken alone. In "01" the parse stops after 0 and the document fails on
        // the remaining "1".
        if (peek() == '0')
            ++next;
        else if (! digits())
            return false;

        const auto* integerEnd = next;
        auto integral = true;

        if (take ('.'))
        {
            integral = false;

            if (! digits())
                return false;
        }

        if (take ('e') || take ('E'))
        {
            integral = false;
            // The exponent's sign is optional: "1e5", "1e+5" and "1e-5" are all accepted.
            if (! take ('+'))
                take ('-');

            if (! digits())
                return false;
        }

        if (integral)
        {
            // Magnitudes up to 2^63 (2^63 - 1 when positive) stay integers; larger ones become double.
            const juce::uint64 limit = (juce::uint64) std::numeric_limits<juce::int64>::max() + (negative ? 1 : 0);
            juce::uint64 magnitude = 0;
            auto fits = true;

            for (const auto* d = start + (negative ? 1 : 0); d < integerEnd && fits; ++d)
            {
                const auto digit = (juce::uint64) (*d - '0');
                // This checks for overflow before it can happen: magnitude * 10 + digit stays
                // within limit exactly when magnitude is at most (limit - digit) / 10, using
                // integer division.
                fits = magnitude <= (limit - digit) / 10;
                magnitude = magnitude * 10 + digit;
            }

            if (fits)
            {
                // Unsigned negation wraps, so a magnitude of 2^63 with a minus sign becomes the
                // smallest int64.
                const auto value = negative ? (juce::int64) (0 - magnitude) : (juce::int64) magnitude;

                // "5" becomes an int and "5000000000" an int64, matching the isInt and isInt64
                // tests callers use.
                if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                    result = (int) value;
                else
                    result = value;

                return true;
            }
        }

        // Not juce::String::getDoubleValue: its exponent overflows on input such as 1e9999999999.
        // A value beyond double's range reads as the stream leaves it (the largest double, or 0).
        std::istringstream stream (std::string (reinterpret_cast<const char*> (start), (size_t) (next - start)));
        stream.imbue (std::locale::classic());
        double number = 0.0;
        stream >> number;
        result = number;
        return true;
    }
};

} // namespace

bool parseJson (const char* data, size_t size, juce::var& result)
{
    // result is cleared first, so every failure leaves it void.
    result = juce::var();

    if (data == nullptr)
        return false;

    juce::var parsed;

    // The value is parsed into a temporary so that result changes only on success.
    if (! Reader (data, size).document (parsed))
        return false;

    result = parsed;
    return true;
}

} // namespace brisko::update::core_detail
