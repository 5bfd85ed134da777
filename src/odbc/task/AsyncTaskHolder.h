// What the asynchronous entry frame needs of a connection or statement: the task lock held around
// a call of an asynchronous-capable function, the pending task and the handle's asynchronous
// flag. The flag is atomic, so that setting it (from the connection's attributes) and reading it
// (in SQLCancel) never waits for the task lock a running call holds.
#pragma once

#include "odbc/task/ODBCTask.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/platform/threading/LockRank.h"

#include <atomic>
#include <memory>

namespace Orvane::ODBC
{
class AsyncTaskHolder
{
public:
    // The rank tells the lock order whether a connection or a statement holds the task.
    explicit AsyncTaskHolder(const Support::LockRank& lockRank) : m_taskLock(lockRank) {}
    AsyncTaskHolder(const AsyncTaskHolder&) = delete;
    AsyncTaskHolder& operator=(const AsyncTaskHolder&) = delete;
    virtual ~AsyncTaskHolder() = default;

    Support::CriticalSection& GetTaskLock() noexcept { return m_taskLock; }
    // Under the task lock.
    std::unique_ptr<ODBCTask>& GetPendingTask() noexcept { return m_pendingTask; }

    bool IsAsyncEnabled() const noexcept { return m_asyncEnabled.load(std::memory_order_acquire); }
    void SetAsyncEnabled(bool enabled) noexcept { m_asyncEnabled.store(enabled, std::memory_order_release); }

    // Whether a worker may still be running the pending task; waits for a synchronous call that
    // holds the task lock.
    bool HasRunningTask()
    {
        Support::CriticalSectionLock lock(m_taskLock);
        return m_pendingTask != nullptr && !m_pendingTask->IsDone();
    }

private:
    Support::CriticalSection m_taskLock;
    std::unique_ptr<ODBCTask> m_pendingTask;
    std::atomic<bool> m_asyncEnabled{false};
};
} // namespace Orvane::ODBC
