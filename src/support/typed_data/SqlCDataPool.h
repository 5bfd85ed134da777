// Recycles application buffer descriptors across calls. One process-wide pool, created at
// start-up and destroyed at shutdown, reachable through GetInstance while it lives.
#pragma once

#include "support/typed_data/SqlCData.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvane::Support
{
class SqlCDataPool
{
public:
    SqlCDataPool();
    SqlCDataPool(const SqlCDataPool&) = delete;
    SqlCDataPool& operator=(const SqlCDataPool&) = delete;
    ~SqlCDataPool();

    // The live pool, or null before start-up and after shutdown.
    static SqlCDataPool* GetInstance();

    // A descriptor ready for the C type: an idle one re-typed, or a new one.
    std::unique_ptr<SqlCData> Acquire(std::int16_t cType);
    void Release(std::unique_ptr<SqlCData> data);

    std::size_t GetIdleCount() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<SqlCData>> m_idle;
};
} // namespace Orvane::Support
