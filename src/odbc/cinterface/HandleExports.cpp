// SQLAllocHandle, SQLFreeHandle, SQLFreeStmt, SQLCloseCursor, SQLCancelHandle and SQLCopyDesc.
#include "odbc/cinterface/DoTask.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/logging/ILogger.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
constexpr char kClass[] = "CInterface";

// A handle whose task a worker may still be running cannot go: HY010, and the records of the
// task stay.
bool IsRunning(AsyncTaskHolder& holder)
{
    return holder.HasRunningTask();
}

// One running task is enough to hold the whole connection back, be it the connection's own or that
// of a statement in the snapshot.
bool IsConnectionRunning(Connection& connection)
{
    if (IsRunning(connection))
    {
        return true;
    }
    for (const std::shared_ptr<Statement>& statement : connection.GetStatementSnapshot())
    {
        if (IsRunning(*statement))
        {
            return true;
        }
    }
    return false;
}

SQLRETURN AllocEnvironment(SQLHANDLE input, SQLHANDLE* output)
{
    FrameLogger()->LogInfo("", kClass, "SQLAllocHandle", "%s", "Allocating environment handle.");
    // A new environment has no parent, so a non-null input is refused before the output pointer is
    // even looked at.
    if (input != nullptr)
    {
        LogInvalidHandle("SQLAllocHandle", "Invalid non-null handle.");
        return SQL_INVALID_HANDLE;
    }
    // The return below dereferences output, so a null pointer has to end here, before an
    // environment is created that nobody could receive.
    if (output == nullptr)
    {
        return SQL_ERROR;
    }
    const SQLRETURN result = Driver::AllocEnvironment(output);
    // An environment handed out after a failed start-up carries the failure and reports it at
    // connect: the driver manager takes anything but SQL_SUCCESS as a failure and would leak it.
    return *output != nullptr ? SQL_SUCCESS : result;
}

// Runs the allocation in the frame of the parent handle, so an unknown parent answers
// SQL_INVALID_HANDLE and an exception becomes a record on the parent.
template <class Parent, class Alloc>
SQLRETURN AllocChild(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output, Alloc alloc)
{
    return RunExport<Parent>("SQLAllocHandle", SQL_API_SQLALLOCHANDLE, input, [&](Parent& parent) {
        // Only SQL_ERROR resets the output; with any other result the handle written by the parent
        // stays.
        const SQLRETURN result = alloc(parent);
        if (result == SQL_ERROR && output != nullptr)
        {
            *output = nullptr;
        }
        (void)type;
        return result;
    });
}

// Shared by SQLFreeHandle and the SQL_DROP option of SQLFreeStmt; name and functionId keep the log
// lines and the exit event under the export that was really called.
SQLRETURN FreeStatement(const char* name, int functionId, SQLHANDLE handle)
{
    return RunExport<Statement>(name, functionId, handle, [&](Statement& statement) {
        if (IsRunning(statement))
        {
            return RefuseWhileTaskPending(statement.GetDiagManager());
        }
        // The parent connection does the freeing, by handle value. The statement reference must
        // not be used after this call; the frame's exit needs only the name and the function id.
        return statement.GetParentConnection().SQLFreeHandle(SQL_HANDLE_STMT, handle);
    });
}
} // namespace
} // namespace Orvane::ODBC

using namespace Orvane::ODBC;
using namespace Orvane::Support;

extern "C" {
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE* OutputHandlePtr)
{
    // Cleared before anything can fail, so that a bad type, an unknown parent or an exception
    // leaves a null handle and not the caller's old value.
    if (OutputHandlePtr != nullptr)
    {
        *OutputHandlePtr = nullptr;
    }
    try
    {
        switch (HandleType)
        {
        case SQL_HANDLE_ENV: {
            // No handle exists yet to look up, so this case cannot go through RunExport: it writes
            // its own entry and exit lines and sends no events.
            ProfileLogger profile("SQLAllocHandle");
            return AllocEnvironment(InputHandle, OutputHandlePtr);
        }
        case SQL_HANDLE_DBC:
            FrameLogger()->LogInfo("", "CInterface", "SQLAllocHandle", "%s", "Allocating connection handle.");
            return AllocChild<Environment>(HandleType, InputHandle, OutputHandlePtr, [&](Environment& environment) {
                return environment.SQLAllocHandle(HandleType, InputHandle, OutputHandlePtr);
            });
        case SQL_HANDLE_STMT:
            FrameLogger()->LogInfo("", "CInterface", "SQLAllocHandle", "%s", "Allocating statement handle.");
            [[fallthrough]];
        // Statements and descriptors both have a connection as parent and share this call;
        // HandleType tells the connection which one to create. Only the statement case writes an
        // info line on its way here.
        case SQL_HANDLE_DESC:
            return AllocChild<Connection>(HandleType, InputHandle, OutputHandlePtr, [&](Connection& connection) {
                return connection.SQLAllocHandle(HandleType, InputHandle, OutputHandlePtr);
            });
        // An unknown type names no parent that could hold a record, so the caller gets SQL_ERROR
        // alone.
        default:
            return SQL_ERROR;
        }
    }
    catch (...)
    {
        // Only an environment's allocation gets here: the other kinds report to their parent.
        try
        {
            // Without an environment there is no handle to post on, so the text goes to the
            // platform's debug line. Building that text can throw as well, for instance when
            // memory runs out, and the inner catch then writes a fixed text that needs no
            // allocation here.
            const ErrorException error = ErrorException::CreateFromCurrentException();
            const std::string line =
                "[ODBC] Failed to allocate environment handle: " + error.GetMessageKeyOrText().GetAsUTF8();
            Platform::WriteDebugLine(line.c_str());
        }
        catch (...)
        {
            Platform::WriteDebugLine("[ODBC] Unknown error.");
        }
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT HandleType, SQLHANDLE Handle)
{
    switch (HandleType)
    {
    case SQL_HANDLE_ENV: {
        ProfileLogger profile("SQLFreeHandle");
        try
        {
            // An unknown handle skips the connection check and goes on to ReleaseEnvironment,
            // which decides the answer.
            FrameLogger()->LogInfo("", "CInterface", "SQLFreeHandle", "%s", "Freeing environment handle.");
            // Connections are freed first: the environment and they stay as they are (HY010).
            if (Environment* environment = HandleKind<Environment>::Find(Handle))
            {
                // The lock covers only the look at the connections. It ends with this block,
                // before ReleaseEnvironment can take away the environment it came from.
                CriticalSectionLock lock(environment->GetHandleLock());
                if (!environment->GetConnections().empty())
                {
                    environment->GetDiagManager().Clear();
                    return RefuseWhileTaskPending(environment->GetDiagManager());
                }
            }
            // The Driver goes with the last environment; the frame looks its logger up afresh.
            return Driver::ReleaseEnvironment(Handle);
        }
        catch (...)
        {
            // Looked up again by value, because the environment may be gone by now; the failure is
            // then only logged.
            PostFrameFailureTo<Environment>(Handle, "SQLFreeHandle");
            return SQL_ERROR;
        }
    }
    case SQL_HANDLE_DBC:
        FrameLogger()->LogInfo("", "CInterface", "SQLFreeHandle", "%s", "Freeing connection handle.");
        return RunExport<Connection>("SQLFreeHandle", SQL_API_SQLFREEHANDLE, Handle, [&](Connection& connection) {
            // The statements are asked too, so a connection with an idle task of its own is still
            // refused while one of its statements is running.
            if (IsConnectionRunning(connection))
            {
                return RefuseWhileTaskPending(connection.GetDiagManager());
            }
            // The environment owns the removal, and the connection reference must not be used once
            // it returns.
            return connection.GetEnvironment().SQLFreeHandle(SQL_HANDLE_DBC, Handle);
        });
    case SQL_HANDLE_STMT:
        FrameLogger()->LogInfo("", "CInterface", "SQLFreeHandle", "%s", "Freeing statement handle.");
        return FreeStatement("SQLFreeHandle", SQL_API_SQLFREEHANDLE, Handle);
    case SQL_HANDLE_DESC:
        FrameLogger()->LogInfo("", "CInterface", "SQLFreeHandle", "%s", "Freeing descriptor handle.");
        return RunExport<Descriptor>("SQLFreeHandle", SQL_API_SQLFREEHANDLE, Handle, [&](Descriptor& descriptor) {
            return descriptor.GetConnection().SQLFreeHandle(SQL_HANDLE_DESC, Handle);
        });
    default:
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT StatementHandle, SQLUSMALLINT Option)
{
    // SQL_DROP frees the handle itself and so takes the path with the running task check; the
    // other options go to the statement.
    if (Option == SQL_DROP)
    {
        return FreeStatement("SQLFreeStmt", SQL_API_SQLFREESTMT, StatementHandle);
    }
    return RunExport<Statement>("SQLFreeStmt", SQL_API_SQLFREESTMT, StatementHandle,
                                [&](Statement& statement) { return statement.SQLFreeStmt(Option); });
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT StatementHandle)
{
    return RunExport<Statement>("SQLCloseCursor", SQL_API_SQLCLOSECURSOR, StatementHandle,
                                [](Statement& statement) { return statement.SQLCloseCursor(); });
}

SQLRETURN SQL_API SQLCancel(SQLHSTMT StatementHandle)
{
    // The statement's cancel takes no lock that a running call holds.
    return RunExport<Statement>("SQLCancel", SQL_API_SQLCANCEL, StatementHandle,
                                [](Statement& statement) { return statement.SQLCancel(); });
}

SQLRETURN SQL_API SQLCancelHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle)
{
    // Writes its lines around those of RunExport: for a statement the log shows SQLCancelHandle,
    // then SQLCancel, and the exits in reverse.
    ProfileLogger profile("SQLCancelHandle");
    switch (HandleType)
    {
    case SQL_HANDLE_STMT:
        // Carries the name and function id of SQLCancel, so the event handler sees the same call
        // as from SQLCancel itself.
        return RunExport<Statement>("SQLCancel", SQL_API_SQLCANCEL, InputHandle,
                                    [](Statement& statement) { return statement.SQLCancel(); });
    case SQL_HANDLE_DBC:
        return RunExport<Connection>("SQLCancelHandle", SQL_API_SQLCANCELHANDLE, InputHandle,
                                     [](Connection& connection) { return connection.SQLCancelHandle(); });
    default:
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLCopyDesc(SQLHDESC SourceDescHandle, SQLHDESC TargetDescHandle)
{
    // The frame runs on the target, so records about the copy land there and an unknown target is
    // reported before the source is looked up.
    return RunExport<Descriptor>("SQLCopyDesc", SQL_API_SQLCOPYDESC, TargetDescHandle, [&](Descriptor& target) {
        Descriptor* source = HandleKind<Descriptor>::Find(SourceDescHandle);
        if (source == nullptr)
        {
            LogInvalidHandle("SQLCopyDesc", HandleKind<Descriptor>::kInvalidText);
            // The explicit type is needed because both returns of the lambda must deduce to
            // SQLRETURN; the bare constant would be an int.
            return SQLRETURN{SQL_INVALID_HANDLE};
        }
        return target.SQLCopyDesc(*source);
    });
}
}
