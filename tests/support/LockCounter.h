#pragma once

#include <cstddef>

namespace brisko::test
{

/** Counts mutex locks taken on the calling thread while it is alive. The test binary
    interposes pthread_mutex_lock and friends, which std::mutex and juce::CriticalSection use.
*/
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    std::size_t count() const;

private:
    std::size_t start;
};

} // namespace brisko::test
