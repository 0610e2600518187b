#pragma once

#include <juce_core/juce_core.h>

namespace brisko::update::core_detail
{

/** Reads one standard JSON text (RFC 8259) from UTF-8 bytes into result: objects become
    DynamicObjects, integers that fit 64 bits become int or int64, other numbers double.

    Returns false, leaving result void, for anything that is not exactly one JSON value with
    optional white space around it: malformed UTF-8, nesting deeper than maxJsonDepth, lone
    surrogates, "\u0000" inside strings, empty property names. It never reads past size bytes.
    JUCE's own parser is not used: the envelope is read before its signature is checked, and that
    parser recurses without limit (a few hundred kilobytes of "[" overflow the stack), wraps long
    integers and accepts text that is not JSON.
*/
bool parseJson (const char* data, size_t size, juce::var& result);

/** Deeper nesting than this is refused; an update list needs five levels. */
inline constexpr int maxJsonDepth = 32;

} // namespace brisko::update::core_detail
