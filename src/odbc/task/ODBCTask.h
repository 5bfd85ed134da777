// A pending asynchronous call of a connection or statement: the entry frame creates it, the
// handle's task holder owns it, and a pool worker runs it. It knows which function started it,
// so that only that function collects it; its result and done flag are guarded by its own lock.
#pragma once

#include "odbc/LockOrder.h"
#include "support/OdbcTypes.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/platform/threading/ITask.h"

namespace Orvane::ODBC
{
class ODBCTask : public Support::ITask
{
public:
    explicit ODBCTask(int functionIndex) noexcept : m_functionIndex(functionIndex) {}

    // The function's place in the asynchronous-function table.
    int GetFunctionIndex() const noexcept { return m_functionIndex; }

    bool IsDone()
    {
        Support::CriticalSectionLock lock(m_lock);
        return m_done;
    }
    SQLRETURN GetResult()
    {
        Support::CriticalSectionLock lock(m_lock);
        return m_result;
    }
    // The worker's last touch of the task: the collecting call may delete it right after.
    void SetResult(SQLRETURN result)
    {
        Support::CriticalSectionLock lock(m_lock);
        m_result = result;
        m_done = true;
    }

private:
    const int m_functionIndex;
    Support::CriticalSection m_lock{LockOrder::kTask};
    SQLRETURN m_result = SQL_STILL_EXECUTING;
    bool m_done = false;
};
} // namespace Orvane::ODBC
