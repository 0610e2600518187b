#pragma once

#include <juce_core/juce_core.h>

namespace brisko::hw
{

/** Deepest nesting of arrays and objects that parseJson accepts unless told otherwise. */
constexpr int maxJsonDepth = 128;

/** What parseJson accepts beyond the JSON grammar itself. */
struct JsonOptions
{
    /** Deeper nesting of arrays and objects than this is refused. */
    int maxDepth = maxJsonDepth;

    /** Standard JSON that a juce::var cannot hold exactly: an empty property name (a
        juce::Identifier cannot be empty), "\u0000" (a juce::String ends at a NUL) and an
        escaped lone surrogate (not a character). When false the name is dropped and the
        characters become U+FFFD; when true the whole text is refused.
    */
    bool refuseUnrepresentable = false;
};

/** Parses one JSON text (RFC 8259) from UTF-8 bytes into a juce::var: objects become
    DynamicObjects that keep their key order (a repeated key keeps its first place and its
    last value), integers that fit 64 bits become int or int64 vars, other numbers doubles.

    A strict reader for texts from anywhere. Unlike juce::JSON it refuses nesting deeper
    than options.maxDepth instead of recursing until the stack runs out, never wraps long
    integers, never reads past size bytes and accepts nothing that is not JSON: an empty
    text, trailing text after the value, malformed UTF-8 and raw control characters inside
    strings are all errors. Numbers beyond the range of a double read as an infinity or 0.

    @returns ok, or a failure whose text is "line:column: message"; on failure result is void.
*/
juce::Result parseJson (const char* data, size_t size, juce::var& result, JsonOptions options = {});

/** Parses the UTF-8 form of a text; see the overload for bytes. */
juce::Result parseJson (const juce::String& text, juce::var& result, JsonOptions options = {});

/** True for a var that came from a JSON object (juce::var::isObject is true for arrays too). */
bool isJsonObject (const juce::var& value) noexcept;

/** True for a var that came from a JSON number: int, int64 or double (not bool). */
bool isJsonNumber (const juce::var& value) noexcept;

/** Reads the decimal number at the start of a text, after any white space: an optional
    sign, digits with an optional fraction and an optional exponent. "2x" gives 2,
    "+3 dB" gives 3, text without a leading number gives 0. Never NaN; numbers beyond
    the range of a double give an infinity. Independent of the C locale.
*/
double readLeadingNumber (const juce::String& text);

} // namespace brisko::hw
