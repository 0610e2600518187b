#include "HwCpu.h"

namespace brisko::hw
{

bool hasAvx() noexcept
{
    // A local static, so a caller in another file's start-up still gets the answer.
    static const bool present = []
    {
       #if defined(__x86_64__) || defined(__i386__)
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx") != 0;
       #else
        return false;
       #endif
    }();

    return present;
}

namespace
{
// Answered at load time: the audio thread then never runs the first, guarded call.
[[maybe_unused]] const bool answeredAtLoad = hasAvx();
} // namespace

} // namespace brisko::hw
