#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brisko::hw
{

/** Deepest nesting of elements that readXml accepts unless told otherwise; the root is at 1. */
constexpr int maxXmlDepth = 256;

/** Reads one XML document from outside (plug-in state, preset files) into the juce::XmlElement
    that JUCE's own reader would give, without its faults on hostile text: it recurses once per
    level of nesting, loops for ever on some processing instructions and expands entities that
    a document type defines.

    Only a well-formed document is taken: one root element, optionally after an XML
    declaration, with comments and white space around it. Documents with a document type,
    processing instructions, nesting deeper than maxDepth, a name JUCE cannot hold or more
    attributes on an element than a document of ours could have are refused. Of a repeated
    attribute the first value counts. Text between elements that is only white space is
    dropped, text around a comment is one text element, CDATA sections are text elements of
    their own, and line ends in text read as "\n".

    @returns the root element, or nullptr when the text is refused.
*/
std::unique_ptr<juce::XmlElement> readXml (const juce::String& text, int maxDepth = maxXmlDepth);

/** The same from UTF-8 bytes, up to maxBytes or the first NUL: for bytes from outside, which are
    checked before any juce::String is made of them.
*/
std::unique_ptr<juce::XmlElement> readXml (const char* utf8, size_t maxBytes, int maxDepth = maxXmlDepth);

} // namespace brisko::hw
