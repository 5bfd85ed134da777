// SQLGetEnvAttr, SQLSetEnvAttr, SQLGetConnectAttr(W), SQLSetConnectAttr(W), SQLGetStmtAttr(W),
// SQLSetStmtAttr(W) and SQLEndTran. The ANSI forms convert the value of a wide-string attribute
// and refuse an id that is neither a standard attribute nor a custom property (HY092); the wide
// forms leave every id to the handle method. A connection takes statement attributes too.
#include "odbc/connection/ConnectionAttributes.h"
#include "odbc/attributes/ConnectionAttributesInfo.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/cinterface/ConnectionTasks.h"
#include "odbc/cinterface/DoTask.h"
#include "dsi/IStatement.h"
#include "support/trace/TraceMacros.h"

#include <string>

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
// Attribute lengths are SQLINTEGER, so the text helpers below are given the largest signed 32-bit
// value as their limit.
constexpr std::int64_t kLengthLimit = INT32_MAX;

// Finds the value type that decides whether an ANSI call must convert text. The connection table
// is asked first, so an id present in both tables takes its connection type, and only an id in
// neither reaches the custom attributes.
AttributeType ConnectionAttributeType(Connection& connection, SQLINTEGER attribute)
{
    if (ConnectionAttributesInfo::IsConnectionAttribute(attribute))
    {
        return ConnectionAttributesInfo::GetAttributeType(attribute);
    }
    // A statement attribute set on the connection (ODBC 2 SQLSetConnectOption) is the default of
    // its statements, as the wide form takes it.
    if (StatementAttributesInfo::IsStatementAttribute(attribute))
    {
        return StatementAttributesInfo::GetAttributeType(attribute);
    }
    return connection.GetAttributes().GetCustomAttributeType(attribute);
}

// Same purpose for a statement, but connection attributes are not accepted here. The DSI statement
// is asked only about ids outside the standard table.
AttributeType StatementAttributeType(Statement& statement, SQLINTEGER attribute)
{
    if (StatementAttributesInfo::IsStatementAttribute(attribute))
    {
        return StatementAttributesInfo::GetAttributeType(attribute);
    }
    // IsCustomProperty has to come before GetCustomPropertyType: an id the DSI statement does not
    // know leaves by the exception, which carries the id as its message parameter, and no type is
    // asked for.
    DSI::IStatement& dsi = statement.GetDSIStatement();
    if (!dsi.IsCustomProperty(attribute))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_OPT_IDENT, "InvalidAttrIdent",
                               {orvane_wstring(std::to_string(attribute))}));
    }
    return dsi.GetCustomPropertyType(attribute);
}

// The ANSI read of a wide-string value: the handle method writes into an owned buffer, the
// value is converted into the application's buffer, lengths in bytes.
template <typename Get>
SQLRETURN ReadAnsiText(SQLPOINTER value, SQLINTEGER bufferLength, SQLINTEGER* stringLength, DiagManager& diagnostics,
                       Get get)
{
    // The value's whole length first: the ANSI length reported is then that of the whole value.
    SQLINTEGER wholeBytes = 0;
    // Stays 0 when there is no application buffer, when the length query fails or when the value
    // is empty; the buffer is then sized without a minimum from here.
    std::int64_t minimumUnits = 0;
    // The first call passes no buffer and only asks for the length, so get runs twice for a
    // non-null value and must be repeatable.
    if (value != nullptr && SQL_SUCCEEDED(get(nullptr, 0, &wholeBytes)) && wholeBytes > 0)
    {
        // Bytes become wide units, plus one for the terminator. A value of 20 bytes needs 20 / 2 +
        // 1 = 11 units where a unit has 2 bytes, and 20 / 4 + 1 = 6 where it has 4.
        minimumUnits = wholeBytes / WideUnitSize() + 1;
    }
    OutputText out(TextForm::kAnsi, value, bufferLength, true, kLengthLimit, minimumUnits);
    // Only this second call's return code goes on to Deliver; a failed length query is not
    // reported by itself.
    const SQLRETURN result = get(out.WideBuffer(), out.WideLength(), out.WideLengthOut<SQLINTEGER>());
    return out.Deliver(result, TextForm::kAnsi, value, bufferLength, stringLength, diagnostics);
}

// SQLSetConnectAttr never starts a task, and never sets anything while a connection task is
// pending: SQL_STILL_EXECUTING while it runs, HY010 once it is done (it stays for its function).
template <typename Set>
SQLRETURN SetConnectAttr(SQLHDBC handle, Set set)
{
    // Both the ANSI and the wide export log under this one name.
    constexpr char kName[] = "SQLSetConnectAttr";
    ProfileLogger profile(kName);
    try
    {
        // The lookup comes before the lock because the task lock belongs to the connection. An
        // unknown handle has no diagnostics to post to, so it is only logged.
        Connection* connection = HandleKind<Connection>::Find(handle);
        if (connection == nullptr)
        {
            LogInvalidHandle(kName, HandleKind<Connection>::kInvalidText);
            return SQL_INVALID_HANDLE;
        }
        // Held until set returns, so the check for a pending task and the change of the attribute
        // form one step for every other user of this lock.
        CriticalSectionLock lock(connection->GetTaskLock());
        // Even a finished task blocks the call: its result still has to be collected by the
        // function that started it, so it is left in place here.
        if (ODBCTask* pending = connection->GetPendingTask())
        {
            return pending->IsDone() ? RefuseWhileTaskPending(connection->GetDiagManager())
                                     : SQLRETURN{SQL_STILL_EXECUTING};
        }
        return set(*connection);
    }
    catch (...)
    {
        // No C++ exception may cross the C interface. The failure is posted through the handle, as
        // the connection pointer is local to the try block.
        PostFrameFailureTo<Connection>(handle, kName);
        return SQL_ERROR;
    }
}
} // namespace
} // namespace Orvane::ODBC

using namespace Orvane::ODBC;
using namespace Orvane::Support;

extern "C" {
// The environment functions have a single form with no text conversion, so the arguments go
// straight to the handle method.
SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    return RunExport<Environment>("SQLGetEnvAttr", SQL_API_SQLGETENVATTR, EnvironmentHandle, [&](Environment& e) {
        return e.SQLGetEnvAttr(Attribute, ValuePtr, BufferLength, StringLengthPtr);
    });
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                SQLINTEGER StringLength)
{
    return RunExport<Environment>("SQLSetEnvAttr", SQL_API_SQLSETENVATTR, EnvironmentHandle,
                                  [&](Environment& e) { return e.SQLSetEnvAttr(Attribute, ValuePtr, StringLength); });
}

// The type is not looked up here: the application's buffer already has the wide form, and the
// handle method judges the id.
SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                     SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    return RunExport<Connection>("SQLGetConnectAttrW", SQL_API_SQLGETCONNECTATTR, ConnectionHandle,
                                 [&](Connection& c) {
                                     return c.SQLGetConnectAttr(Attribute, ValuePtr, BufferLength, StringLengthPtr);
                                 });
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                    SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    return RunExport<Connection>(
        "SQLGetConnectAttr", SQL_API_SQLGETCONNECTATTR, ConnectionHandle, [&](Connection& c) {
            // Numbers and pointers look the same in both forms, so only wide-string attributes
            // take the longer way through ReadAnsiText. An exception from the type lookup leaves
            // the lambda and is left to RunExport.
            if (ConnectionAttributeType(c, Attribute) != kAttrWstring)
            {
                return c.SQLGetConnectAttr(Attribute, ValuePtr, BufferLength, StringLengthPtr);
            }
            // The lambda lets ReadAnsiText repeat the same read with buffers of its own choosing,
            // first for the length and then for the text.
            return ReadAnsiText(ValuePtr, BufferLength, StringLengthPtr, c.GetDiagManager(),
                                [&](SQLWCHAR* wide, SQLINTEGER length, SQLINTEGER* wideLength) {
                                    return c.SQLGetConnectAttr(Attribute, wide, length, wideLength);
                                });
        });
}

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                     SQLINTEGER StringLength)
{
    return SetConnectAttr(ConnectionHandle,
                          [&](Connection& c) { return c.SQLSetConnectAttr(Attribute, ValuePtr, StringLength); });
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                    SQLINTEGER StringLength)
{
    return SetConnectAttr(ConnectionHandle, [&](Connection& c) {
        // The null test comes first, so a null value skips the type lookup and its id is judged by
        // the handle method alone.
        if (ValuePtr == nullptr || ConnectionAttributeType(c, Attribute) != kAttrWstring)
        {
            return c.SQLSetConnectAttr(Attribute, ValuePtr, StringLength);
        }
        // The converted text belongs to this local object, which must live until SQLSetConnectAttr
        // returns. The length passed on is that of the converted text, not the application's
        // StringLength.
        InputText in(TextForm::kAnsi, ValuePtr, StringLength, true, kLengthLimit);
        return c.SQLSetConnectAttr(Attribute, in.Text(), in.Length());
    });
}

SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                  SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    return RunExport<Statement>("SQLGetStmtAttrW", SQL_API_SQLGETSTMTATTR, StatementHandle, [&](Statement& s) {
        return s.SQLGetStmtAttrW(Attribute, ValuePtr, BufferLength, StringLengthPtr);
    });
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                 SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    return RunExport<Statement>("SQLGetStmtAttr", SQL_API_SQLGETSTMTATTR, StatementHandle, [&](Statement& s) {
        // For an id that is neither standard nor custom the lookup throws before any read, so the
        // application's buffer is not touched.
        if (StatementAttributeType(s, Attribute) != kAttrWstring)
        {
            return s.SQLGetStmtAttrW(Attribute, ValuePtr, BufferLength, StringLengthPtr);
        }
        // Diagnostics about the ANSI delivery go to the statement's own manager, beside those of
        // the handle method.
        return ReadAnsiText(ValuePtr, BufferLength, StringLengthPtr, s.GetDiagManager(),
                            [&](SQLWCHAR* wide, SQLINTEGER length, SQLINTEGER* wideLength) {
                                return s.SQLGetStmtAttrW(Attribute, wide, length, wideLength);
                            });
    });
}

SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                  SQLINTEGER StringLength)
{
    return RunExport<Statement>("SQLSetStmtAttrW", SQL_API_SQLSETSTMTATTR, StatementHandle,
                                [&](Statement& s) { return s.SQLSetStmtAttrW(Attribute, ValuePtr, StringLength); });
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                 SQLINTEGER StringLength)
{
    return RunExport<Statement>("SQLSetStmtAttr", SQL_API_SQLSETSTMTATTR, StatementHandle, [&](Statement& s) {
        // As for connections, a null value goes on unconverted and without a type lookup.
        if (ValuePtr == nullptr || StatementAttributeType(s, Attribute) != kAttrWstring)
        {
            return s.SQLSetStmtAttrW(Attribute, ValuePtr, StringLength);
        }
        // Keeps the converted text alive across the call below, which receives a pointer into it.
        InputText in(TextForm::kAnsi, ValuePtr, StringLength, true, kLengthLimit);
        return s.SQLSetStmtAttrW(Attribute, in.Text(), in.Length());
    });
}

// The handle type selects the route: a connection runs as a task through DoTask, while an
// environment is handled directly by its own method under RunExport.
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType)
{
    switch (HandleType)
    {
    case SQL_HANDLE_DBC:
        // SQLEndTran has no text arguments; the wide form is passed only because DoTask asks for
        // one.
        return DoTask<SQLEndTranTask>("SQLEndTran", Handle, TextForm::kWide, {CompletionType});
    case SQL_HANDLE_ENV:
        return RunExport<Environment>("SQLEndTran", SQL_API_SQLENDTRAN, Handle,
                                      [&](Environment& e) { return e.SQLEndTran(CompletionType); });
    // With an unknown handle type there is no object to post a diagnostic to, so the call is
    // logged and refused without looking at Handle.
    default: {
        ProfileLogger profile("SQLEndTran");
        LogInvalidHandle("SQLEndTran", "Invalid handle.");
        return SQL_INVALID_HANDLE;
    }
    }
}
}
