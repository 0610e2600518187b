#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace brisko::hw
{

/** Every colour, size and font of the editor.

    The framework's defaults, overridden by a product's theme.json:
    { "colours": { "accent": "#C8E03A" }, "sizes": { "corner": 4 }, "font": { "family": "" } }.
    Sizes are in base-size pixels; the editor scales its layout as a whole.
*/
struct Theme
{
    //==============================================================================
    juce::Colour window        { 0xff16181b };
    juce::Colour menuBar       { 0xff191b1f };
    juce::Colour menuBarEdge   { 0xff0b0c0e };
    juce::Colour ink           { 0xfff4f6f8 };
    juce::Colour inkDim        { 0xff8a929c };
    juce::Colour keyInk        { 0xffcdd3d9 };
    juce::Colour key           { 0xff26292e };
    juce::Colour keyHover      { 0xff30343a };
    juce::Colour accent        { 0xffe9b44c };
    juce::Colour onAccent      { 0xff15171a };
    juce::Colour card          { 0xff1d1f23 };
    juce::Colour cardEdge      { 0xff3a3d44 };
    juce::Colour cardInk       { 0xffeceae4 };
    juce::Colour cardInkDim    { 0xff8f8c85 };
    juce::Colour rule          { 0xff34363c };
    juce::Colour displayBezel  { 0xff050607 };
    juce::Colour displayGlass  { 0xff0d1013 };
    juce::Colour displayGrid   { 0x21ffffff };
    juce::Colour displayInk    { 0xff7d8690 };
    juce::Colour displayValue  { 0xffe8ecef };
    juce::Colour traceA        { 0xffe9b44c };
    juce::Colour traceB        { 0xff7e93a8 };
    juce::Colour traceC        { 0xffe8ecef };
    juce::Colour overRed       { 0xffff5a4f };
    juce::Colour learn         { 0xffffa726 };
    juce::Colour panel         { 0xffb9bcbf };
    juce::Colour panelInk      { 0xff1d1e20 };
    juce::Colour knobCap       { 0xff1b1b1c };
    juce::Colour knobPointer   { 0xfff2f0ea };

    //==============================================================================
    float windowWidth = 1200.0f;
    float sideMargin = 24.0f;
    float menuBarHeight = 52.0f;
    float gapBarUnit = 18.0f;
    float gapUnitDisplay = 14.0f;
    float displayHeight = 212.0f;
    float advancedHeight = 64.0f;
    float unitHeader = 30.0f;
    float earWidth = 40.0f;
    float infoBarHeight = 26.0f;
    float infoBarGap = 14.0f;
    float gutter = 10.0f;
    float corner = 6.0f;        ///< corner radius of text buttons
    float keyHeight = 28.0f;
    float fontSize = 13.0f;
    float smallFontSize = 9.5f;

    //==============================================================================
    juce::String family;        ///< a system family replacing the embedded interface font
    bool bold = true;           ///< kept from the text; nothing draws from it
    juce::Typeface::Ptr uiRegular, uiBold;
    juce::Typeface::Ptr faceRegular, faceBold;
    juce::String faceFamily;    ///< the name under which faceplate lettering asks for the condensed family
    juce::StringArray unrecognisedKeys;   ///< "colours.<key>" or "sizes.<key>", in the order met

    //==============================================================================
    /** The defaults overlaid with a theme text. Never fails: what cannot be read keeps its default. */
    static Theme fromJson (const juce::String& text);

    /** The colour member named by a JSON key (case-sensitive), or null. */
    juce::Colour* colour (const juce::String& name) noexcept;

    /** The size member named by a JSON key (case-sensitive), or null. */
    float* size (const juce::String& name) noexcept;

    /** The interface font at this height in pixels. */
    juce::Font font (float height, bool isBold = false) const;
};

/** Fills the theme's typefaces from the brand resources (DM Sans for the interface,
    Roboto Condensed for faceplate lettering) and names the condensed family.
*/
void loadBrandTypefaces (Theme& theme);

} // namespace brisko::hw
