#pragma once

#include <cstddef>

namespace brisko::test
{

/** Counts heap allocations made on the calling thread while it is alive.
    The test binary replaces the global operator new to do the counting.
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    /** Allocations on this thread since construction. */
    std::size_t count() const;

private:
    std::size_t start;
};

} // namespace brisko::test
