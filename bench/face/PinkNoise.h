#pragma once

#include <juce_core/juce_core.h>

namespace facebench
{

/** Pink noise at about -18 dBFS RMS (Paul Kellet's filter on white noise), from a fixed seed so
    that pictures made with it come out the same each time.
*/
class PinkNoise
{
public:
    /** The next sample. */
    float next();

private:
    juce::Random random { 7 };
    float b[7] {};
};

} // namespace facebench
