// SQLConnect, SQLDriverConnect, SQLBrowseConnect (ANSI and wide) and SQLDisconnect.
#include "odbc/cinterface/ConnectionTasks.h"
#include "odbc/cinterface/DoTask.h"
#include "odbc/statement/Statement.h"

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
// A connection's output text cannot be asked for twice: the ANSI form gives the handle method room
// for the longest one, so that the length it reports counts the bytes of the whole text.
std::int64_t WholeOutputRoom(TextForm form)
{
    // kSmallLengthLimit is 32767, the largest length an SQLSMALLINT can report; the wide form
    // passes 0, so bufferLength is the only size it gives.
    return form == TextForm::kAnsi ? kSmallLengthLimit : 0;
}
} // namespace

// Runs on the caller's thread inside DoTask, before the work may move to a pool thread. The input
// is copied here because the application may reuse its buffer once the starting call has returned
// SQL_STILL_EXECUTING. A throw from either member ends in DoTask's catch block, so no work starts.
SQLBrowseConnectTask::SQLBrowseConnectTask(TextForm form, const Arguments& arguments)
    : in(form, arguments.inConnectionString, arguments.stringLength1, false, kSmallLengthLimit,
         kConnectionTextRules),
      out(form, arguments.outConnectionString, arguments.bufferLength, false, kSmallLengthLimit,
          WholeOutputRoom(form))
{
}

// Takes nothing but the connection, because on a pool thread the arguments of the starting call
// are gone; everything else comes from the members. Both text forms end in the connection's wide
// method and differ in how in was built and how out is delivered.
SQLRETURN SQLBrowseConnectTask::DoSynchronously(Connection& connection)
{
    // The limit handed to both texts is the largest SQLSMALLINT, the type these casts narrow to;
    // raising one without the other could cut a length.
    return connection.SQLBrowseConnectW(in.Text(), static_cast<SQLSMALLINT>(in.Length()), out.WideBuffer(),
                                        static_cast<SQLSMALLINT>(out.WideLength()), out.WideLengthOut<SQLSMALLINT>());
}

// For an asynchronous call, arguments and form belong to the call that collects the task, not to
// the one that started it. The export returns what out.Deliver makes of result, which need not be
// result itself.
SQLRETURN SQLBrowseConnectTask::Deliver(SQLRETURN result, Connection& connection, TextForm form,
                                        const Arguments& arguments)
{
    return out.Deliver(result, form, arguments.outConnectionString, arguments.bufferLength,
                       arguments.stringLength2Ptr, connection.GetDiagManager());
}

// Copies three independent inputs; there is no output text, so Deliver in the header hands the
// result back as it is.
SQLConnectTask::SQLConnectTask(TextForm form, const Arguments& arguments)
    : server(form, arguments.serverName, arguments.nameLength1, false, kSmallLengthLimit,
             kConnectionTextRules),
      user(form, arguments.userName, arguments.nameLength2, false, kSmallLengthLimit, kConnectionTextRules),
      authentication(form, arguments.authentication, arguments.nameLength3, false, kSmallLengthLimit,
                     kConnectionTextRules)
{
}

SQLRETURN SQLConnectTask::DoSynchronously(Connection& connection)
{
    // The lengths come from the copies and not from the caller's nameLength arguments, which
    // describe the text in the caller's form.
    return connection.SQLConnectW(server.Text(), static_cast<SQLSMALLINT>(server.Length()), user.Text(),
                                  static_cast<SQLSMALLINT>(user.Length()), authentication.Text(),
                                  static_cast<SQLSMALLINT>(authentication.Length()));
}

// DoTask calls this under the connection's task lock, after it has dealt with a pending task of
// the connection itself and before it builds the task. A throw therefore leaves the connection as
// it was: DoSynchronously is not reached, and DoTask's catch block posts the error and returns
// SQL_ERROR.
void SQLDisconnectTask::CheckStart(Connection& connection)
{
    // The snapshot holds shared pointers, so a statement cannot be destroyed while the loop is
    // asking it.
    for (const std::shared_ptr<Statement>& statement : connection.GetStatementSnapshot())
    {
        // One busy statement is enough to refuse; the loop does not wait for its task to end.
        if (statement->HasRunningTask())
        {
            throw OdbcError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
        }
    }
}

// The window handle and the completion mode are plain values and are kept as such; just the handle
// is copied, the window stays the application's.
SQLDriverConnectTask::SQLDriverConnectTask(TextForm form, const Arguments& arguments)
    : window(arguments.windowHandle), completion(arguments.driverCompletion),
      in(form, arguments.inConnectionString, arguments.stringLength1, false, kSmallLengthLimit,
         kConnectionTextRules),
      out(form, arguments.outConnectionString, arguments.bufferLength, false, kSmallLengthLimit,
          WholeOutputRoom(form))
{
}

SQLRETURN SQLDriverConnectTask::DoSynchronously(Connection& connection)
{
    // window and completion come from the members, as the starting call may have returned long
    // before this runs.
    return connection.SQLDriverConnectW(window, in.Text(), static_cast<SQLSMALLINT>(in.Length()), out.WideBuffer(),
                                        static_cast<SQLSMALLINT>(out.WideLength()), out.WideLengthOut<SQLSMALLINT>(),
                                        completion);
}

// If a call with buffer A started the task and got SQL_STILL_EXECUTING, and a later call with
// buffer B finds it done, the text and its length go to B.
SQLRETURN SQLDriverConnectTask::Deliver(SQLRETURN result, Connection& connection, TextForm form,
                                        const Arguments& arguments)
{
    return out.Deliver(result, form, arguments.outConnectionString, arguments.bufferLength,
                       arguments.stringLength2Ptr, connection.GetDiagManager());
}
} // namespace Orvane::ODBC

using namespace Orvane::ODBC;

extern "C" {
SQLRETURN SQL_API SQLConnect(SQLHDBC ConnectionHandle, SQLCHAR* ServerName, SQLSMALLINT NameLength1,
                             SQLCHAR* UserName, SQLSMALLINT NameLength2, SQLCHAR* Authentication,
                             SQLSMALLINT NameLength3)
{
    // The initialisers are matched to the fields by position. Swapping two names or two lengths
    // would still compile, so their order has to follow the struct.
    const SQLConnectTask::Arguments arguments{ServerName, NameLength1, UserName, NameLength2, Authentication,
                                              NameLength3};
    // The struct holds the texts as untyped pointers; the TextForm passed here is what tells the
    // task to read them as ANSI characters.
    return DoTask<SQLConnectTask>("SQLConnect", ConnectionHandle, TextForm::kAnsi, arguments);
}

SQLRETURN SQL_API SQLConnectW(SQLHDBC ConnectionHandle, SQLWCHAR* ServerName, SQLSMALLINT NameLength1,
                              SQLWCHAR* UserName, SQLSMALLINT NameLength2, SQLWCHAR* Authentication,
                              SQLSMALLINT NameLength3)
{
    const SQLConnectTask::Arguments arguments{ServerName, NameLength1, UserName, NameLength2, Authentication,
                                              NameLength3};
    // Both forms use one task class and so one kIndex: a connect started through SQLConnect can be
    // collected through SQLConnectW.
    return DoTask<SQLConnectTask>("SQLConnectW", ConnectionHandle, TextForm::kWide, arguments);
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC ConnectionHandle, SQLHWND WindowHandle, SQLCHAR* InConnectionString,
                                   SQLSMALLINT StringLength1, SQLCHAR* OutConnectionString,
                                   SQLSMALLINT BufferLength, SQLSMALLINT* StringLength2Ptr,
                                   SQLUSMALLINT DriverCompletion)
{
    // This struct lives for this call alone. DoTask builds a new task from it or uses it to
    // deliver a finished one.
    const SQLDriverConnectTask::Arguments arguments{WindowHandle,        InConnectionString, StringLength1,
                                                    OutConnectionString, BufferLength,       StringLength2Ptr,
                                                    DriverCompletion};
    return DoTask<SQLDriverConnectTask>("SQLDriverConnect", ConnectionHandle, TextForm::kAnsi, arguments);
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC ConnectionHandle, SQLHWND WindowHandle, SQLWCHAR* InConnectionString,
                                    SQLSMALLINT StringLength1, SQLWCHAR* OutConnectionString,
                                    SQLSMALLINT BufferLength, SQLSMALLINT* StringLength2Ptr,
                                    SQLUSMALLINT DriverCompletion)
{
    const SQLDriverConnectTask::Arguments arguments{WindowHandle,        InConnectionString, StringLength1,
                                                    OutConnectionString, BufferLength,       StringLength2Ptr,
                                                    DriverCompletion};
    return DoTask<SQLDriverConnectTask>("SQLDriverConnectW", ConnectionHandle, TextForm::kWide, arguments);
}

SQLRETURN SQL_API SQLBrowseConnect(SQLHDBC ConnectionHandle, SQLCHAR* InConnectionString, SQLSMALLINT StringLength1,
                                   SQLCHAR* OutConnectionString, SQLSMALLINT BufferLength,
                                   SQLSMALLINT* StringLength2Ptr)
{
    const SQLBrowseConnectTask::Arguments arguments{InConnectionString, StringLength1, OutConnectionString,
                                                    BufferLength, StringLength2Ptr};
    return DoTask<SQLBrowseConnectTask>("SQLBrowseConnect", ConnectionHandle, TextForm::kAnsi, arguments);
}

SQLRETURN SQL_API SQLBrowseConnectW(SQLHDBC ConnectionHandle, SQLWCHAR* InConnectionString,
                                    SQLSMALLINT StringLength1, SQLWCHAR* OutConnectionString,
                                    SQLSMALLINT BufferLength, SQLSMALLINT* StringLength2Ptr)
{
    const SQLBrowseConnectTask::Arguments arguments{InConnectionString, StringLength1, OutConnectionString,
                                                    BufferLength, StringLength2Ptr};
    return DoTask<SQLBrowseConnectTask>("SQLBrowseConnectW", ConnectionHandle, TextForm::kWide, arguments);
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC ConnectionHandle)
{
    // The task has no texts and ignores the form, so kWide has no effect here; the empty braces
    // make an empty Arguments.
    return DoTask<SQLDisconnectTask>("SQLDisconnect", ConnectionHandle, TextForm::kWide, {});
}
}
