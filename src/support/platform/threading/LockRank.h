// The rank of a lock in its layer's lock order. A thread that holds a ranked lock may take only
// locks of the same or a higher rank; debug and ThreadSanitizer builds check it on every acquire
// (a per-thread stack of held ranks) and abort with both locks named, so a wrong order fails the
// test that takes it instead of deadlocking some day. Release builds compile the check out.
#pragma once

// On where assertions are; a build may set ORVANE_LOCK_ORDER_CHECKS to 0 or 1 for every file.
#if !defined(ORVANE_LOCK_ORDER_CHECKS)
#if !defined(NDEBUG)
#define ORVANE_LOCK_ORDER_CHECKS 1
#else
#define ORVANE_LOCK_ORDER_CHECKS 0
#endif
#endif

namespace Orvane::Support
{
struct LockRank
{
    int rank;
    const char* name;
};

namespace LockOrder
{
#if ORVANE_LOCK_ORDER_CHECKS
// Before the lock is entered: aborts when a held lock has a higher rank. Entering a lock the
// thread already holds (the locks are recursive) is always in order.
void Acquiring(const void* lock, const LockRank& rank);
// After the lock was left.
void Released(const void* lock);
// The ranked locks the calling thread holds now.
int HeldCount();
#else
inline void Acquiring(const void*, const LockRank&) {}
inline void Released(const void*) {}
inline int HeldCount()
{
    return 0;
}
#endif

} // namespace LockOrder
} // namespace Orvane::Support
