// Feeds arbitrary text to the faceplate description reader, with the product's parameters
// and bindings so that the art-pass binding paths are reached. Reading must never fail:
// any crash, sanitizer report or broken invariant (trap) is a finding.

#include <HwFaceLayout.h>
#include <Unit.h>

namespace
{
using namespace brisko::hw;

struct Product
{
    Product()
    {
        const auto unit = hwvelmeq::makeUnit();
        bindings = unit.face.bindings;

        for (const auto& p : unit.params)
            known.add (p.id);

        known.add (bypassId);
    }

    FaceLayout::Bindings bindings;
    juce::StringArray known;
};

const Product& product()
{
    static const Product p;
    return p;
}

void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The product's text is UTF-8; JUCE strings are built only from valid UTF-8.
    const std::string bytes (reinterpret_cast<const char*> (data), size);

    if (! juce::CharPointer_UTF8::isValidString (bytes.c_str(), (int) bytes.size()))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes.c_str(), (int) bytes.size());
    const auto& p = product();
    auto layout = FaceLayout::parse (text, p.known, p.bindings);

    for (const auto& problem : layout.problems)
        check (problem.isNotEmpty());

    for (const auto& c : layout.controls)
    {
        juce::ignoreUnused (c.area());
        check (layout.find (c.id) != nullptr && layout.find (c.id)->id == c.id);

        // The art-pass form always gives a switch two or more positions.
        if (layout.format.isNotEmpty() && (c.type == ControlType::Selector || c.type == ControlType::Lever))
            check (c.positions >= 2);
    }

    // Validation only ever appends.
    const auto before = layout.problems.size();
    layout.validate (p.known);
    check (layout.problems.size() >= before);
    return 0;
}
