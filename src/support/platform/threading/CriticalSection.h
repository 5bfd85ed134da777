// The lock of every shared object: recursive (the owning thread may enter again), no time-out.
// Also a standard BasicLockable, so that condition waits can use it.
#pragma once

#include <mutex>

namespace Orvane::Support
{
class CriticalSection
{
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    virtual ~CriticalSection() = default;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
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
} // namespace Orvane::Support
