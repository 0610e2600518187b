// Feeds arbitrary text to the theme reader. It never reports errors: anything unreadable keeps
// its default. Any crash, sanitizer report or broken invariant (trap) is a finding.

#include <HwTheme.h>

namespace
{
void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);

    if (! juce::CharPointer_UTF8::isValidString (bytes.c_str(), (int) bytes.size()))
        return 0;

    auto theme = brisko::hw::Theme::fromJson (juce::String::fromUTF8 (bytes.c_str(), (int) bytes.size()));

    for (const auto& key : theme.unrecognisedKeys)
    {
        check (key.startsWith ("colours.") || key.startsWith ("sizes."));

        if (key.startsWith ("colours."))
            check (theme.colour (key.fromFirstOccurrenceOf (".", false, false)) == nullptr);
        else
            check (theme.size (key.fromFirstOccurrenceOf (".", false, false)) == nullptr);
    }

    check (theme.uiRegular == nullptr && theme.faceFamily.isEmpty());
    return 0;
}
