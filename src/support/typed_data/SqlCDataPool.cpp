/*
 * Recycles idle descriptors last in, first out from a list under a mutex, with the metadata they
 * have gathered, and makes a new one when the list is empty. The live pool is found through one
 * atomic pointer that the constructor sets and the destructor clears.
 */
#include "support/typed_data/SqlCDataPool.h"

#include <atomic>

namespace Orvane::Support
{
namespace
{
std::atomic<SqlCDataPool*>& Instance()
{
    static std::atomic<SqlCDataPool*> instance{nullptr};
    return instance;
}
} // namespace

SqlCDataPool::SqlCDataPool()
{
    Instance().store(this);
}

SqlCDataPool::~SqlCDataPool()
{
    // The exchange clears the pointer only while it still names this pool, so destroying an older
    // pool leaves a newer one reachable.
    SqlCDataPool* self = this;
    Instance().compare_exchange_strong(self, nullptr);
}

SqlCDataPool* SqlCDataPool::GetInstance()
{
    return Instance().load();
}

std::unique_ptr<SqlCData> SqlCDataPool::Acquire(std::int16_t cType)
{
    std::unique_ptr<SqlCData> data;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_idle.empty())
        {
            data = std::move(m_idle.back());
            m_idle.pop_back();
        }
    }
    // Construction and re-typing happen outside the lock.
    if (!data)
    {
        return std::make_unique<SqlCData>(cType);
    }
    // A recycled descriptor keeps the buffer length of its last use, where a new one has 0.
    data->Reset(cType);
    return data;
}

void SqlCDataPool::Release(std::unique_ptr<SqlCData> data)
{
    if (!data)
    {
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_idle.push_back(std::move(data));
}

std::size_t SqlCDataPool::GetIdleCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_idle.size();
}
} // namespace Orvane::Support
