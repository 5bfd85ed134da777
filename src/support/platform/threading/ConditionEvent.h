// A condition on which the owner waits and signals while it holds the event's own lock (the
// base critical section). Wake-ups are granted, so a signal is never lost to a waiter that has
// not started waiting, and spurious wake-ups are absorbed.
#pragma once

#include "support/platform/threading/CriticalSection.h"

#include <condition_variable>
#include <cstdint>

namespace Orvane::Support
{
class ConditionEvent : public CriticalSection
{
public:
    ConditionEvent() = default;
    ~ConditionEvent() override = default;

    // All three require the caller to hold the lock exactly once.
    void Wait();
    void SignalOne();
    void SignalAll();

    std::uint32_t GetWaiterCount() const { return m_waiters; }

private:
    std::condition_variable_any m_condition;
    std::uint32_t m_waiters = 0;
    std::uint32_t m_granted = 0; // never above m_waiters
};
} // namespace Orvane::Support
