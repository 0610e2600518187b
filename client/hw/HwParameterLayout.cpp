/*
 * Builds the host's parameters from the unit's parameter list and writes the one value text every
 * display uses. A Continuous parameter with two or more taper points gets a piecewise-linear
 * range: knob position maps to value through the points, and back again through the inverse
 * search. formatValue turns a value into text: On/Off for toggles, a choice name by index, or a
 * number with a unit. A Continuous value may also carry a readout, a second quantity interpolated
 * from readout points, linearly or on a log scale. makeLayout attaches formatValue as each float
 * parameter's text function and appends "bypass" last.
 */
#include "HwParameterLayout.h"

#include <cmath>
#include <cstdio>

namespace brisko::hw
{

const juce::String bypassId { "bypass" };

namespace
{
/** x rounded to d decimals, halves away from zero, written with exactly d decimals; never "-0". */
juce::String fixedText (double x, int d)
{
    // Example: x = 1.26, d = 1 gives scale 10, round(12.6) = 13, so 1.3 and the text "1.3".
    const auto scale = std::pow (10.0, d);
    auto rounded = std::round (x * scale) / scale;

    // Example: x = -0.04, d = 1 rounds to -0.0, which compares equal to 0.0 and is replaced so the
    // text reads "0.0", not "-0.0".
    if (rounded == 0.0)
        rounded = 0.0; // drops the sign of -0

    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.*f", d, rounded);
    return buffer;
}

juce::String withUnit (const juce::String& number, const juce::String& unit)
{
    // A unit starting with ':' is joined with no space, so "4" and ":1" give "4:1"; any other
    // non-empty unit is joined after one space.
    if (unit.startsWithChar (':'))
        return number + unit;

    if (unit.isNotEmpty())
        return number + " " + unit;

    return number;
}

/** Readout numbers: fewer decimals as the magnitude grows. */
juce::String readoutNumber (double m)
{
    const auto a = std::abs (m);
    // Examples: 12.3 gives "12", 3.21 gives "3.2", 0.05 gives "0.050"; the sign is ignored when
    // choosing, so -12.3 gives "-12".
    const int d = a >= 10.0 ? 0 : a >= 1.0 ? 1 : a >= 0.1 ? 2 : 3;
    return fixedText (m, d);
}

double readoutValue (const ParamSpec& spec, double x)
{
    const auto& points = spec.readout;
    // Needs at least two readout points, which formatValue checks first. The segment ends at the
    // first point at or beyond x, capped at the last one, so an x outside the points extrapolates
    // along the end segments; points with equal inputs give their first output.
    size_t i = 1;

    while (i < points.size() - 1 && ! (x <= points[i].first))
        ++i;

    const auto [d0, s0] = points[i - 1];
    const auto [d1, s1] = points[i];
    const auto t = d1 != d0 ? (x - d0) / (d1 - d0) : 0.0;

    if (spec.readoutLog)
    {
        // The floor of 1e-12 keeps log10 finite when a point's readout is zero or negative.
        // Example: points (0, 20) and (1, 20000) with x = 0.5 give 10^(1.301 + 0.5 * 3) ≈ 632.
        const auto l0 = std::log10 (std::max (s0, 1.0e-12));
        const auto l1 = std::log10 (std::max (s1, 1.0e-12));
        return std::pow (10.0, l0 + t * (l1 - l0));
    }

    return s0 + t * (s1 - s0);
}

float taperToValue (const ParamSpec& spec, float p)
{
    const auto& pts = spec.taper;
    // Both p and t are clamped, so the result always lies between the two segment values. Example:
    // taper (0, 0), (0.5, 10), (1, 100) and p = 0.75 pick the second segment with t = 0.5, giving
    // 55.
    p = juce::jlimit (0.0f, 1.0f, p);
    size_t i = 1;

    while (i < pts.size() - 1 && ! (p <= pts[i].first))
        ++i;

    const auto [p0, v0] = pts[i - 1];
    const auto [p1, v1] = pts[i];
    const auto t = juce::jlimit (0.0f, 1.0f, p1 > p0 ? (p - p0) / (p1 - p0) : 0.0f);
    return v0 + t * (v1 - v0);
}

float taperToPosition (const ParamSpec& spec, float value)
{
    const auto& pts = spec.taper;
    // Inverse of taperToValue for a taper that rises or falls. A value at or short of the first
    // point returns the first position, one past the last point returns the last position. Example
    // with the taper above: 55 lies in the segment 10..100, t = 0.5, position 0.75.
    const bool ascending = pts.back().second >= pts.front().second;
    const auto beyond = [ascending] (float v, float point) { return ascending ? v > point : v < point; };

    if (! beyond (value, pts.front().second))
        return pts.front().first;

    for (size_t i = 1; i < pts.size(); ++i)
    {
        if (! beyond (value, pts[i].second))
        {
            const auto [p0, v0] = pts[i - 1];
            const auto [p1, v1] = pts[i];
            const auto t = v1 != v0 ? (value - v0) / (v1 - v0) : 0.0f;
            return p0 + t * (p1 - p0);
        }
    }

    return pts.back().first;
}

juce::NormalisableRange<float> rangeFor (const ParamSpec& spec)
{
    // Under two taper points the plain min/max/interval/skew range is used. Otherwise the bounds
    // come from the taper's end values in either order. The lambdas hold their own copy of spec,
    // and the snap function only clamps, so spec.interval does not apply.
    if (spec.taper.size() < 2)
        return { spec.min, spec.max, spec.interval, spec.skew, false };

    const auto first = spec.taper.front().second;
    const auto last = spec.taper.back().second;
    const auto lo = std::min (first, last);
    const auto hi = std::max (first, last);

    return { lo, hi,
             [spec] (float, float, float p) { return taperToValue (spec, p); },
             [spec] (float, float, float v) { return taperToPosition (spec, v); },
             [lo, hi] (float, float, float v) { return juce::jlimit (lo, hi, v); } };
}
} // namespace

juce::String formatValue (const ParamSpec& spec, float value)
{
    switch (spec.kind)
    {
        case ParamKind::Toggle:
            return value >= 0.5f ? "On" : "Off";

        case ParamKind::Choice:
        {
            if (spec.choices.isEmpty())
                return {};

            const auto i = juce::jlimit (0, spec.choices.size() - 1, (int) std::round (value));
            return spec.choices[i];
        }

        case ParamKind::Continuous:
        default:
            break;
    }

    // minText replaces any value at or below spec.min, e.g. a lowest setting shown as a word.
    if (spec.minText.isNotEmpty() && value <= spec.min)
        return spec.minText;

    // Negative decimals count as zero.
    const auto d = std::max (spec.decimals, 0);
    const auto x = (double) value;
    const auto dial = withUnit (fixedText (x, d), spec.unit);

    if (spec.readout.size() < 2)
        return dial;

    const auto m = readoutValue (spec, x);

    // readoutOnly shows just the readout, with the spec's decimals rather than the magnitude-based
    // ones.
    if (spec.readoutOnly)
        return withUnit (fixedText (m, d), spec.readoutUnit);

    // Otherwise both appear: the readout with magnitude-based decimals and its unit, then a
    // separator, then the dial text.
    return readoutNumber (m) + " " + spec.readoutUnit + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + dial;
}

juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (const std::vector<ParamSpec>& params)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : params)
    {
        const juce::ParameterID pid { spec.id, 1 };

        switch (spec.kind)
        {
            case ParamKind::Toggle:
                layout.add (std::make_unique<juce::AudioParameterBool> (pid, spec.name, spec.defaultValue >= 0.5f));
                break;

            case ParamKind::Choice:
                // The default is truncated to a choice index.
                layout.add (std::make_unique<juce::AudioParameterChoice> (pid, spec.name, spec.choices, (int) spec.defaultValue));
                break;

            case ParamKind::Continuous:
            {
                auto attributes = juce::AudioParameterFloatAttributes()
                                      .withStringFromValueFunction ([spec] (float v, int) { return formatValue (spec, v); })
                                      .withLabel (spec.unit);
                layout.add (std::make_unique<juce::AudioParameterFloat> (pid, spec.name, rangeFor (spec), spec.defaultValue, attributes));
                break;
            }

            // A kind not listed adds no parameter.
            default:
                break;
        }
    }

    // The bypass toggle is added after every listed parameter and starts off.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { bypassId, 1 }, "Bypass", false));
    return layout;
}

} // namespace brisko::hw
