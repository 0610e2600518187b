#pragma once

#include "KessarEngine.h"

namespace hwvelmeq::wide
{

#if defined(__SSE2__)
/** KessarEngine::processChunk's work with 256-bit vectors; call only where AVX is present.
    Gives what the 128-bit and scalar kernels give, bit for bit.
*/
template <bool moving>
__attribute__ ((target ("avx"))) void processWide (KessarEngine& engine, float* left, float* right, int count,
                                                   bool endsGlide, KessarEngine::FollowingStage* following) noexcept;
#endif

} // namespace hwvelmeq::wide
