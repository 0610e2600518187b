/*
 * Counts pthread mutex and read-write lock acquisitions per thread by defining the pthread lock
 * functions themselves. While a LockCounter lives on the thread, each call bumps a thread-local
 * total, then forwards to the next definition found by dlsym. A LockCounter reports the total
 * since its construction. Unlocks are not counted.
 */
#include "LockCounter.h"
#include "Interposing.h"

#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local std::size_t locks = 0;
thread_local int watchers = 0;

// Resolved lazily without a guarded static, so nothing here can take a lock itself.
template <typename Fn>
Fn next (Fn& cached, const char* name)
{
    // RTLD_NEXT finds the definition after this one, and the pointer is cached in a plain global
    // so later calls skip the lookup.
    if (cached == nullptr)
        cached = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
    return cached;
}

int (*realMutexLock) (pthread_mutex_t*) = nullptr;
int (*realMutexTryLock) (pthread_mutex_t*) = nullptr;
int (*realReadLock) (pthread_rwlock_t*) = nullptr;
int (*realWriteLock) (pthread_rwlock_t*) = nullptr;
} // namespace

#if BRISKO_COUNTERS_INTERPOSE
extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m)
{
    auto real = next (realMutexLock, "pthread_mutex_lock");
    if (watchers > 0)
        ++locks;
    return real (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m)
{
    auto real = next (realMutexTryLock, "pthread_mutex_trylock");
    // The count is taken before the call, so a trylock that fails still counts as one.
    if (watchers > 0)
        ++locks;
    return real (m);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    auto real = next (realReadLock, "pthread_rwlock_rdlock");
    if (watchers > 0)
        ++locks;
    return real (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    auto real = next (realWriteLock, "pthread_rwlock_wrlock");
    if (watchers > 0)
        ++locks;
    return real (l);
}
}
#endif

namespace brisko::test
{
LockCounter::LockCounter() : start (locks) { ++watchers; }
LockCounter::~LockCounter() { --watchers; }
std::size_t LockCounter::count() const { return locks - start; }
} // namespace brisko::test
