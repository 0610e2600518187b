/*
 * Counts heap allocations per thread by replacing the global operator new. The replacement bumps a
 * thread-local total only while at least one AllocationCounter is alive on that thread. A counter
 * remembers the total at construction and reports the difference, so nested counters each see what
 * was allocated since their own start. With interposing off, nothing is replaced and every count
 * stays 0.
 */
#include "AllocationCounter.h"
#include "Interposing.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::size_t allocations = 0;
thread_local int watchers = 0;
} // namespace

#if BRISKO_COUNTERS_INTERPOSE
namespace
{
void* countedAlloc (std::size_t size)
{
    if (watchers > 0)
        ++allocations;

    // A zero-byte request still gets a distinct non-null block, as operator new must return one.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return watchers > 0 ? (++allocations, std::malloc (size == 0 ? 1 : size)) : std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t& t) noexcept { return operator new (size, t); }
// Every block comes from malloc above, so each delete form, sized or not, simply frees it.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
#endif

namespace brisko::test
{
AllocationCounter::AllocationCounter() : start (allocations) { ++watchers; }
AllocationCounter::~AllocationCounter() { --watchers; }
std::size_t AllocationCounter::count() const { return allocations - start; }
} // namespace brisko::test
