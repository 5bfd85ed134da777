/*
 * Keeps a count of units under one mutex, where Release adds a unit and wakes one waiter, and Wait
 * sleeps until a unit is there and takes it.
 */
#include "support/platform/threading/Semaphore.h"

#include "support/exceptions/SupportException.h"

#include <chrono>

namespace Orvane::Support
{
Semaphore::Semaphore(int initialCount) : m_count(initialCount)
{
    if (initialCount < 0)
    {
        throw SupportException(SupportError(SI_ERR_ERR_SEMAPHORE_MAX_VALUE));
    }
}

void Semaphore::Release()
{
    // Notified under the lock: a woken waiter may destroy the semaphore as soon as it returns.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_count >= kMaximumCount)
    {
        throw SupportException(SupportError(SI_ERR_ERR_SEMAPHORE_MAX_VALUE));
    }
    ++m_count;
    m_available.notify_one();
}

bool Semaphore::Wait(std::uint32_t timeoutMilliseconds)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    // Tested again after each wake-up, so a spurious one, or a unit already taken by another
    // thread, does not let the count fall below zero.
    const auto available = [this] { return m_count > 0; };
    if (timeoutMilliseconds == kInfiniteWait)
    {
        m_available.wait(guard, available);
    }
    else if (!m_available.wait_for(guard, std::chrono::milliseconds(timeoutMilliseconds), available))
    {
        return false;
    }
    --m_count;
    return true;
}
} // namespace Orvane::Support
