// The lock of every shared object: recursive (the owning thread may enter again), no time-out.
// Also a standard BasicLockable, so that condition waits can use it. A section given a rank takes
// part in the lock-order check of debug builds (LockRank.h).
#pragma once

#include "support/platform/threading/LockRank.h"

#include <mutex>

namespace Orvane::Support
{
class CriticalSection
{
public:
    CriticalSection() = default;
#if ORVANE_LOCK_ORDER_CHECKS
    explicit CriticalSection(const LockRank& rank) : m_rank(&rank) {}
#else
    explicit CriticalSection(const LockRank&) {}
#endif
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    virtual ~CriticalSection() = default;

    void Enter()
    {
#if ORVANE_LOCK_ORDER_CHECKS
        if (m_rank != nullptr)
        {
            LockOrder::Acquiring(this, *m_rank);
        }
#endif
        m_mutex.lock();
    }
    // Enters only when no other thread holds the section; false leaves it as it was.
    bool TryEnter()
    {
#if ORVANE_LOCK_ORDER_CHECKS
        if (m_rank != nullptr)
        {
            LockOrder::Acquiring(this, *m_rank);
        }
#endif
        if (m_mutex.try_lock())
        {
            return true;
        }
#if ORVANE_LOCK_ORDER_CHECKS
        if (m_rank != nullptr)
        {
            LockOrder::Released(this);
        }
#endif
        return false;
    }
    void Leave()
    {
        // The check's bookkeeping comes first: once unlocked, another thread may destroy the section.
#if ORVANE_LOCK_ORDER_CHECKS
        if (m_rank != nullptr)
        {
            LockOrder::Released(this);
        }
#endif
        m_mutex.unlock();
    }

    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_mutex;
#if ORVANE_LOCK_ORDER_CHECKS
    // Only where the order is checked: a release build keeps the section's size and layout.
    const LockRank* m_rank = nullptr;
#endif
};

// Enters the section for the lifetime of the guard; leaves it however the scope ends.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CriticalSection& section) : m_section(&section) { m_section->Enter(); }
    explicit CriticalSectionLock(CriticalSection* section) : CriticalSectionLock(*section) {}
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;
    ~CriticalSectionLock() { m_section->Leave(); }

private:
    CriticalSection* m_section;
};

// Enters the section when no other thread holds it, and then leaves it however the scope ends.
class CriticalSectionTryLock
{
public:
    explicit CriticalSectionTryLock(CriticalSection& section) noexcept
        : m_section(section.TryEnter() ? &section : nullptr)
    {
    }
    CriticalSectionTryLock(const CriticalSectionTryLock&) = delete;
    CriticalSectionTryLock& operator=(const CriticalSectionTryLock&) = delete;
    ~CriticalSectionTryLock()
    {
        if (m_section != nullptr)
        {
            m_section->Leave();
        }
    }

    explicit operator bool() const noexcept { return m_section != nullptr; }

private:
    CriticalSection* m_section;
};
} // namespace Orvane::Support
