#pragma once

#include "HwUnitSpec.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <utility>
#include <vector>

namespace brisko::hw
{

/** What a faceplate control is; stored as a 32-bit int. */
enum class ControlType : int
{
    Knob = 0,     ///< rotary dial
    Selector = 1, ///< rotary switch
    Lever = 2,    ///< lever or push switch
    Toggle = 3,
    Vu = 4,       ///< needle meter
    Lamp = 5,
    Display = 6   ///< a display window on the panel; no control is created for it
};

/** One image strip: a column or row of equally sized frames. Sizes and positions in pixels. */
struct StripSpec
{
    juce::String image;                 ///< path as written, e.g. "strips/knob_1.png"
    int count = 0;                      ///< number of frames
    juce::Point<float> frameSize;       ///< (w, h) of one frame in the image
    juce::Point<float> drawSize;        ///< (w, h) of one frame as drawn on the art
    juce::Point<float> position;        ///< top-left corner of the drawn frame on the art
    juce::Point<float> centreInFrame;   ///< rotation centre inside a frame, frame pixels (knobs)
    float angleFirst = 0.0f;            ///< pointer angle of the first frame, degrees
    float angleLast = 0.0f;             ///< pointer angle of the last frame, degrees
    bool horizontal = false;            ///< frames side by side rather than stacked

    /** True when there is an image, at least one frame and a positive frame size. */
    bool isUsable() const noexcept;
};

/** One control of the photographed panel. Geometry in art pixels, angles in degrees
    clockwise from 12 o'clock.
*/
struct ControlSpec
{
    juce::String id;
    juce::String param;        ///< parameter ID, "view:<name>" or empty
    juce::String label;
    ControlType type = ControlType::Knob;
    float cx = 0.0f, cy = 0.0f;
    float r = 0.0f;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;   ///< box of a meter or display window
    float minAngle = -135.0f, maxAngle = 135.0f;
    std::vector<std::pair<float, float>> scalePoints; ///< (value in parameter units, angle), ascending
    juce::String filmstrip;
    juce::String cap;
    int frames = 0;
    int positions = 2;
    std::vector<float> angles;                        ///< angle of each switch position
    juce::StringArray labels;
    bool invert = false;
    int defaultPosition = 0;
    float onValue = -1.0f;                            ///< -1: not radio-style
    juce::String overrideParam;
    int bitMask = 0;
    float pivotX = 0.0f, pivotY = 0.0f;
    float needle = 0.0f;
    juce::String source;                              ///< meter or lamp signal source
    juce::StringArray modes;
    float refDbfs = -18.0f;                           ///< RMS level in dBFS that reads 0 on a needle meter
    juce::Colour colour;                              ///< lamp colour; transparent when not given
    StripSpec strip;
    std::vector<std::pair<float, float>> marks;       ///< (dB, angle), ascending
    bool hasAngleDefault = false;
    float angleDefault = 0.0f;
    juce::Rectangle<float> bounds;                    ///< switches and lamps; empty for knobs and meters
    bool inert = false;                               ///< shown, bound to nothing

    /** The control's area on the art: from its strip, its bounds, its box or its circle. */
    juce::Rectangle<float> area() const noexcept;
};

/** The parsed faceplate description (controls.json).

    Reading never fails: every problem found is appended as a sentence to `problems`
    and reading goes on with defaults. Two forms are read: the art-pass form, tagged
    "format": "bk.hw.controls/1", and the older version-1 form with "version": 1.
*/
struct FaceLayout
{
    using Bindings = std::map<juce::String, FaceSpec::Binding>;

    /** A part of the photograph where the maker's lettering was painted out. */
    struct Zone
    {
        juce::String id;
        juce::String was;                ///< what the zone held in the photograph
        juce::Rectangle<float> rect;
    };

    /** Lettering the faceplate paints into a zone. Negative fractions, spacing and
        opacity leave the badge kind's own default in place.
    */
    struct Badge
    {
        juce::String id;
        juce::String kind;
        juce::String align { "left" };
        juce::String valign;
        juce::String text;
        juce::String taglineText;
        juce::String tagline { "false" };
        juce::String font;
        juce::String direction { "down" };
        juce::String textValue;
        bool inkAuto = false;             ///< the faceplate picks the ink from the art
        float wordmarkFrac = -1.0f;
        float nameFrac = -1.0f;
        float textFrac = -1.0f;
        float descFrac = -1.0f;
        float spacing = -1.0f;
        float opacity = -1.0f;
        juce::Colour ink { 0xffe6e7e8 };
        juce::Rectangle<float> rect;
    };

    int version = 0;
    juce::String format;
    std::vector<Zone> zones;
    std::vector<Badge> badges;
    juce::Point<float> panelMm;          ///< panel width and height in millimetres
    juce::String art;                    ///< file name of the background image
    float width = 0.0f, height = 0.0f;   ///< art size in pixels
    float scale = 2.0f;                  ///< pixel density of the art relative to the nominal layout
    std::vector<ControlSpec> controls;
    juce::StringArray problems;

    //==============================================================================
    /** Reads a description. knownParams: every parameter ID of the unit, bypass included;
        bindings: the unit's layout names mapped to what they drive.
    */
    static FaceLayout parse (const juce::String& text,
                             const juce::StringArray& knownParams,
                             const Bindings& bindings);

    /** Reads a unit's own description against its parameters (bypass included) and bindings. */
    static FaceLayout parse (const UnitSpec& unit);

    /** Appends the problems of the art and of each control. Called by parse. */
    void validate (const juce::StringArray& knownParams);

    /** The first control with this id (case-sensitive), or null. */
    const ControlSpec* find (const juce::String& id) const noexcept;

    //==============================================================================
    /** Reads the art-pass form from a parsed JSON object into layout. */
    static void readArtPass (FaceLayout& layout, const juce::var& json, const Bindings& bindings);

    /** The key's value when it is a JSON number, otherwise fallback (strings are never converted). */
    static float num (const juce::var& object, const juce::String& key, float fallback);

    /** The first two elements of the key's array; (0, 0) when missing or shorter. */
    static juce::Point<float> pointOf (const juce::var& object, const juce::String& key);

    /** The first four elements of the key's array as x, y, w, h; all 0 when shorter. */
    static juce::Rectangle<float> rectOf (const juce::var& object, const juce::String& key);

    /** A strip object; an empty strip when value is not an object. */
    static StripSpec stripOf (const juce::var& value);
};

} // namespace brisko::hw
