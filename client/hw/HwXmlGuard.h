#pragma once

#include <juce_core/juce_core.h>

namespace brisko::hw
{

/** Whether JUCE's XML parser can take a text from outside without harm.

    The parser recurses once per level of nesting, so a text of opening tags overflows the
    stack; it loops for ever on a processing instruction followed by text inside an element;
    it expands entities declared in a document type definition recursively, and an unknown
    entity's name as markup. Our documents (plug-in state, preset files) need a few levels and
    none of the rest. Tags are accepted only in a strict form that the parser reads exactly as
    this does, so the depth count cannot be fooled; anything else is refused, as the parser
    would fail on most of it anyway.
*/
bool xmlParserCanTake (const juce::String& text, int maxDepth = 256);

} // namespace brisko::hw
