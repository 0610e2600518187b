/*
 * Maps theme JSON onto Theme fields by name and loads the bundled typefaces. Two tables pair JSON
 * keys with pointers to Theme members, and lookUp searches them for Theme::colour and Theme::size.
 * fromJson starts from a default Theme and overrides only the entries it can read: string colours,
 * numeric sizes and a font object. Unknown colour and size keys are recorded in unrecognisedKeys.
 * font prefers a named family, then the loaded UI typefaces, then the default font.
 */
#include "HwTheme.h"
#include "HwJson.h"

#include <BriskoHwBrand.h>

namespace brisko::hw
{

namespace
{

// A JSON key paired with a pointer to the Theme member it sets.
template <typename Member>
struct Entry
{
    const char* key;
    Member Theme::* member;
};

const Entry<juce::Colour> colourEntries[] = {
    { "window", &Theme::window },             { "menuBar", &Theme::menuBar },
    { "menuBarEdge", &Theme::menuBarEdge },   { "ink", &Theme::ink },
    { "inkDim", &Theme::inkDim },             { "keyInk", &Theme::keyInk },
    { "key", &Theme::key },                   { "keyHover", &Theme::keyHover },
    { "accent", &Theme::accent },             { "onAccent", &Theme::onAccent },
    { "card", &Theme::card },                 { "cardEdge", &Theme::cardEdge },
    { "cardInk", &Theme::cardInk },           { "cardInkDim", &Theme::cardInkDim },
    { "rule", &Theme::rule },                 { "displayBezel", &Theme::displayBezel },
    { "displayGlass", &Theme::displayGlass }, { "displayGrid", &Theme::displayGrid },
    { "displayInk", &Theme::displayInk },     { "displayValue", &Theme::displayValue },
    { "traceA", &Theme::traceA },             { "traceB", &Theme::traceB },
    { "traceC", &Theme::traceC },             { "overRed", &Theme::overRed },
    { "learn", &Theme::learn },               { "panel", &Theme::panel },
    { "panelInk", &Theme::panelInk },         { "knobCap", &Theme::knobCap },
    { "knobPointer", &Theme::knobPointer },
};

const Entry<float> sizeEntries[] = {
    { "windowWidth", &Theme::windowWidth },       { "sideMargin", &Theme::sideMargin },
    { "menuBarHeight", &Theme::menuBarHeight },   { "gapBarUnit", &Theme::gapBarUnit },
    { "gapUnitDisplay", &Theme::gapUnitDisplay }, { "displayHeight", &Theme::displayHeight },
    { "advancedHeight", &Theme::advancedHeight }, { "unitHeader", &Theme::unitHeader },
    { "earWidth", &Theme::earWidth },             { "infoBarHeight", &Theme::infoBarHeight },
    { "infoBarGap", &Theme::infoBarGap },         { "gutter", &Theme::gutter },
    { "corner", &Theme::corner },                 { "keyHeight", &Theme::keyHeight },
    { "fontSize", &Theme::fontSize },             { "smallFontSize", &Theme::smallFontSize },
};

// Compile-time checks on the table lengths; adding an entry means updating the count.
static_assert (std::size (colourEntries) == 29);
static_assert (std::size (sizeEntries) == 16);

// Linear search by exact key; returns a pointer into the given theme, or null for an unknown key.
template <typename Member, size_t n>
Member* lookUp (Theme& theme, const Entry<Member> (&entries)[n], const juce::String& key) noexcept
{
    for (const auto& e : entries)
        if (key == e.key)
            return &(theme.*(e.member));

    return nullptr;
}

const juce::NamedValueSet* propertiesOf (const juce::var& value)
{
    // Anything other than an object, including a missing property, gives null, so that section is
    // skipped.
    if (auto* o = value.getDynamicObject())
        return &o->getProperties();

    return nullptr;
}

} // namespace

//==============================================================================
juce::Colour* Theme::colour (const juce::String& name) noexcept
{
    return lookUp (*this, colourEntries, name);
}

float* Theme::size (const juce::String& name) noexcept
{
    return lookUp (*this, sizeEntries, name);
}

Theme Theme::fromJson (const juce::String& text)
{
    Theme theme;
    const auto trimmed = text.trim();

    // Empty or unparsable text gives the default theme with nothing in unrecognisedKeys.
    if (trimmed.isEmpty())
        return theme;

    juce::var json;

    if (parseJson (trimmed, json).failed())
        return theme;

    if (const auto* colours = propertiesOf (json.getProperty ("colours", {})))
    {
        for (const auto& property : *colours)
        {
            const auto name = property.name.toString();

            if (auto* c = theme.colour (name))
            {
                // A known colour with a non-string value is skipped and not reported.
                if (! property.value.isString())
                    continue;

                auto hex = property.value.toString().trimCharactersAtStart ("#");

                // Six hex digits gain an opaque alpha, so "#336699" becomes "ff336699"; other
                // lengths go to fromString as they are.
                if (hex.length() == 6)
                    hex = "ff" + hex;

                *c = juce::Colour::fromString (hex);
            }
            else
            {
                theme.unrecognisedKeys.add ("colours." + name);
            }
        }
    }

    if (const auto* sizes = propertiesOf (json.getProperty ("sizes", {})))
    {
        for (const auto& property : *sizes)
        {
            const auto name = property.name.toString();

            if (auto* s = theme.size (name))
            {
                // A non-numeric value leaves the size at its default.
                if (isJsonNumber (property.value))
                    *s = (float) (double) property.value;
            }
            else
            {
                theme.unrecognisedKeys.add ("sizes." + name);
            }
        }
    }

    const auto& font = json.getProperty ("font", {});

    if (isJsonObject (font))
    {
        const auto& family = font.getProperty ("family", {});
        // A font object without a string family clears the family, so font() falls back to the
        // typefaces.
        theme.family = family.isString() ? family.toString() : juce::String();

        const auto& bold = font.getProperty ("bold", {});

        // Booleans or numbers are accepted; a number converts to bool, so 0 means not bold.
        if (bold.isBool() || isJsonNumber (bold))
            theme.bold = (bool) bold;
    }

    return theme;
}

juce::Font Theme::font (float height, bool isBold) const
{
    // A named family takes precedence over the loaded typefaces.
    if (family.isNotEmpty())
    {
        juce::Font f (family, height, juce::Font::plain);
        return isBold ? f.boldened() : f;
    }

    // The UI typefaces are used only when both loaded; otherwise the default font with the
    // requested weight.
    if (uiRegular != nullptr && uiBold != nullptr)
        return juce::Font (isBold ? uiBold : uiRegular).withHeight (height);

    return juce::Font (height, isBold ? juce::Font::bold : juce::Font::plain);
}

//==============================================================================
void loadBrandTypefaces (Theme& theme)
{
    using namespace BriskoHwBrand;
    const auto load = [] (const char* data, int size)
    {
        // Builds a typeface from embedded font bytes.
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    };

    theme.uiRegular = load (DMSansRegular_ttf, DMSansRegular_ttfSize);
    theme.uiBold = load (DMSansBold_ttf, DMSansBold_ttfSize);
    theme.faceRegular = load (RobotoCondensedRegular_ttf, RobotoCondensedRegular_ttfSize);
    theme.faceBold = load (RobotoCondensedBold_ttf, RobotoCondensedBold_ttfSize);
    // Only the face family gets a name; the UI faces are reached through their typeface pointers.
    theme.faceFamily = "Roboto Condensed";
}

} // namespace brisko::hw
