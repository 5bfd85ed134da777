// Handle values and the maps that turn them back into handle objects. A handle value is a 32-bit
// number from one generator, unique across all maps, never 0; the application receives it,
// zero-extended, as its 64-bit handle, and no pointer to a handle object leaves the library.
#pragma once

#include "odbc/LockOrder.h"
#include "support/platform/threading/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>

namespace Orvane::ODBC
{
using HandleValue = std::uint32_t;

// The handle an application receives for a value, and the value of an application's handle. A
// handle with bits above the low 32 set names no value (0), never a truncated live one.
inline void* ToSqlHandle(HandleValue value) noexcept
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
}
inline HandleValue ToHandleValue(const void* handle) noexcept
{
    const auto bits = reinterpret_cast<std::uintptr_t>(handle);
    return bits > std::numeric_limits<HandleValue>::max() ? 0 : static_cast<HandleValue>(bits);
}

class HandleGenerator
{
public:
    // Fresh values start at 1; tests start near the end of the range.
    explicit HandleGenerator(HandleValue firstValue = 1) : m_next(firstValue) {}

    // The value released first, else the next fresh value; 0 once every fresh value was used.
    HandleValue Allocate();
    void Release(HandleValue value);

private:
    Support::CriticalSection m_lock{LockOrder::kHandleGenerator};
    std::deque<HandleValue> m_released;
    HandleValue m_next;
};

// "TooManyHandles" (HY014) when the generator has no value left.
[[noreturn]] void ThrowTooManyHandles();

template <typename T>
class HandleMap
{
public:
    explicit HandleMap(HandleGenerator& generator) : m_generator(generator) {}
    HandleMap(const HandleMap&) = delete;
    HandleMap& operator=(const HandleMap&) = delete;
    virtual ~HandleMap() = default;

    // The object of a value, or null. The last hit answers repeated lookups without the lock or
    // the tree: it is read between two readings of its version, which a change makes odd while it
    // lasts and even again after, and taken only when both readings are the same even version.
    T* Find(HandleValue handle)
    {
        const std::uint32_t version = m_cacheVersion.load(std::memory_order_acquire);
        if ((version & 1U) == 0 && m_cachedHandle.load(std::memory_order_acquire) == handle)
        {
            T* const object = m_cachedObject.load(std::memory_order_acquire);
            if (m_cacheVersion.load(std::memory_order_acquire) == version)
            {
                return object;
            }
        }
        Support::CriticalSectionLock lock(m_lock);
        const auto found = m_entries.find(handle);
        if (found == m_entries.end())
        {
            return nullptr;
        }
        Cache(handle, found->second);
        return found->second;
    }

    T* Find(const void* handle) { return Find(ToHandleValue(handle)); }

    // A fresh value for an object whose constructor needs its own handle.
    HandleValue AllocateHandle()
    {
        const HandleValue value = m_generator.Allocate();
        if (value == 0)
        {
            ThrowTooManyHandles();
        }
        return value;
    }

    HandleValue Register(T* object)
    {
        Support::CriticalSectionLock lock(m_lock);
        const HandleValue value = AllocateHandle();
        Insert(value, object);
        return value;
    }

    void Register(HandleValue value, T* object)
    {
        Support::CriticalSectionLock lock(m_lock);
        Insert(value, object);
    }

    // Erases the entry, empties the cache and gives the value back to the generator. Each
    // registered value is unregistered once, by the owner of its object, before the object dies.
    void Unregister(HandleValue value)
    {
        Support::CriticalSectionLock lock(m_lock);
        m_entries.erase(value);
        Cache(0, nullptr);
        m_generator.Release(value);
    }

private:
    void Insert(HandleValue value, T* object)
    {
        m_entries[value] = object;
        Cache(value, object);
    }

    // Under the lock. The stores release: a reader that sees a stored value sees the odd version
    // at its second reading, or a later one.
    void Cache(HandleValue value, T* object) noexcept
    {
        m_cacheVersion.fetch_add(1, std::memory_order_relaxed);
        m_cachedHandle.store(value, std::memory_order_release);
        m_cachedObject.store(object, std::memory_order_release);
        m_cacheVersion.fetch_add(1, std::memory_order_release);
    }

    std::map<HandleValue, T*> m_entries;
    Support::CriticalSection m_lock{LockOrder::kHandleMap};
    HandleGenerator& m_generator;
    std::atomic<std::uint32_t> m_cacheVersion{0};
    std::atomic<HandleValue> m_cachedHandle{0};
    std::atomic<T*> m_cachedObject{nullptr};
};
} // namespace Orvane::ODBC
