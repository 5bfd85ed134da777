// The body of every asynchronous-capable export. On the caller's thread, under the handle's task
// lock: while a pending task runs, every call answers SQL_STILL_EXECUTING and does nothing (a
// record posted now would count as a failure of the work still running); a finished task is
// collected into this call's buffers by a call of its own function only, and a call of another
// function is a function sequence error (HY010) that leaves the task for its own; otherwise the
// call's copies are taken and the work either starts on the thread pool (SQL_STILL_EXECUTING) or
// runs here.
//
// A statement function whose work takes no lock before the statement's own (DoUnderStatementLock)
// runs synchronously under the statement lock alone when asynchronous execution is off, no task is
// pending and no other thread holds the statement lock: a task that starts meanwhile has its
// worker wait for that lock, which is the order the task lock would give, and a free waits for
// the call (AsyncTaskHolder::HasRunningTask). Anything else takes the task lock as above.
//
// A task class Task gives: Handle (Connection or Statement); kIndex (its place in the
// asynchronous-function table); kApiNumber; kTaskName; Arguments, the export's arguments after the
// handle, with their ODBC types; a constructor (TextForm, const Arguments&) that takes owned copies
// of every input; DoSynchronously(Handle&), the work, on either thread; Deliver(result, Handle&,
// TextForm, const Arguments&), the outputs of the collecting call; and optionally
// CheckStart(Handle&), which throws when the call may not start, and DoUnderStatementLock(Handle&),
// the work for a caller that holds the statement lock.
#pragma once

#include "odbc/attributes/ConnectionAttributesInfo.h"
#include "odbc/cinterface/EntryFrame.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/task/ODBCTask.h"
#include "odbc/task/TaskPosting.h"

#include <memory>
#include <utility>

namespace Orvane::ODBC
{
// The task object of one started call.
template <class Task>
class HandleTask final : public ODBCTask
{
public:
    using Handle = typename Task::Handle;

    HandleTask(Handle& handle, Task&& call) : ODBCTask(Task::kIndex), m_handle(handle), m_call(std::move(call)) {}

    Task& Call() noexcept { return m_call; }

    void Run() override
    {
        EventHandlerHelper hook(Task::kApiNumber);
        SQLRETURN result = SQL_ERROR;
        try
        {
            HandleKind<Handle>::Arm(hook, m_handle);
            result = m_call.DoSynchronously(m_handle);
        }
        catch (...)
        {
            PostFrameFailure(&m_handle.GetDiagManager(), Task::kTaskName);
            result = SQL_ERROR;
        }
        SetResult(result);
    }

private:
    Handle& m_handle;
    Task m_call;
};

// HY010 on the handle without clearing it: its records belong to the pending task.
SQLRETURN RefuseWhileTaskPending(DiagManager& diagnostics);

// Whether the function may start tasks at all.
inline bool IsAsyncCapable(int index)
{
    return GetAsyncFunctionTable()[static_cast<std::size_t>(index)] == -1;
}

// The synchronous run of a statement function under the statement lock without the task lock,
// when it may (see above); false when the call has to take the task lock.
template <class Task>
bool RunUnderStatementLock(Statement& statement, TextForm form, const typename Task::Arguments& arguments,
                           SQLRETURN& result)
{
    if (statement.IsAsyncEnabled() || statement.MayHavePendingTask())
    {
        return false;
    }
    const Support::CriticalSectionTryLock lock(statement.GetLock());
    // Seen under the lock: a task whose worker ran before this call.
    if (!lock || statement.MayHavePendingTask())
    {
        return false;
    }
    Task call(form, arguments);
    result = call.Deliver(call.DoUnderStatementLock(statement), statement, form, arguments);
    return true;
}

template <class Task>
SQLRETURN DoTask(const char* name, SQLHANDLE handle, TextForm form, const typename Task::Arguments& arguments)
{
    using Handle = typename Task::Handle;
    EntryLease entry;
    ProfileLogger profile(name, entry.Lease());
    try
    {
        Handle* object = entry.Find<Handle>(handle);
        entry.End();
        if (object == nullptr)
        {
            LogInvalidHandle(name, HandleKind<Handle>::kInvalidText);
            return SQL_INVALID_HANDLE;
        }
        if constexpr (requires(Task & call) { call.DoUnderStatementLock(*object); })
        {
            SQLRETURN result = SQL_ERROR;
            if (RunUnderStatementLock<Task>(*object, form, arguments, result))
            {
                return result;
            }
        }
        Support::CriticalSectionLock lock(object->GetTaskLock());
        if (ODBCTask* pending = object->GetPendingTask())
        {
            if (!pending->IsDone())
            {
                return SQL_STILL_EXECUTING;
            }
            if (pending->GetFunctionIndex() != Task::kIndex)
            {
                return RefuseWhileTaskPending(object->GetDiagManager());
            }
            auto& finished = static_cast<HandleTask<Task>&>(*pending);
            const SQLRETURN result = finished.Call().Deliver(finished.GetResult(), *object, form, arguments);
            object->ClearPendingTask();
            return result;
        }
        if constexpr (requires { Task::CheckStart(*object); })
        {
            Task::CheckStart(*object);
        }
        Task call(form, arguments);
        if (IsAsyncCapable(Task::kIndex) && object->IsAsyncEnabled())
        {
            object->GetDiagManager().Clear();
            auto task = std::make_unique<HandleTask<Task>>(*object, std::move(call));
            HandleTask<Task>& started = *task;
            object->SetPendingTask(std::move(task));
            try
            {
                PostTask(started);
            }
            catch (...)
            {
                // Nothing was queued: the call fails with nothing run.
                object->ClearPendingTask();
                throw;
            }
            return SQL_STILL_EXECUTING;
        }
        const SQLRETURN result = call.DoSynchronously(*object);
        return call.Deliver(result, *object, form, arguments);
    }
    catch (...)
    {
        entry.End();
        PostFrameFailureTo<Handle>(handle, name);
        return SQL_ERROR;
    }
}
} // namespace Orvane::ODBC
