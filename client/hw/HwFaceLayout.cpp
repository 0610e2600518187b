/*
 * Turns a unit's controls JSON into a FaceLayout of ControlSpecs. parse(UnitSpec) gathers the
 * unit's parameter ids plus the bypass id and parses the text. JSON with a format field must name
 * the art-pass format and is read by readArtPass; JSON without one is read as version 1, with art
 * metadata and a controls array. Both paths end in validate, which adds readable messages to
 * problems instead of rejecting the layout. ControlSpec::area derives each control's rectangle,
 * and validate uses it to check that every control lies inside the art.
 */
#include "HwFaceLayout.h"
#include "HwFaceLayoutRead.h"
#include "HwJson.h"

#include <set>

namespace brisko::hw
{

using namespace facereader;

namespace
{

const juce::String artPassFormat { "bk.hw.controls/1" };

// The cast makes each name's position in this list its ControlType value. A name not in the list
// returns false and leaves type untouched.
bool typeFromName (const juce::String& name, ControlType& type)
{
    static const char* const names[] = { "knob", "selector", "lever", "toggle", "vu", "lamp", "display" };

    for (int i = 0; i < (int) std::size (names); ++i)
    {
        if (name == names[i])
        {
            type = (ControlType) i;
            return true;
        }
    }

    return false;
}

void readVersionOneControls (FaceLayout& layout, const juce::var& controls)
{
    // A control with an unknown type is reported and skipped. Every other field falls back to the
    // defaults below when it is missing.
    for (const auto& e : elements (controls))
    {
        ControlSpec c;
        c.id = text (e, "id");
        c.param = text (e, "param");
        c.label = text (e, "label");

        const auto typeName = text (e, "type");

        if (! typeFromName (typeName, c.type))
        {
            layout.problems.add (controlName (c.id) + ": unknown type " + quoted (typeName));
            continue;
        }

        const bool isVu = c.type == ControlType::Vu;
        c.cx = FaceLayout::num (e, "cx", 0.0f);
        c.cy = FaceLayout::num (e, "cy", 0.0f);
        c.r = FaceLayout::num (e, "r", 0.0f);
        c.x = FaceLayout::num (e, "x", 0.0f);
        c.y = FaceLayout::num (e, "y", 0.0f);
        c.w = FaceLayout::num (e, "w", 0.0f);
        c.h = FaceLayout::num (e, "h", 0.0f);
        // Meters default to a ±48° sweep and every other type to ±135°.
        c.minAngle = FaceLayout::num (e, "minAngle", isVu ? -48.0f : -135.0f);
        c.maxAngle = FaceLayout::num (e, "maxAngle", isVu ? 48.0f : 135.0f);
        c.frames = truncate (FaceLayout::num (e, "frames", 0.0f));
        c.positions = truncate (FaceLayout::num (e, "positions", 2.0f));
        c.defaultPosition = truncate (FaceLayout::num (e, "default", 0.0f));
        // The pivot defaults to the box's horizontal centre at 95% of its height, and the needle
        // length to 85% of the height.
        c.pivotX = FaceLayout::num (e, "pivotX", c.x + 0.5f * c.w);
        c.pivotY = FaceLayout::num (e, "pivotY", c.y + 0.95f * c.h);
        c.needle = FaceLayout::num (e, "needle", 0.85f * c.h);
        c.refDbfs = FaceLayout::num (e, "refDbfs", -18.0f);
        c.filmstrip = text (e, "filmstrip");
        c.cap = text (e, "cap");
        c.source = text (e, "source");

        const auto& invert = member (e, "invert");
        // Only a JSON boolean true inverts the control; the number 1 or a string does not.
        c.invert = invert.isBool() && (bool) invert;

        c.angles = numbers (e, "angles");
        c.labels = strings (e, "labels");
        c.modes = strings (e, "modes");

        // Two or more angles set the number of positions, overriding "positions".
        if (c.angles.size() > 1)
            c.positions = (int) c.angles.size();

        layout.controls.push_back (std::move (c));
    }
}

} // namespace

//==============================================================================
bool StripSpec::isUsable() const noexcept
{
    return image.isNotEmpty() && count > 0 && frameSize.x > 0.0f && frameSize.y > 0.0f;
}

juce::Rectangle<float> ControlSpec::area() const noexcept
{
    // The rectangle comes from the first source available: a usable strip, then explicit bounds,
    // then the x/y/w/h box for meters and displays, and otherwise a square around the circle.
    if (strip.isUsable())
    {
        if (type == ControlType::Knob)
        {
            // Scale the frame so that its rotation centre lands on the control's centre.
            const auto k = strip.drawSize.x / strip.frameSize.x;
            // With drawSize 100, frameSize 200 and centreInFrame (100, 120), k is 0.5, so the
            // frame's left edge sits at cx - 50 and its top at cy - 60.
            return { cx - k * strip.centreInFrame.x, cy - k * strip.centreInFrame.y,
                     strip.drawSize.x, strip.drawSize.y };
        }

        return { strip.position.x, strip.position.y, strip.drawSize.x, strip.drawSize.y };
    }

    if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        return bounds;

    if (type == ControlType::Vu || type == ControlType::Display)
        return { x, y, w, h };

    return { cx - r, cy - r, 2.0f * r, 2.0f * r };
}

//==============================================================================
FaceLayout FaceLayout::parse (const UnitSpec& unit)
{
    juce::StringArray known;

    for (const auto& p : unit.params)
        known.add (p.id);

    // The bypass id is added so a control bound to bypass passes validation.
    known.add (bypassId);
    return parse (unit.face.controlsJson, known, unit.face.bindings);
}

FaceLayout FaceLayout::parse (const juce::String& text,
                              const juce::StringArray& knownParams,
                              const Bindings& bindings)
{
    FaceLayout layout;
    juce::var json;
    const auto parsed = parseJson (text, json);

    // Text that fails to parse, or parses to something other than an object, yields an empty
    // layout with one problem.
    if (parsed.failed() || ! isJsonObject (json))
    {
        layout.problems.add ("controls.json is not a JSON object: " + parsed.getErrorMessage());
        return layout;
    }

    layout.format = facereader::text (json, "format");

    if (layout.format.isNotEmpty())
    {
        // A format must match the art-pass format exactly; any other format stops reading with
        // nothing loaded.
        if (layout.format != artPassFormat)
        {
            layout.problems.add ("format is " + layout.format + "; this layer reads " + artPassFormat);
            return layout;
        }

        layout.version = 1;
        readArtPass (layout, json, bindings);
        layout.validate (knownParams);
        return layout;
    }

    // Without a format, a version other than 1 is reported but reading continues.
    layout.version = truncate (num (json, "version", 0.0f));

    if (layout.version != 1)
        layout.problems.add ("version is " + juce::String (layout.version) + "; this layer reads version 1");

    const auto& art = member (json, "art");
    layout.art = facereader::text (art, "file", "art.png");
    layout.width = num (art, "width", 0.0f);
    layout.height = num (art, "height", 0.0f);
    layout.scale = num (art, "scale", 2.0f);

    const auto& controls = member (json, "controls");

    if (! controls.isArray())
    {
        layout.problems.add ("no controls array");
        return layout;
    }

    // Only a controls array is read; anything else is reported and the layout stays empty.
    readVersionOneControls (layout, controls);
    layout.validate (knownParams);
    return layout;
}

void FaceLayout::validate (const juce::StringArray& knownParams)
{
    // validate only adds to problems and never clears them, so earlier messages survive.
    if (width <= 0.0f || height <= 0.0f || scale <= 0.0f)
        problems.add ("art needs a width, a height and a scale");

    std::set<juce::String> seen;

    for (const auto& c : controls)
    {
        const auto p = controlName (c.id);
        const auto t = c.type;
        const bool operable = t == ControlType::Knob || t == ControlType::Selector
                              || t == ControlType::Lever || t == ControlType::Toggle;

        if (c.id.isEmpty())
            problems.add ("a control has no id");

        // An empty id also counts, so a second control without an id is reported both as having no
        // id and as reused.
        if (! seen.insert (c.id).second)
            problems.add (p + ": id used twice");

        if (operable || t == ControlType::Lamp)
        {
            // Operable controls and lamps need a radius or explicit bounds. Meters and displays
            // need a box, or else a usable strip.
            if (c.r <= 0.0f && ! (c.bounds.getWidth() > 0.0f && c.bounds.getHeight() > 0.0f))
                problems.add (p + ": needs r > 0");
        }
        else if ((c.w <= 0.0f || c.h <= 0.0f) && ! c.strip.isUsable())
        {
            problems.add (p + ": needs w and h > 0");
        }

        if (width > 0.0f)
        {
            // Half a pixel of slack absorbs rounding in the art's recorded geometry.
            const auto a = c.area();

            if (a.getX() < -0.5f || a.getY() < -0.5f
                || a.getRight() > width + 0.5f || a.getBottom() > height + 0.5f)
                problems.add (p + ": lies outside the art");
        }

        // An operable control with no param is accepted only if it is marked inert.
        if (operable && c.param.isEmpty() && ! c.inert)
            problems.add (p + ": names no param");

        // "view:" params are view properties rather than unit parameters, so they skip the
        // known-parameter check.
        if (c.param.isNotEmpty() && ! c.param.startsWith ("view:") && ! knownParams.contains (c.param))
            problems.add (p + ": param " + quoted (c.param)
                          + " is not a parameter of this unit (bind it in FaceSpec::bindings)");

        if ((t == ControlType::Selector || t == ControlType::Lever) && c.positions <= 1)
            problems.add (p + ": a lever or selector needs two or more positions");

        if (t == ControlType::Vu && c.source.isEmpty())
            problems.add (p + ": a meter needs a source (bind it)");
    }
}

const ControlSpec* FaceLayout::find (const juce::String& id) const noexcept
{
    // Returns the first control with a matching id, as a pointer into controls that stays valid
    // only while that vector is unchanged.
    for (const auto& c : controls)
        if (c.id == id)
            return &c;

    return nullptr;
}

} // namespace brisko::hw
