// What the asynchronous entry frame needs of a connection or statement: the task lock held around
// a synchronous call, the pending task and the handle's asynchronous flag (guarded by the lock).
#pragma once

#include "odbc/task/ODBCTask.h"
#include "support/platform/threading/CriticalSection.h"

#include <memory>

namespace Orvane::ODBC
{
class AsyncTaskHolder
{
public:
    AsyncTaskHolder() = default;
    AsyncTaskHolder(const AsyncTaskHolder&) = delete;
    AsyncTaskHolder& operator=(const AsyncTaskHolder&) = delete;
    virtual ~AsyncTaskHolder() = default;

    Support::CriticalSection& GetTaskLock() noexcept { return m_taskLock; }
    std::unique_ptr<ODBCTask>& GetPendingTask() noexcept { return m_pendingTask; }

    bool IsAsyncEnabled()
    {
        Support::CriticalSectionLock lock(m_taskLock);
        return m_asyncEnabled;
    }
    void SetAsyncEnabled(bool enabled)
    {
        Support::CriticalSectionLock lock(m_taskLock);
        m_asyncEnabled = enabled;
    }

private:
    Support::CriticalSection m_taskLock;
    std::unique_ptr<ODBCTask> m_pendingTask;
    bool m_asyncEnabled = false;
};
} // namespace Orvane::ODBC
