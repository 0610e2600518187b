/*
 * Turns a parsed JSON faceplate description in the art-pass form into a FaceLayout: image size,
 * art density, brand zones, badges and one ControlSpec per control. The small accessors return a
 * fallback or an empty value whenever a key is missing or holds the wrong JSON type, so a
 * malformed file yields defaults rather than an error. readArtPass looks up each control's binding
 * first by id, then by its layout parameter name, and lets the binding set parameter, inversion,
 * modes and defaults before a per-type branch reads geometry. Controls of an unknown type are
 * reported in problems and skipped.
 */
#include "HwFaceLayout.h"
#include "HwFaceLayoutRead.h"
#include "HwJson.h"

#include <algorithm>

namespace brisko::hw
{

namespace facereader
{

// Returns a reference into the object or to a function-local static void var, so callers can chain
// member calls without null checks; the reference is only valid while the object lives.
const juce::var& member (const juce::var& object, const juce::String& key)
{
    static const juce::var none;

    // An empty key is answered directly, so no Identifier is built from it.
    if (key.isEmpty())
        return none;

    if (auto* o = object.getDynamicObject())
        return o->getProperty (juce::Identifier (key));

    return none;
}

// True even when the stored value is null or of a wrong type, which lets readers tell an absent
// key from a present one, e.g. "position" versus falling back to "rect".
bool has (const juce::var& object, const juce::String& key)
{
    if (key.isEmpty())
        return false;

    if (auto* o = object.getDynamicObject())
        return o->hasProperty (juce::Identifier (key));

    return false;
}

juce::String text (const juce::var& object, const juce::String& key, const juce::String& fallback)
{
    const auto& v = member (object, key);
    // Numbers and booleans are never converted: "label": 5 yields the fallback.
    return v.isString() ? v.toString() : fallback;
}

const juce::Array<juce::var>& elements (const juce::var& value)
{
    // A missing or non-array value gives this static empty array, so range-for loops simply run
    // zero times.
    static const juce::Array<juce::var> none;

    if (auto* a = value.getArray())
        return *a;

    return none;
}

juce::StringArray strings (const juce::var& object, const juce::String& key)
{
    juce::StringArray result;

    for (const auto& e : elements (member (object, key)))
        if (e.isString())
            result.add (e.toString());

    return result;
}

std::vector<float> numbers (const juce::var& object, const juce::String& key)
{
    std::vector<float> result;

    for (const auto& e : elements (member (object, key)))
        if (isJsonNumber (e))
            result.push_back ((float) (double) e);

    return result;
}

int truncate (float value) noexcept
{
    // Checked before clamping because a NaN would pass through the clamp unchanged and the cast
    // would then be undefined.
    if (std::isnan (value))
        return 0;

    // Clamped as double so the limits are exact; the cast truncates towards zero: 3.9 gives 3,
    // -3.9 gives -3, 1e12 gives the int maximum.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                               (double) std::numeric_limits<int>::max(),
                               (double) value);
}

juce::Colour opaqueColour (const juce::String& hex)
{
    // A leading "#" is dropped and "ff" prefixed, so "#E6E7E8" is read as "ffE6E7E8", fully
    // opaque.
    return juce::Colour::fromString ("ff" + hex.trimCharactersAtStart ("#"));
}

juce::String quoted (const juce::String& s)
{
    return "\"" + s + "\"";
}

juce::String controlName (const juce::String& id)
{
    return "control " + quoted (id);
}

} // namespace facereader

using namespace facereader;

namespace
{

float elementAsNumber (const juce::var& e)
{
    // Non-numeric elements read as 0, so [10, "x"] gives the point (10, 0).
    return isJsonNumber (e) ? (float) (double) e : 0.0f;
}

bool byValueThenAngle (const std::pair<float, float>& a, const std::pair<float, float>& b)
{
    // Equal values are ordered by angle, so two scale points at value 0 with angles 30 and -30 end
    // up as -30 then 30.
    return a.first < b.first || (a.first == b.first && a.second < b.second);
}

// Mark labels and scale values never hold NaN (readLeadingNumber and the JSON reader
// produce none), so the ordering above is strict and weak.
void sortPairs (std::vector<std::pair<float, float>>& pairs)
{
    std::stable_sort (pairs.begin(), pairs.end(), byValueThenAngle);
}

// Each field falls back to the same value Badge declares, so an absent key leaves the default
// unchanged.
FaceLayout::Badge readBadge (const juce::var& e)
{
    FaceLayout::Badge b;
    b.id = text (e, "id");
    b.kind = text (e, "kind");
    b.align = text (e, "align", "left");
    b.valign = text (e, "valign");
    b.text = text (e, "text");
    b.taglineText = text (e, "tagline_text");

    // The tagline is accepted as a string or a JSON boolean and kept as text "true" or "false";
    // any other type leaves "false".
    const auto& tagline = member (e, "tagline");
    if (tagline.isString())
        b.tagline = tagline.toString();
    else if (tagline.isBool())
        b.tagline = (bool) tagline ? "true" : "false";

    b.font = text (e, "font");
    b.direction = text (e, "direction", "down");
    b.textValue = text (e, "text_value");

    // "auto" sets inkAuto; the colour parsed here is then replaced by
    // Faceplate::chooseAutomaticInks.
    const auto ink = text (e, "ink", "#E6E7E8");
    b.inkAuto = ink == "auto";
    b.ink = opaqueColour (ink);

    // The -1 fallbacks mark these values as not given, leaving the badge kind's default in place.
    b.wordmarkFrac = FaceLayout::num (e, "wordmark_frac", -1.0f);
    b.nameFrac = FaceLayout::num (e, "name_frac", -1.0f);
    b.textFrac = FaceLayout::num (e, "text_frac", -1.0f);
    b.descFrac = FaceLayout::num (e, "desc_frac", -1.0f);
    b.spacing = FaceLayout::num (e, "spacing", -1.0f);
    b.opacity = FaceLayout::num (e, "opacity", -1.0f);
    b.rect = FaceLayout::rectOf (e, "rect");
    return b;
}

} // namespace

//==============================================================================
float FaceLayout::num (const juce::var& object, const juce::String& key, float fallback)
{
    const auto& v = member (object, key);
    // A numeric string such as "12" is not a JSON number and yields the fallback.
    return isJsonNumber (v) ? (float) (double) v : fallback;
}

juce::Point<float> FaceLayout::pointOf (const juce::var& object, const juce::String& key)
{
    const auto& a = elements (member (object, key));

    // One element is not enough: [5] gives (0, 0), not (5, 0).
    if (a.size() < 2)
        return {};

    return { elementAsNumber (a.getReference (0)), elementAsNumber (a.getReference (1)) };
}

juce::Rectangle<float> FaceLayout::rectOf (const juce::var& object, const juce::String& key)
{
    const auto& a = elements (member (object, key));

    // With fewer than four elements the whole rectangle is empty, not partly filled.
    if (a.size() < 4)
        return {};

    return { elementAsNumber (a.getReference (0)), elementAsNumber (a.getReference (1)),
             elementAsNumber (a.getReference (2)), elementAsNumber (a.getReference (3)) };
}

// A missing "rect" gives an empty rectangle, so position and draw size then come from "position"
// and "frame_size". Example: frame_size [64, 64], rect [10, 20, 32, 32] and no "position" give
// position (10, 20) and drawSize (32, 32); without rect, position is (0, 0) and drawSize (64, 64).
StripSpec FaceLayout::stripOf (const juce::var& value)
{
    StripSpec s;

    if (! isJsonObject (value))
        return s;

    const auto rect = rectOf (value, "rect");
    s.image = text (value, "image");
    // The count is truncated, so 11.7 frames read as 11.
    s.count = truncate (num (value, "count", 0.0f));
    s.frameSize = pointOf (value, "frame_size");
    s.position = has (value, "position") ? pointOf (value, "position") : rect.getPosition();
    s.centreInFrame = pointOf (value, "centre_in_frame");
    s.angleFirst = num (value, "angle_first", 0.0f);
    s.angleLast = num (value, "angle_last", 0.0f);
    // A missing or non-string layout counts as vertical; any other text, not only "horizontal",
    // makes the strip horizontal.
    s.horizontal = text (value, "layout", "vertical") != "vertical";
    s.drawSize = { rect.getWidth() > 0.0f ? rect.getWidth() : s.frameSize.x,
                   rect.getHeight() > 0.0f ? rect.getHeight() : s.frameSize.y };
    return s;
}

//==============================================================================
void FaceLayout::readArtPass (FaceLayout& layout, const juce::var& json, const Bindings& bindings)
{
    const auto& image = member (json, "image");
    // A missing image object leaves width and height 0, which makes Faceplate::artScale fall back
    // to 1.
    layout.width = num (image, "width", 0.0f);
    layout.height = num (image, "height", 0.0f);

    const auto& scaleValue = member (image, "scale");
    const auto scaleText = has (image, "scale") ? scaleValue.toString() : juce::String ("2x");
    // The text form is used so both 2 and "2x" are accepted; the result is never below 1.
    layout.scale = juce::jmax (1.0f, (float) readLeadingNumber (scaleText));

    // The art file name comes from image.files.background, else the top-level "art", else
    // "art.png".
    layout.art = text (member (image, "files"), "background", text (json, "art", "art.png"));
    layout.panelMm = pointOf (json, "panel_mm");

    for (const auto& e : elements (member (json, "brand_zones")))
        layout.zones.push_back ({ text (e, "id"), text (e, "was"), rectOf (e, "rect") });

    for (const auto& e : elements (member (json, "badges")))
        if (has (e, "rect"))
            layout.badges.push_back (readBadge (e));

    const auto& strips = member (json, "strips");
    const auto& controls = member (json, "controls");

    // Image fields, zones and badges read above are kept even when the controls array is missing.
    if (! controls.isArray())
    {
        layout.problems.add ("no controls array");
        return;
    }

    for (const auto& e : elements (controls))
    {
        ControlSpec c;
        c.id = text (e, "id");
        c.label = text (e, "label");
        const auto layoutName = text (e, "param");
        const auto typeName = text (e, "type");
        const auto centre = pointOf (e, "centre");
        c.cx = centre.x;
        c.cy = centre.y;
        c.bounds = rectOf (e, "bounds");
        // Bounds are read first so the radius can default to half their larger side: bounds 40 by
        // 30 give r = 20.
        c.r = num (e, "radius", 0.5f * juce::jmax (c.bounds.getWidth(), c.bounds.getHeight()));

        const FaceSpec::Binding* binding = nullptr;

        // The id's binding wins: if both the id and the param name are bound, the id's binding is
        // used.
        if (auto it = bindings.find (c.id); it != bindings.end())
            binding = &it->second;
        else if (auto it2 = bindings.find (layoutName); it2 != bindings.end())
            binding = &it2->second;

        int bindingDefault = 0;
        bool keepParam = false;

        if (binding != nullptr)
        {
            c.param = binding->param;
            c.invert = binding->invert;
            c.modes = binding->modes;
            c.onValue = binding->onValue;
            c.overrideParam = binding->overrideParam;
            c.bitMask = binding->bitMask;
            bindingDefault = binding->defaultPosition;
            keepParam = binding->keepParam;
        }
        else
        {
            // Unbound controls keep the name as written, which may be a parameter ID, a "view:"
            // name or empty.
            c.param = layoutName;
        }

        if (typeName == "knob")
        {
            c.type = ControlType::Knob;
            c.minAngle = num (e, "angle_min", -135.0f);
            c.maxAngle = num (e, "angle_max", 135.0f);
            c.hasAngleDefault = has (e, "angle_default");
            c.angleDefault = num (e, "angle_default", 0.0f);

            // When "strip_kind" is present but not a string, the name is empty and the strip is
            // empty; "strip" is not consulted.
            const auto stripName = has (e, "strip_kind") ? text (e, "strip_kind") : text (e, "strip");
            c.strip = stripOf (member (strips, stripName));

            const auto& scale = elements (member (e, "scale"));

            // Scales of fewer than two points are ignored; the two labels come from the first and
            // last points in file order, before sorting.
            if (scale.size() >= 2)
            {
                c.labels.add (member (scale.getReference (0), "label").toString());
                c.labels.add (member (scale.getLast(), "label").toString());

                for (const auto& point : scale)
                {
                    const auto& value = member (point, "value");
                    const auto& angle = member (point, "angle");

                    if (isJsonNumber (value) && isJsonNumber (angle))
                        c.scalePoints.emplace_back ((float) (double) value, (float) (double) angle);
                }

                sortPairs (c.scalePoints);

                // Points lacking a numeric value or angle are dropped; if fewer than two remain
                // the scale is cleared, so a non-empty scalePoints always has at least two points.
                if (c.scalePoints.size() < 2)
                    c.scalePoints.clear();
            }

            // Knob bounds are cleared once the radius has been derived from them.
            c.bounds = {};
        }
        else if (typeName == "switch")
        {
            // Only mech "rotate" makes a selector; a missing or any other mech makes a lever.
            c.type = text (e, "mech", "lever") == "rotate" ? ControlType::Selector : ControlType::Lever;
            c.labels = strings (e, "states");
            // Fewer than three states mean two positions: [] and ["off", "on"] give 2, ["a", "b",
            // "c"] gives 3.
            c.positions = c.labels.size() >= 3 ? c.labels.size() : 2;
            // Radio-style switches (onValue of 0 or more) take the binding's default and ignore
            // the file; others take the file's "default", truncated, falling back to the
            // binding's.
            c.defaultPosition = c.onValue >= 0.0f ? bindingDefault
                                                  : truncate (num (e, "default", (float) bindingDefault));
            c.angles = numbers (e, "angles");

            // A two-position lever with no angles gets 0 and 180 degrees.
            if (c.type == ControlType::Lever && c.angles.empty() && c.positions == 2)
                c.angles = { 0.0f, 180.0f };

            c.strip = stripOf (member (e, "frames"));
        }
        else if (typeName == "lamp")
        {
            c.type = ControlType::Lamp;
            // The source is captured before param is cleared below, so the lamp keeps what it
            // shows even though it drives nothing unless the binding asks to keep its parameter.
            c.source = (c.param == bypassId || layoutName == "power") ? juce::String ("power") : c.param;

            const auto& colour = member (e, "colour");
            if (colour.isString())
                c.colour = opaqueColour (colour.toString());

            if (! keepParam)
                c.param = {};

            c.strip = stripOf (member (e, "frames"));

            // Repeated because an explicit "radius" of 0 or less bypasses the fallback above:
            // radius 0 with bounds 12 by 12 gives 6.
            if (c.r <= 0.0f)
                c.r = 0.5f * juce::jmax (c.bounds.getWidth(), c.bounds.getHeight());
        }
        else if (typeName == "meter")
        {
            c.type = ControlType::Vu;
            // The meter's box is copied out of bounds, which are cleared at the end of this
            // branch.
            c.x = c.bounds.getX();
            c.y = c.bounds.getY();
            c.w = c.bounds.getWidth();
            c.h = c.bounds.getHeight();
            const auto pivot = pointOf (e, "pivot");
            c.pivotX = pivot.x;
            c.pivotY = pivot.y;
            // The needle stops just short of the pivot's distance to the top edge.
            c.needle = (c.pivotY - c.y) * 0.97f;
            // Meters default to a sweep of -42 to 42 degrees, unlike knobs.
            c.minAngle = num (e, "angle_lo", -42.0f);
            c.maxAngle = num (e, "angle_hi", 42.0f);
            c.hasAngleDefault = has (e, "angle_default");
            c.angleDefault = num (e, "angle_default", 0.0f);

            for (const auto& mark : elements (member (e, "marks")))
            {
                const auto label = member (mark, "label").toString();

                // Labels containing "%" or only whitespace are skipped; a mark without an angle
                // reads angle 0.
                if (label.contains ("%") || label.trim().isEmpty())
                    continue;

                c.marks.emplace_back ((float) readLeadingNumber (label), num (mark, "angle", 0.0f));
            }

            sortPairs (c.marks);
            c.strip = stripOf (member (e, "frames"));
            // The parameter name becomes the signal source, so a meter drives no parameter.
            c.source = c.param;
            c.param = {};
            c.defaultPosition = bindingDefault;
            c.bounds = {};
        }
        else
        {
            layout.problems.add (controlName (c.id) + ": unknown type " + quoted (typeName));
            continue;
        }

        // Applied after the type branch so knobs and lamps also receive the binding's default when
        // the file gives none; switches already took it above.
        if (c.type != ControlType::Vu && bindingDefault != 0 && ! has (e, "default"))
            c.defaultPosition = bindingDefault;

        // Meters and lamps are never inert. Any other control is inert when it ends with no
        // parameter and either had no layout name or was bound; an unbound control with a name
        // keeps that name as its parameter and is not inert.
        c.inert = (layoutName.isEmpty() || binding != nullptr) && c.param.isEmpty()
                  && c.type != ControlType::Vu && c.type != ControlType::Lamp;

        layout.controls.push_back (std::move (c));
    }
}

} // namespace brisko::hw
