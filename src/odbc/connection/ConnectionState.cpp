/*
 * Answers ODBC connection calls according to how far the connection has got, and does the work
 * where the call is legal. Get hands out one shared object per state, while the Connection passed
 * to each call holds what changes: statements, descriptors, attributes and the transaction
 * manager. The base class carries the ordinary behaviour; derived states refuse a call by
 * throwing, replace it, or add a check and hand on to the base. Once statements exist, executing
 * asks the transaction manager to begin before the statement runs. Disconnecting then deletes the
 * statements first, and is refused while a transaction is in progress.
 */
#include "odbc/connection/ConnectionState.h"

#include "dsi/IConnection.h"
#include "odbc/attributes/Attributes.h"
#include "odbc/connection/ConnectionAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/connection/ConnectionStateHelpers.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/environment/EnvironmentAttributes.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/info/InfoTypeTable.h"
#include "odbc/info/SupportedFunctions.h"
#include "odbc/output/OrvaneWStringHelper.h"
#include "odbc/output/OutputValue.h"
#include "odbc/statement/Statement.h"
#include "dsi/DSIDriverProperties.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using namespace Support;
using namespace ConnectionStateHelpers;

namespace
{
// Statements and descriptors need an open connection; other handles never belong to one.
[[noreturn]] void RefuseAllocationUntilConnected(SQLSMALLINT handleType)
{
    // A wrong handle type is an internal error because the caller should have routed it elsewhere;
    // only statement and descriptor requests get the ordinary "not open" diagnostic.
    if (handleType != SQL_HANDLE_STMT && handleType != SQL_HANDLE_DESC)
    {
        ThrowInternal("AllocNonStmtDescInConn");
    }
    ThrowError(DIAG_CONN_NOT_OPEN, "NoEstConn");
}
} // namespace

// All five objects are built together on the first call, whichever id is asked for, and C++ runs
// that initialization once even when several threads arrive at the same time.
ConnectionState& ConnectionState::Get(ConnectionStateId id)
{
    static ConnectionState2 c2;
    static ConnectionState3 c3;
    static ConnectionState4 c4;
    static ConnectionState5 c5;
    static ConnectionState6 c6;
    switch (id)
    {
    case ConnectionStateId::kC2:
        return c2;
    case ConnectionStateId::kC3:
        return c3;
    case ConnectionStateId::kC4:
        return c4;
    case ConnectionStateId::kC5:
        return c5;
    // Covers kC6 and also any value outside the enum, so a reference is always returned. A newly
    // added state needs its own case, or it would behave as C6.
    default:
        return c6;
    }
}

// Both branches take the same steps: reserve a handle value, build the object around it, register
// it with the driver, then pass ownership to the connection. The caller's handle is written last,
// so a throw on the way leaves it untouched.
SQLRETURN ConnectionState::SQLAllocHandle(Connection& connection, SQLSMALLINT handleType, SQLHANDLE,
                                          SQLHANDLE* outputHandle) const
{
    // Tested before the output pointer, so a wrong type is reported as an internal error even when
    // outputHandle is null as well.
    if (handleType != SQL_HANDLE_STMT && handleType != SQL_HANDLE_DESC)
    {
        ThrowInternal("AllocNonStmtDescInConn");
    }
    if (outputHandle == nullptr)
    {
        ThrowError(DIAG_INVALID_NULL_PTR, "InvalidNullPtr");
    }
    Driver& driver = Driver::Current();
    if (handleType == SQL_HANDLE_STMT)
    {
        // The value is reserved before the object exists because the Statement constructor takes
        // its own handle.
        const HandleValue handle = driver.GetStatementMap().AllocateHandle();
        std::shared_ptr<Statement> statement;
        try
        {
            statement = std::make_shared<Statement>(handle, connection);
        }
        catch (...)
        {
            driver.GetStatementMap().Unregister(handle); // gives the unused value back
            throw;
        }
        // Has to come before the move on the next line, which empties the shared pointer and would
        // leave nothing to dereference.
        driver.RegisterStatement(handle, *statement);
        connection.AddStatement(std::move(statement));
        *outputHandle = ToSqlHandle(handle);
        return SQL_SUCCESS;
    }
    const HandleValue handle = driver.GetAppDescriptorMap().AllocateHandle();
    std::unique_ptr<Descriptor> descriptor;
    // The diagnostic settings are applied inside the try too, so a failure there also gives the
    // handle value back, and the unique_ptr destroys the partly configured descriptor.
    try
    {
        descriptor = std::make_unique<ExplicitAppDescriptor>(handle, connection.GetDSIConnection().GetMessageSource(),
                                                             connection.GetLog(), &connection);
        // The descriptor has its own diagnostics manager, so it must be given the connection's
        // locale and ODBC version explicitly.
        descriptor->GetDiagManager().SetLocale(connection.GetDiagManager().GetLocale());
        descriptor->GetDiagManager().SetODBCVersion(connection.GetDiagManager().GetODBCVersion());
    }
    catch (...)
    {
        driver.GetAppDescriptorMap().Unregister(handle);
        throw;
    }
    // Same order as for statements: register through the pointer while it is still held here, then
    // move it into the connection.
    driver.RegisterAppDescriptor(handle, *descriptor);
    connection.AddExplicitAppDescriptor(std::move(descriptor));
    *outputHandle = ToSqlHandle(handle);
    return SQL_SUCCESS;
}

// Cancelling when nothing is cancelable is not an error: the data source is left alone and the
// caller still gets SQL_SUCCESS.
SQLRETURN ConnectionState::SQLCancelHandle(Connection& connection) const
{
    if (connection.IsCancelable())
    {
        connection.GetDSIConnection().Cancel();
    }
    return SQL_SUCCESS;
}

// Default for states without transaction work. The completion type is not looked at, so even an
// unknown one succeeds here, whereas the states with statements reject it.
SQLRETURN ConnectionState::SQLEndTran(Connection&, SQLSMALLINT, SQLSMALLINT) const
{
    return SQL_SUCCESS;
}

// Default for states that own no statements: any statement handle presented there cannot belong to
// the connection. ConnectionStateStatement replaces this and SQLExecDirectW.
SQLRETURN ConnectionState::SQLExecute(Connection&, Statement&) const
{
    return SQL_INVALID_HANDLE;
}

SQLRETURN ConnectionState::SQLExecDirectW(Connection&, Statement&, SQLWCHAR*, SQLINTEGER) const
{
    return SQL_INVALID_HANDLE;
}

// Frees explicitly allocated descriptors only. A statement handle arriving here means the state
// has no statements, which is an internal error; ConnectionStateStatement handles statements
// itself and delegates the remaining types to this method.
void ConnectionState::SQLFreeHandle(Connection& connection, SQLSMALLINT handleType, SQLHANDLE handle) const
{
    if (handleType == SQL_HANDLE_STMT)
    {
        ThrowInternal("FreeStmtWithoutAllocStmt");
    }
    if (handleType != SQL_HANDLE_DESC)
    {
        ThrowInternal("FreeNonStmtDescInConn");
    }
    Descriptor* descriptor = Driver::Current().GetAppDescriptor(handle);
    if (descriptor == nullptr)
    {
        ThrowInternal("InvalidAppDesc");
    }
    // Descriptors created implicitly live and die with their statement, so the application may not
    // free them on their own.
    if (!descriptor->IsUserAllocated())
    {
        ThrowError(DIAG_INVALID_USE_OF_AUTO_DSCPTR, "FreeImplicitAppDesc");
    }
    connection.DeleteExplicitAppDescriptor(*descriptor);
}

SQLRETURN ConnectionState::SQLGetFunctions(Connection& connection, SQLUSMALLINT functionId,
                                           SQLUSMALLINT* supported) const
{
    if (supported == nullptr)
    {
        ThrowError(DIAG_INVALID_NULL_PTR, "InvalidNullPtr");
    }
    // The two special ids fill a whole array and any other id asks about one function. No array
    // size is passed in, so the caller must supply the size ODBC prescribes for the id it uses.
    if (functionId == SQL_API_ODBC3_ALL_FUNCTIONS)
    {
        FillOdbc3AllFunctions(supported);
    }
    else if (functionId == SQL_API_ALL_FUNCTIONS)
    {
        FillAllFunctions(supported);
    }
    else
    {
        // A single function is judged against the ODBC version set on the environment, so the
        // answer can depend on what the application declared there.
        IsFunctionSupported(functionId, supported, connection.GetEnvironment().GetAttributes().GetODBCVersion());
    }
    return SQL_SUCCESS;
}

// Resolves an info type in three stages: two types with fixed answers, then a lookup in the
// connection, then a special case for cursor sensitivity ahead of the general conversion into the
// caller's buffer.
void ConnectionState::SQLGetInfoW(Connection& connection, SQLUSMALLINT infoType, SQLPOINTER value,
                                  SQLSMALLINT bufferLength, SQLSMALLINT* stringLength) const
{
    // The driver offers neither capability, so both get a 4-byte 0 without a lookup in the
    // connection.
    if (infoType == SQL_DRIVER_AWARE_POOLING_SUPPORTED || infoType == SQL_ASYNC_NOTIFICATION)
    {
        WriteOutputValue(value, SQLUINTEGER{0});
        WriteOutputLength(stringLength, sizeof(SQLUINTEGER));
        return;
    }
    const std::shared_ptr<const AttributeData> answer = connection.GetInfo(infoType);
    // A null answer means the connection knows no such info type; its number goes into the message
    // so the application can tell which request failed.
    if (answer == nullptr)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_INFO_TYPE, "GetInfoPropNotFound",
                               {NumberConverter::ConvertUInt32ToWString(infoType)}));
    }
    if (infoType == SQL_CURSOR_SENSITIVITY)
    {
        // Always 4 bytes, whatever width the data source keeps the value in.
        const SQLUINTEGER sensitivity = answer->GetType() == kAttrUintNative
                                            ? static_cast<SQLUINTEGER>(answer->GetUIntNativeValue())
                                            : answer->GetUInt32Value();
        WriteOutputValue(value, sensitivity);
        WriteOutputLength(stringLength, sizeof(SQLUINTEGER));
        return;
    }
    CInterfaceUtilities::GetInfoSqlType(infoType);
    SQLINTEGER length = 0;
    Attributes::ExtractAttrData(&connection.GetDiagManager(), *answer, bufferLength, value, &length);
    WriteOutputLength(stringLength, length);
}

// Translates the text through the data source without executing it. Only the input pointer is
// mandatory; an empty result still goes through the same output path.
SQLRETURN ConnectionState::SQLNativeSqlW(Connection& connection, SQLWCHAR* inText, SQLINTEGER inLength,
                                         SQLWCHAR* outText, SQLINTEGER bufferLength, SQLINTEGER* outLength) const
{
    if (inText == nullptr)
    {
        ThrowError(DIAG_INVALID_NULL_PTR, "InvalidNullPtr");
    }
    const orvane_wstring input = ReadWideArgument(inText, inLength);
    orvane_wstring output;
    connection.GetDSIConnection().ToNativeSQL(input, output);
    OrvaneWStringHelper::DoExtract(TextForm::kWide, output, true, outText, bufferLength, &connection.GetDiagManager(),
                                   nullptr);
    // The length is computed from the full translated text and not from bufferLength, so a caller
    // with a short buffer can learn how much room it needs.
    WriteOutputLength(outLength, OrvaneWStringHelper::GetOutputLength(TextForm::kWide, output, true));
    return SQL_SUCCESS;
}

// An attribute without a value can surface as NoDataException, which ConnectionState2 catches and
// sorts.
void ConnectionState::SQLGetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                                        SQLINTEGER bufferLength, SQLINTEGER* stringLength) const
{
    connection.GetAttributes().GetAttributeValue(attribute, value, bufferLength, stringLength);
}

// Works in three phases: refuse what the data source or ODBC version does not allow, store the
// value, then pass it on to the part of the connection that acts on it. Derived states run their
// own checks first and end by calling this.
void ConnectionState::SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                                        SQLINTEGER stringLength) const
{
    // ODBC passes integer attributes in the pointer argument itself, so the pointer is converted
    // and not dereferenced: SQL_AUTOCOMMIT_OFF arrives as the pointer value 0.
    const auto bits = reinterpret_cast<std::uintptr_t>(value);
    // Switching autocommit off needs transactions. With SQL_TXN_CAPABLE equal to SQL_TC_NONE the
    // request ends in this block; with any other capability, or when switching autocommit on,
    // control goes on to the checks below.
    if (attribute == SQL_ATTR_AUTOCOMMIT && bits == SQL_AUTOCOMMIT_OFF &&
        InfoUInt16(connection, SQL_TXN_CAPABLE) == SQL_TC_NONE)
    {
        if (connection.GetStateTracker().IsConnected())
        {
            // A read-only data source without transactions: the request is accepted and ignored.
            if (InfoText(connection, SQL_DATA_SOURCE_READ_ONLY) == orvane_wstring("Y"))
            {
                // Leaves before SetAttribute, so neither the stored attribute nor the transaction
                // manager changes, and autocommit stays as it was.
                return;
            }
        }
        else if (DriverProperty(connection, DSI::kDriverForgetEarlyAutocommitOff) != 1)
        {
            connection.SetDelayedAutocommitOff();
        }
        ThrowError(DIAG_OPTL_FEAT_NOT_IMPLD, "TransNotSupported");
    }
    // Changing the catalog under an open cursor is refused; one open cursor on the connection is
    // enough.
    if (attribute == SQL_ATTR_CURRENT_CATALOG && connection.GetStateTracker().GetOpenCursorCount() > 0)
    {
        ThrowError(DIAG_INVALID_CURSOR_STATE, "InvalidCursorStateSetCatalog");
    }
    // The attribute belongs to ODBC 3.8, so an application that declared another version is told
    // that the identifier is invalid.
    if (attribute == SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE &&
        connection.GetDiagManager().GetODBCVersion() != SQL_OV_ODBC3_80)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_OPT_IDENT, "InvalidAttrIdent",
                               {orvane_wstring("SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE")}));
    }
    ConnectionAttributes& attributes = connection.GetAttributes();
    // Stored before the side effects: if this throws, nothing below runs, and the autocommit case
    // reads the stored value back.
    attributes.SetAttribute(attribute, value, stringLength);
    switch (attribute)
    {
    case SQL_ATTR_AUTOCOMMIT:
        connection.GetTransactionManager().SetAutoCommit(attributes.GetAttribute(SQL_ATTR_AUTOCOMMIT)->GetUInt32Value() ==
                                                         SQL_AUTOCOMMIT_ON);
        break;
    // This attribute and SQL_ATTR_ASYNC_ENABLE are separate settings with nearly identical
    // setters, SetAsyncEnabled here and SetAsyncEnable there; keep each paired with its own
    // attribute. Any value other than the matching ON constant switches the setting off.
    case SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE:
        connection.SetAsyncEnabled(bits == SQL_ASYNC_DBC_ENABLE_ON);
        break;
    case SQL_ATTR_ASYNC_ENABLE:
        connection.SetAsyncEnable(bits == SQL_ASYNC_ENABLE_ON);
        break;
    default:
        break;
    }
}

// Not connected.

SQLRETURN ConnectionStateAllocated::SQLAllocHandle(Connection&, SQLSMALLINT handleType, SQLHANDLE, SQLHANDLE*) const
{
    // The helper is noreturn, which is why no value is returned here.
    RefuseAllocationUntilConnected(handleType);
}

SQLRETURN ConnectionStateAllocated::ExecuteCatalogFunction(Connection&, Statement&, std::int32_t,
                                                           const std::vector<Variant>&) const
{
    ThrowError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

// Which functions are supported can be asked only once connected, so asking earlier is a sequence
// error and not a "not supported" answer.
SQLRETURN ConnectionStateAllocated::SQLGetFunctions(Connection&, SQLUSMALLINT, SQLUSMALLINT*) const
{
    ThrowError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

SQLRETURN ConnectionStateAllocated::SQLNativeSqlW(Connection&, SQLWCHAR*, SQLINTEGER, SQLWCHAR*, SQLINTEGER,
                                                  SQLINTEGER*) const
{
    ThrowError(DIAG_CONN_NOT_OPEN, "NoEstConn");
}

// There is nothing to close yet, so this is an error and not a silent success.
SQLRETURN ConnectionState2::SQLDisconnect(Connection&) const
{
    ThrowError(DIAG_CONN_NOT_OPEN, "NoEstConn");
}

// Reading is allowed before connecting, but a missing value has two meanings. For the listed
// attributes the "no data" result passes through unchanged; for others it becomes "connection not
// open". For example, an unset SQL_ATTR_LOGIN_TIMEOUT stays "no data", while an unset
// SQL_ATTR_CURRENT_CATALOG reports the closed connection.
void ConnectionState2::SQLGetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                                         SQLINTEGER bufferLength, SQLINTEGER* stringLength) const
{
    try
    {
        ConnectionState::SQLGetConnectAttr(connection, attribute, value, bufferLength, stringLength);
    }
    catch (const NoDataException&)
    {
        switch (attribute)
        {
        case SQL_ATTR_ACCESS_MODE:
        case SQL_ATTR_AUTOCOMMIT:
        case SQL_ATTR_LOGIN_TIMEOUT:
        case SQL_ATTR_TRACE:
        case SQL_ATTR_TRACEFILE:
        case SQL_ATTR_ODBC_CURSORS:
            // A bare throw passes on the original exception, keeping its exact type for the
            // handlers further up.
            throw;
        default:
            ThrowError(DIAG_CONN_NOT_OPEN, "NoEstConn");
        }
    }
}

// The translation attributes need an open connection; everything else goes through the shared
// checks and is stored for later use.
void ConnectionState2::SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                                         SQLINTEGER stringLength) const
{
    if (attribute == SQL_ATTR_TRANSLATE_LIB || attribute == SQL_ATTR_TRANSLATE_OPTION)
    {
        ThrowError(DIAG_CONN_NOT_OPEN, "NoEstConn");
    }
    ConnectionState::SQLSetConnectAttr(connection, attribute, value, stringLength);
}

// Connected or browsing.

SQLRETURN ConnectionStateConnected::SQLConnectW(Connection&, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                                                SQLSMALLINT) const
{
    ThrowError(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

SQLRETURN ConnectionStateConnected::SQLDriverConnectW(Connection&, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                                                      SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT) const
{
    ThrowError(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

// Needs no statement cleanup, because the states using this version own no statements;
// ConnectionState5 deletes its statements before disconnecting.
SQLRETURN ConnectionStateConnected::SQLDisconnect(Connection& connection) const
{
    connection.GetDSIConnection().Disconnect();
    return SQL_SUCCESS;
}

SQLRETURN ConnectionStateConnected::ExecuteCatalogFunction(Connection&, Statement&, std::int32_t,
                                                           const std::vector<Variant>&) const
{
    ThrowError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

SQLRETURN ConnectionState3::SQLAllocHandle(Connection&, SQLSMALLINT handleType, SQLHANDLE, SQLHANDLE*) const
{
    RefuseAllocationUntilConnected(handleType);
}

SQLRETURN ConnectionState3::SQLGetFunctions(Connection&, SQLUSMALLINT, SQLUSMALLINT*) const
{
    ThrowError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

SQLRETURN ConnectionState3::SQLNativeSqlW(Connection&, SQLWCHAR*, SQLINTEGER, SQLWCHAR*, SQLINTEGER,
                                          SQLINTEGER*) const
{
    ThrowError(DIAG_CONN_NOT_OPEN, "NoEstConn");
}

// While browsing is unfinished, attributes can be neither read nor set, so the lookup is never
// tried. This is stricter than C2, which allows both.
void ConnectionState3::SQLGetConnectAttr(Connection&, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) const
{
    ThrowError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

void ConnectionState3::SQLSetConnectAttr(Connection&, SQLINTEGER, SQLPOINTER, SQLINTEGER) const
{
    ThrowError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

SQLRETURN ConnectionState4::SQLBrowseConnectW(Connection&, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT,
                                              SQLSMALLINT*) const
{
    ThrowError(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

// The packet size is fixed once the connection is open, so it is refused before the shared code
// could store it.
void ConnectionState4::SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                                         SQLINTEGER stringLength) const
{
    if (attribute == SQL_ATTR_PACKET_SIZE)
    {
        ThrowError(DIAG_ATTR_CANT_BE_SET_NOW, "AttrCantBeSetNow");
    }
    ConnectionState::SQLSetConnectAttr(connection, attribute, value, stringLength);
}

// Connected with statements.

SQLRETURN ConnectionStateStatement::SQLBrowseConnectW(Connection&, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT,
                                                      SQLSMALLINT*) const
{
    ThrowError(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

SQLRETURN ConnectionStateStatement::SQLConnectW(Connection&, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                                                SQLSMALLINT) const
{
    ThrowError(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

SQLRETURN ConnectionStateStatement::SQLDriverConnectW(Connection&, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                                                      SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT) const
{
    ThrowError(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

// Runs the statement inside a transaction. The manager must agree to begin first; if it does not,
// the statement is never executed and SQL_ERROR is returned.
SQLRETURN ConnectionStateStatement::SQLExecute(Connection& connection, Statement& statement) const
{
    ConnectionTransactionManager& transactions = connection.GetTransactionManager();
    if (!transactions.BeginTransaction(&statement))
    {
        return SQL_ERROR;
    }
    const SQLRETURN result = statement.SQLExecute();
    // When the transaction is already over after the run, the connection's statements have to hear
    // of it. Any result except SQL_ERROR counts, so SQL_SUCCESS_WITH_INFO and SQL_NO_DATA notify
    // too, while an error or a transaction still open skips this.
    if (result != SQL_ERROR && !transactions.IsTransactionOpen())
    {
        transactions.NotifyStatementsOfTransactionEnd();
    }
    return result;
}

// Follows the same sequence as SQLExecute, with the text handed through to the statement; a change
// to the transaction handling in one belongs in the other.
SQLRETURN ConnectionStateStatement::SQLExecDirectW(Connection& connection, Statement& statement, SQLWCHAR* text,
                                                   SQLINTEGER length) const
{
    ConnectionTransactionManager& transactions = connection.GetTransactionManager();
    if (!transactions.BeginTransaction(&statement))
    {
        return SQL_ERROR;
    }
    const SQLRETURN result = statement.SQLExecDirectW(text, length);
    if (result != SQL_ERROR && !transactions.IsTransactionOpen())
    {
        transactions.NotifyStatementsOfTransactionEnd();
    }
    return result;
}

void ConnectionStateStatement::SQLFreeHandle(Connection& connection, SQLSMALLINT handleType, SQLHANDLE handle) const
{
    if (handleType != SQL_HANDLE_STMT)
    {
        ConnectionState::SQLFreeHandle(connection, handleType, handle);
        return;
    }
    // The driver's map turns the raw handle into the object. The connection then deletes it, since
    // AddStatement gave the connection ownership.
    Statement* statement = Driver::Current().GetStatement(handle);
    if (statement == nullptr)
    {
        ThrowInternal("InvalidStmt");
    }
    connection.DeleteStatement(*statement);
}

// Catalog functions also run inside a transaction, so a refused begin returns SQL_ERROR before the
// statement is touched.
SQLRETURN ConnectionStateStatement::ExecuteCatalogFunction(Connection& connection, Statement& statement,
                                                           std::int32_t functionId,
                                                           const std::vector<Variant>& arguments) const
{
    if (!connection.GetTransactionManager().BeginTransaction(&statement))
    {
        return SQL_ERROR;
    }
    return statement.ExecuteCatalogFunction(functionId, arguments);
}

// Nothing is ended before the type is recognised, so an invalid completion type leaves the
// transactions as they were.
void ConnectionStateStatement::EndAllTransactions(Connection& connection, SQLSMALLINT completionType)
{
    if (completionType == SQL_COMMIT)
    {
        connection.GetTransactionManager().CommitAllTransactions();
    }
    else if (completionType == SQL_ROLLBACK)
    {
        connection.GetTransactionManager().RollbackAllTransactions();
    }
    else
    {
        ThrowError(DIAG_INVALID_TRANSACTION_OPCODE, "InvalidTransType");
    }
}

// Statements are deleted while the data source connection is still up; disconnecting first would
// leave them attached to a closed connection.
SQLRETURN ConnectionState5::SQLDisconnect(Connection& connection) const
{
    connection.DeleteAllStatements();
    connection.GetDSIConnection().Disconnect();
    return SQL_SUCCESS;
}

// No transaction is in progress in C5, yet the request still goes to the manager, so an invalid
// completion type is reported here, unlike in the base version.
SQLRETURN ConnectionState5::SQLEndTran(Connection& connection, SQLSMALLINT, SQLSMALLINT completionType) const
{
    EndAllTransactions(connection, completionType);
    return SQL_SUCCESS;
}

void ConnectionState5::SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                                         SQLINTEGER stringLength) const
{
    if (attribute == SQL_ATTR_PACKET_SIZE)
    {
        ThrowError(DIAG_ATTR_CANT_BE_SET_NOW, "AttrCantBeSetNow");
    }
    ConnectionState::SQLSetConnectAttr(connection, attribute, value, stringLength);
}

// The application has to commit or roll back first; disconnecting does not choose an outcome for
// it.
SQLRETURN ConnectionState6::SQLDisconnect(Connection&) const
{
    ThrowError(DIAG_INVALID_TRANSACTION_STATE, "InvalidTransState");
}

SQLRETURN ConnectionState6::SQLEndTran(Connection& connection, SQLSMALLINT handleType,
                                       SQLSMALLINT completionType) const
{
    // Only an environment or connection handle can end transactions; another type returns
    // SQL_ERROR before anything is committed or rolled back.
    if (handleType != SQL_HANDLE_ENV && handleType != SQL_HANDLE_DBC)
    {
        return SQL_ERROR;
    }
    // A failed commit or rollback reaches the connection's handlers, which post it.
    EndAllTransactions(connection, completionType);
    if (handleType == SQL_HANDLE_DBC)
    {
        return SQL_SUCCESS;
    }
    // EndAllTransactions has already thrown for other types, so anything but SQL_COMMIT is a
    // rollback here.
    const SQLUSMALLINT behaviorType = completionType == SQL_COMMIT ? SQL_CURSOR_COMMIT_BEHAVIOR
                                                                    : SQL_CURSOR_ROLLBACK_BEHAVIOR;
    // When the call came through the environment and cursors survive the end of a transaction, a
    // new one is begun at once, tied to no particular statement. For example, a commit with
    // SQL_CB_PRESERVE and one statement begins again, while SQL_CB_CLOSE or no statements simply
    // returns SQL_SUCCESS.
    if (connection.HasStatements() && InfoUInt16(connection, behaviorType) == SQL_CB_PRESERVE)
    {
        return connection.GetTransactionManager().BeginTransaction(nullptr) ? SQL_SUCCESS : SQL_ERROR;
    }
    return SQL_SUCCESS;
}

void ConnectionState6::SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                                         SQLINTEGER stringLength) const
{
    // Isolation cannot change in the middle of a transaction, so C6 refuses it in addition to the
    // packet size that C4 and C5 refuse.
    if (attribute == SQL_ATTR_TXN_ISOLATION || attribute == SQL_ATTR_PACKET_SIZE)
    {
        ThrowError(DIAG_ATTR_CANT_BE_SET_NOW, "AttrCantBeSetNow");
    }
    // Switching autocommit on commits the work in progress. This happens before the mode changes,
    // so the pending work is finished under the mode it was started in.
    if (attribute == SQL_ATTR_AUTOCOMMIT && reinterpret_cast<std::uintptr_t>(value) == SQL_AUTOCOMMIT_ON)
    {
        connection.GetTransactionManager().CommitAllTransactions();
    }
    ConnectionState::SQLSetConnectAttr(connection, attribute, value, stringLength);
}
} // namespace Orvane::ODBC
