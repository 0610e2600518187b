/*
 * Parses, compares and prints dotted version numbers. Parse rejects anything other than one to
 * four digit-only components, and compare pads the shorter list with zeros.
 */
#include "UpdateVersion.h"

namespace brisko::update
{

namespace
{
    // Six digits keep every component well inside a 32-bit int.
    constexpr int maxComponentDigits = 6;
    constexpr int maxComponents = 4;
}

Version Version::parse (const juce::String& text)
{
    auto rest = text.trim();

    if (rest.startsWithChar ('v') || rest.startsWithChar ('V'))
        rest = rest.substring (1);

    // These checks leave only non-empty digit runs between single dots, so the token split below
    // yields no empty component.
    if (rest.isEmpty()
        || ! rest.containsOnly ("0123456789.")
        || rest.startsWithChar ('.')
        || rest.endsWithChar ('.')
        || rest.contains (".."))
        return {};

    const auto components = juce::StringArray::fromTokens (rest, ".", {});

    if (components.size() > maxComponents)
        return {};

    Version version;

    for (const auto& component : components)
    {
        // Length is checked on the digit text, so leading zeros count: 0000001 is rejected even
        // though its value is 1.
        if (component.length() > maxComponentDigits)
            return {};

        version.parts.push_back (component.getIntValue());
    }

    version.ok = true;
    return version;
}

Version Version::fromParts (std::vector<int> parts)
{
    Version version;
    version.ok = ! parts.empty();
    version.parts = std::move (parts);
    return version;
}

int Version::compare (const Version& other) const noexcept
{
    const auto length = std::max (parts.size(), other.parts.size());

    for (size_t i = 0; i < length; ++i)
    {
        const auto mine = i < parts.size() ? parts[i] : 0;
        const auto theirs = i < other.parts.size() ? other.parts[i] : 0;

        // For example, 1.2 against 1.10 compares 2 with 10 at index 1 and returns -1.
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }

    return 0;
}

juce::String Version::toString() const
{
    juce::StringArray texts;

    for (auto part : parts)
        texts.add (juce::String (part));

    return texts.joinIntoString (".");
}

} // namespace brisko::update
