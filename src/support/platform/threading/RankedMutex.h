// A plain mutex (not recursive) that takes part in the lock-order check of debug builds
// (LockRank.h), for the short leaf locks that need no re-entry. In a release build it is exactly
// a std::mutex.
#pragma once

#include "support/platform/threading/LockRank.h"

#include <mutex>

namespace Orvane::Support
{
class RankedMutex
{
public:
#if ORVANE_LOCK_ORDER_CHECKS
    explicit RankedMutex(const LockRank& rank) : m_rank(&rank) {}
#else
    explicit RankedMutex(const LockRank&) {}
#endif
    RankedMutex(const RankedMutex&) = delete;
    RankedMutex& operator=(const RankedMutex&) = delete;

    void lock()
    {
#if ORVANE_LOCK_ORDER_CHECKS
        LockOrder::Acquiring(this, *m_rank);
#endif
        m_mutex.lock();
    }
    void unlock()
    {
#if ORVANE_LOCK_ORDER_CHECKS
        LockOrder::Released(this);
#endif
        m_mutex.unlock();
    }

private:
    std::mutex m_mutex;
#if ORVANE_LOCK_ORDER_CHECKS
    const LockRank* m_rank;
#endif
};
} // namespace Orvane::Support
