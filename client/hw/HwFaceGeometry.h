#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace brisko::hw::face
{

/** Nearest integer, halves to even: the faceplate's one rounding rule for positions and frames. */
inline int roundEven (float v) noexcept
{
    return (int) std::nearbyint (v);
}

/** The point at an angle (degrees clockwise from 12 o'clock) and a distance from a centre. */
inline juce::Point<float> pointAt (juce::Point<float> centre, float degrees, float distance) noexcept
{
    const auto a = juce::degreesToRadians (degrees);
    return { centre.x + distance * std::sin (a), centre.y - distance * std::cos (a) };
}

} // namespace brisko::hw::face
