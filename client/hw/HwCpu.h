#pragma once

namespace brisko::hw
{

/** True when both the processor and the operating system run 256-bit AVX instructions.
    Read once at start-up, so the audio thread only reads a flag.
*/
bool hasAvx() noexcept;

} // namespace brisko::hw
