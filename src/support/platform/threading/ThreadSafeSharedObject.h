// Base of objects shared between several owners: an atomic reference count; the release that
// removes the last reference destroys the object, on that thread, exactly once.
#pragma once

#include <atomic>
#include <cstdint>

namespace Orvane::Support
{
class ThreadSafeSharedObject
{
public:
    ThreadSafeSharedObject() = default;
    ThreadSafeSharedObject(const ThreadSafeSharedObject&) = delete;
    ThreadSafeSharedObject& operator=(const ThreadSafeSharedObject&) = delete;

    void Retain() noexcept;
    void Release() noexcept;
    std::int32_t GetReferenceCount() const noexcept { return m_referenceCount.load(); }

protected:
    virtual ~ThreadSafeSharedObject() = default;
    // Called by the last Release; deletes the object.
    virtual void Destroy() noexcept { delete this; }

private:
    std::atomic<std::int32_t> m_referenceCount{0};
};
} // namespace Orvane::Support
