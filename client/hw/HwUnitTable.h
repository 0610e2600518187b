#pragma once

namespace brisko::unit
{

/** Measured numbers of a unit's fixed, always-on stages, compiled in as constant data.

    Each entry holds one stage's value per channel for up to three examples of the
    hardware; rows are indexed by the example number 1..3 (index 0 is never read).
*/
struct Table
{
    struct Entry
    {
        const char* name;
        const char* kind;     ///< "static.gain" (level offset in dB) or "static.lf" (low-cut corner in Hz)
        const char* source;   ///< where the numbers come from
        const char* note;     ///< what the stage is
        double linked[4];
        double left[4];
        double right[4];
    };

    const char* name;
    const Entry* entries;
    int count;
};

} // namespace brisko::unit
