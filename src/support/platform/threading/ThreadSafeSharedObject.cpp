/*
 * Counts references with compare-and-swap loops, so that exactly one Release sees the count go
 * from 1 to 0 and destroys the object.
 */
#include "support/platform/threading/ThreadSafeSharedObject.h"

#include "support/trace/Trace.h"

namespace Orvane::Support
{
void ThreadSafeSharedObject::Retain() noexcept
{
    std::int32_t count = m_referenceCount.load();
    while (!m_referenceCount.compare_exchange_weak(
        count, static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u)))
    {
    }
    // count still holds the value before the increment: -1 is 0xFFFFFFFF unsigned, and adding 1
    // wraps to 0.
    if (static_cast<std::uint32_t>(count) + 1u == 0u)
    {
        orvane_abort("ThreadSafeSharedObject", __LINE__,
                     "Incrementing the refcount should never result in 0.");
    }
}

void ThreadSafeSharedObject::Release() noexcept
{
    std::int32_t count = m_referenceCount.load();
    while (!m_referenceCount.compare_exchange_weak(count, count - 1))
    {
    }
    if (count == 1)
    {
        Destroy();
    }
}
} // namespace Orvane::Support
