// The task classes of the connection functions: their arguments, the copies they own, the work
// and the delivery of their outputs.
#pragma once

#include "odbc/cinterface/TextArguments.h"
#include "odbc/connection/Connection.h"

#include <cstdint>

namespace Orvane::ODBC
{
// Equals 32767, the largest SQLSMALLINT. A length up to this survives the casts in the
// DoSynchronously methods; 32768 would not fit.
inline constexpr std::int64_t kSmallLengthLimit = INT16_MAX;

struct SQLBrowseConnectTask
{
    using Handle = Connection;
    // Index into the asynchronous function table, where an entry of -1 lets the function start
    // tasks. DoTask also compares it with the pending task's index before casting that task to
    // this class, so two task classes used on one kind of handle must not share a value.
    static constexpr int kIndex = 0;
    // Given to the event hook that surrounds the work on a pool thread.
    static constexpr int kApiNumber = SQL_API_SQLBROWSECONNECT;
    // Names the source when a failure of the work on a pool thread is posted to the handle.
    static constexpr char kTaskName[] = "SQLBrowseConnectTask";
    // Untyped text pointers let the ANSI and the wide export fill the same struct; the TextForm
    // passed beside it says which characters they point to. The exports fill it by position, so
    // reordering fields means changing them too.
    struct Arguments
    {
        const void* inConnectionString;
        SQLSMALLINT stringLength1;
        void* outConnectionString;
        SQLSMALLINT bufferLength;
        SQLSMALLINT* stringLength2Ptr;
    };

    SQLBrowseConnectTask(TextForm form, const Arguments& arguments);
    SQLRETURN DoSynchronously(Connection& connection);
    SQLRETURN Deliver(SQLRETURN result, Connection& connection, TextForm form, const Arguments& arguments);

    InputText in;
    OutputText out;
};

struct SQLConnectTask
{
    using Handle = Connection;
    static constexpr int kIndex = 4;
    static constexpr int kApiNumber = SQL_API_SQLCONNECT;
    static constexpr char kTaskName[] = "SQLConnectTask";
    struct Arguments
    {
        const void* serverName;
        SQLSMALLINT nameLength1;
        const void* userName;
        SQLSMALLINT nameLength2;
        const void* authentication;
        SQLSMALLINT nameLength3;
    };

    SQLConnectTask(TextForm form, const Arguments& arguments);
    SQLRETURN DoSynchronously(Connection& connection);
    // Nothing to hand out, so the result of the work is the result of the call.
    SQLRETURN Deliver(SQLRETURN result, Connection&, TextForm, const Arguments&) { return result; }

    InputText server;
    InputText user;
    InputText authentication;
};

struct SQLDisconnectTask
{
    using Handle = Connection;
    static constexpr int kIndex = 7;
    static constexpr int kApiNumber = SQL_API_SQLDISCONNECT;
    static constexpr char kTaskName[] = "SQLDisconnectTask";
    struct Arguments
    {
    };

    // Has nothing to copy, but DoTask builds each task from a form and arguments, so the
    // constructor must accept them.
    SQLDisconnectTask(TextForm, const Arguments&) {}
    // HY010 while a task runs on one of the connection's statements.
    static void CheckStart(Connection& connection);
    SQLRETURN DoSynchronously(Connection& connection) { return connection.SQLDisconnect(); }
    SQLRETURN Deliver(SQLRETURN result, Connection&, TextForm, const Arguments&) { return result; }
};

struct SQLDriverConnectTask
{
    using Handle = Connection;
    static constexpr int kIndex = 8;
    static constexpr int kApiNumber = SQL_API_SQLDRIVERCONNECT;
    static constexpr char kTaskName[] = "SQLDriverConnectTask";
    struct Arguments
    {
        SQLHWND windowHandle;
        const void* inConnectionString;
        SQLSMALLINT stringLength1;
        void* outConnectionString;
        SQLSMALLINT bufferLength;
        SQLSMALLINT* stringLength2Ptr;
        SQLUSMALLINT driverCompletion;
    };

    SQLDriverConnectTask(TextForm form, const Arguments& arguments);
    SQLRETURN DoSynchronously(Connection& connection);
    SQLRETURN Deliver(SQLRETURN result, Connection& connection, TextForm form, const Arguments& arguments);

    // Kept because DoSynchronously receives the connection alone.
    SQLHWND window;
    SQLUSMALLINT completion;
    InputText in;
    OutputText out;
};

// Covers the transaction end on a connection handle; the handle type is fixed to SQL_HANDLE_DBC
// below.
struct SQLEndTranTask
{
    using Handle = Connection;
    static constexpr int kIndex = 9;
    static constexpr int kApiNumber = SQL_API_SQLENDTRAN;
    static constexpr char kTaskName[] = "SQLEndTranTask";
    struct Arguments
    {
        SQLSMALLINT completionType;
    };

    // The value is copied, as the arguments may be gone when the work runs. It is not checked
    // here; a bad completion type reaches the connection method as given.
    SQLEndTranTask(TextForm, const Arguments& arguments) : completionType(arguments.completionType) {}
    SQLRETURN DoSynchronously(Connection& connection)
    {
        return connection.SQLEndTran(SQL_HANDLE_DBC, completionType);
    }
    SQLRETURN Deliver(SQLRETURN result, Connection&, TextForm, const Arguments&) { return result; }

    SQLSMALLINT completionType;
};
} // namespace Orvane::ODBC
