// What the asynchronous entry frame needs of a connection or statement: the task lock held around
// a call of an asynchronous-capable function, the pending task and the handle's asynchronous
// flag. The flag is atomic, so that setting it (from the connection's attributes) and reading it
// (in SQLCancel) never waits for the task lock a running call holds. Whether a task is pending is
// also kept atomic, for the frame that runs a statement's fetch under the statement lock alone.
#pragma once

#include "odbc/task/ODBCTask.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/platform/threading/LockRank.h"

#include <atomic>
#include <memory>
#include <utility>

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
    // The pending task, or null; read and changed under the task lock.
    ODBCTask* GetPendingTask() noexcept { return m_pendingTask.get(); }
    void SetPendingTask(std::unique_ptr<ODBCTask> task) noexcept
    {
        m_pendingTask = std::move(task);
        m_hasPendingTask.store(m_pendingTask != nullptr, std::memory_order_release);
    }
    void ClearPendingTask() noexcept { SetPendingTask(nullptr); }
    // Without the task lock: whether a task is pending, as of its last change. Under the lock a
    // statement's worker runs in (the statement's own), a task whose worker already held it is
    // seen; the worker of one not seen waits for that lock.
    bool MayHavePendingTask() const noexcept { return m_hasPendingTask.load(std::memory_order_acquire); }

    bool IsAsyncEnabled() const noexcept { return m_asyncEnabled.load(std::memory_order_acquire); }
    void SetAsyncEnabled(bool enabled) noexcept { m_asyncEnabled.store(enabled, std::memory_order_release); }

    // Whether a worker may still be running the pending task; otherwise waits for a synchronous
    // call that holds the task lock, or the lock that serves a call without it.
    bool HasRunningTask()
    {
        Support::CriticalSectionLock lock(m_taskLock);
        if (m_pendingTask != nullptr && !m_pendingTask->IsDone())
        {
            return true;
        }
        WaitForCallWithoutTaskLock();
        return false;
    }

protected:
    // Under the task lock: returns once no synchronous call runs without the task lock.
    virtual void WaitForCallWithoutTaskLock() {}

private:
    Support::CriticalSection m_taskLock;
    std::unique_ptr<ODBCTask> m_pendingTask;
    std::atomic<bool> m_hasPendingTask{false};
    std::atomic<bool> m_asyncEnabled{false};
};
} // namespace Orvane::ODBC
