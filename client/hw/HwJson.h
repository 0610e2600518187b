#pragma once

#include <juce_core/juce_core.h>

namespace brisko::hw
{

/** Parses a JSON text into a juce::var (objects keep their key order).

    A strict reader for the framework's own embedded texts. Unlike juce::JSON it
    never overflows on long digit runs (integers that do not fit in 64 bits become
    doubles) and refuses nesting deeper than maxJsonDepth instead of recursing
    until the stack runs out, so any input text has a defined outcome.

    Integers become int or int64 vars, numbers with a fraction or exponent become
    doubles. An empty (or all white space) text parses as a void var. Trailing text
    after the top-level value is an error. Object keys that are empty are dropped,
    since a juce::Identifier cannot be empty.

    @returns ok, or a failure whose text is "line:column: message".
*/
juce::Result parseJson (const juce::String& text, juce::var& result);

/** Deepest nesting of arrays and objects that parseJson accepts. */
constexpr int maxJsonDepth = 128;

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
