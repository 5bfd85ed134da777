/*
 * Carries out the ODBC calls made on a connection and owns the statements, explicit descriptors
 * and attributes that belong to it. The SQL functions other than SQLCancelHandle run inside
 * RunMethod, which takes the locks, clears the diagnostics and turns exceptions into return codes,
 * while the body passes the work to the tracker's current state object. A successful connect then
 * applies a postponed autocommit setting, marks the tracker connected and records the data source
 * name. SQLCancelHandle takes the cancel lock alone, so it can reach a method running in a
 * cancelable section on another thread. Where both are taken, the connection lock comes before the
 * cancel lock. The lists of statements and descriptors have their own locks, and objects taken out
 * of them are released after those locks are left.
 */
#include "odbc/connection/Connection.h"

#include "driver_support/DSLog.h"
#include "dsi/DSIDriverProperties.h"
#include "dsi/IConnection.h"
#include "dsi/IDriver.h"
#include "dsi/IEnvironment.h"
#include "odbc/connection/ConnectionAttributes.h"
#include "odbc/connection/ConnectionMethodFrames.h"
#include "odbc/attributes/ConnectionAttributesInfo.h"
#include "odbc/connection/ConnectionState.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/diagnostics/PostCurrentException.h"
#include "odbc/driver/Driver.h"
#include "odbc/driver/StepEvent.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/info/InfoTypeTable.h"
#include "odbc/info/PropertyKeyMaps.h"
#include "odbc/connection/ConnectionSettings.h"
#include "odbc/statement/Statement.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/numbers/NumberConverter.h"
#include "support/security/OrvaneLocalCredentials.h"
#include "support/settings/OrvaneSettingReader.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

namespace Orvane::ODBC
{
using namespace Support;

#define ODBC_CONN_SITE(fn) DS_LOG_SITE("Orvane::ODBC", "Connection", fn)

namespace
{
// The catalog functions by id, for the log line of ExecuteCatalogFunction.
constexpr const char* kCatalogFunctionNames[] = {
    "SQLTables",          "SQLTables (catalogs)", "SQLTables (schemas)", "SQLTables (table types)",
    "SQLTablePrivileges", "SQLColumns",           "SQLColumnPrivileges", "SQLForeignKeys",
    "SQLPrimaryKeys",     "SQLSpecialColumns",    "SQLStatistics",       "SQLProcedures",
    "SQLProcedureColumns", "SQLGetTypeInfo",
};

// Puts a statement that is being freed back on its implicit APD and ARD, so that no explicit
// descriptor counts it as a user any more. Frees of statements and of descriptors run one at a
// time (each holds the connection's cancel lock for its whole frame), but a call that walks the
// connection's statements on another thread (a cursor name check, a transaction end) may hold
// the statement's last reference; the statement then goes on that thread, outside the frame,
// where a descriptor freed at the same moment would still call it.
void LeaveExplicitDescriptors(Statement& statement)
{
    // Held over the whole loop, so the current descriptors cannot change between the test and the
    // drop. Both pointers are taken before the first drop, which is why the loop compares each one
    // with the current descriptors again: a descriptor that served as APD and ARD is gone from
    // both by the second pass and is skipped.
    CriticalSectionLock lock(statement.GetStatementLock());
    for (AppDescriptor* used : {&statement.GetCurrentAPD(), &statement.GetCurrentARD()})
    {
        // One drop puts back both when the descriptor was the APD and the ARD.
        if (used->IsUserAllocated() && (used == &statement.GetCurrentAPD() || used == &statement.GetCurrentARD()))
        {
            statement.DropDescriptor(*used);
        }
    }
}

// Enters the connection lock unless the handle functions skip it (kDriverHandlesSkipConnectionLock).
class ConditionalCriticalSectionLock
{
public:
    // The decision is stored as the pointer itself: null means the section was not entered. The
    // destructor goes by that pointer and not by the setting, so Enter and Leave stay paired even
    // if the setting changes in between.
    ConditionalCriticalSectionLock(CriticalSection& section, bool enter) : m_section(enter ? &section : nullptr)
    {
        if (m_section != nullptr)
        {
            m_section->Enter();
        }
    }
    ~ConditionalCriticalSectionLock()
    {
        if (m_section != nullptr)
        {
            m_section->Leave();
        }
    }
    // A copy would leave the section a second time.
    ConditionalCriticalSectionLock(const ConditionalCriticalSectionLock&) = delete;
    ConditionalCriticalSectionLock& operator=(const ConditionalCriticalSectionLock&) = delete;

private:
    CriticalSection* m_section;
};

// Builds the argument list for the log line: null arguments appear as NULL without quotes, texts
// in quotes, other types bare. A null followed by the text ab gives NULL, "ab". No arguments give
// an empty string.
std::string ArgumentText(const std::vector<Variant>& arguments)
{
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        if (i != 0)
        {
            text += ", ";
        }
        const Variant& argument = arguments[i];
        if (argument.GetWStringValue().IsNull())
        {
            text += "NULL";
            continue;
        }
        std::string value;
        for (const char c : argument.GetStringValue())
        {
            // A zero character is written as a backslash and a 0. The caller passes the result on
            // as a C string, which would otherwise end at the first zero inside a value.
            value += c == '\0' ? std::string("\\0") : std::string(1, c);
        }
        const bool isText = argument.GetType() == kVariantWstring || argument.GetType() == kVariantString;
        text += isText ? "\"" + value + "\"" : value;
    }
    return text;
}

// A non-owning hold: the value lives with the DSI object that answered.
std::shared_ptr<const AttributeData> Borrowed(const AttributeData* value)
{
    // The aliasing constructor with an empty owner gives a pointer without a reference count, so
    // dropping the last copy deletes nothing. It also keeps nothing alive: a caller must not use
    // it once the DSI object is gone.
    return std::shared_ptr<const AttributeData>(std::shared_ptr<void>(), value);
}
} // namespace

// Members are initialised in the order the class declares them, whatever the order written here.
// m_dsiConnection must therefore be declared before m_diagnostics and m_log, which both call it
// during initialisation.
Connection::Connection(Environment& environment, std::unique_ptr<DSI::IConnection> dsiConnection,
                       std::unique_ptr<Support::OrvaneLocalCredentials> credentials)
    : AsyncTaskHolder(LockOrder::kConnectionTask), m_transactions(*this), m_tracker(m_transactions),
      m_credentials(std::move(credentials)), m_dsiConnection(std::move(dsiConnection)),
      m_diagnostics(m_dsiConnection->GetMessageSource(), orvane_wstring(""), orvane_wstring("")),
      m_environment(environment), m_log(m_dsiConnection->GetLog())
{
    // Gets a reference to a connection that is still being constructed, so its constructor may
    // rely on the members but not on the info values filled in below.
    m_attributes = std::make_unique<ConnectionAttributes>(*this);
    m_diagnostics.SetODBCVersion(environment.GetDiagManager().GetODBCVersion());

    const AttributeData* getDataMode =
        m_dsiConnection->GetParentEnvironment()->GetParentDriver()->GetProperty(DSI::kDriverGetDataExtensionsMode);
    // The type is tested before the value is read, so a property of another type counts as not
    // full. With full support the SQL_GETDATA_EXTENSIONS mask below is 1 | 2 | 8 = 11, otherwise
    // 0.
    const bool fullGetData = getDataMode->GetType() == kAttrInt16 && getDataMode->GetInt16Value() == 1;
    // These values are the last place GetInfo looks. An entry here has no effect for an info type
    // that one of the driver, environment or connection property maps already lists.
    m_infoValues[SQL_NEED_LONG_DATA_LEN] = MakeNewWStringAttributeData(orvane_wstring("N"));
    m_infoValues[SQL_SCROLL_OPTIONS] = MakeNewUInt32AttributeData(SQL_SO_FORWARD_ONLY);
    m_infoValues[SQL_FETCH_DIRECTION] = MakeNewInt32AttributeData(SQL_FD_FETCH_NEXT);
    m_infoValues[SQL_LOCK_TYPES] = MakeNewInt32AttributeData(2);
    m_infoValues[SQL_ODBC_API_CONFORMANCE] = MakeNewInt16AttributeData(2);
    m_infoValues[SQL_POS_OPERATIONS] = MakeNewInt32AttributeData(0);
    m_infoValues[SQL_POSITIONED_STATEMENTS] = MakeNewInt32AttributeData(0);
    m_infoValues[SQL_SCROLL_CONCURRENCY] = MakeNewInt32AttributeData(3);
    m_infoValues[SQL_STATIC_SENSITIVITY] = MakeNewInt32AttributeData(3);
    m_infoValues[SQL_ODBC_SAG_CLI_CONFORMANCE] = MakeNewInt16AttributeData(0);
    // Any column, any order and bound columns; never SQL_GD_BLOCK: SQLGetData after a rowset of
    // more than one row is refused (HY109).
    m_infoValues[SQL_GETDATA_EXTENSIONS] =
        MakeNewUInt32AttributeData(fullGetData ? SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND : 0);

    // Hands out a plain pointer to a member of this object, so the destructor has to take the
    // registration back before the DSI connection is destroyed.
    m_dsiConnection->RegisterTransactionStateListener(&m_transactions);
}

Connection::~Connection()
{
    // An exception leaving a destructor ends the process, so failures are logged and dropped.
    // Statements and disconnect have separate try blocks: a failure while deleting statements does
    // not keep the connection from being closed.
    try
    {
        DeleteAllStatements();
    }
    catch (...)
    {
        LogCurrentException(m_log, "Orvane::ODBC", "Connection", "~Connection");
    }
    try
    {
        // A browse that stopped at SQL_NEED_DATA has not set the connected flag but may have
        // opened something on the DSI side, so it is disconnected too.
        if (m_tracker.IsConnected() || m_tracker.IsBrowsing())
        {
            m_dsiConnection->Disconnect();
        }
    }
    catch (...)
    {
        LogCurrentException(m_log, "Orvane::ODBC", "Connection", "~Connection");
    }
    // Statements and descriptors go before the attributes and the DSI connection they use.
    std::vector<std::unique_ptr<Descriptor>> descriptors;
    {
        // The list is emptied under the lock and the descriptors are destroyed outside it, so no
        // descriptor destructor runs while the lock is held.
        CriticalSectionLock lock(m_explicitDescriptorLock);
        descriptors.swap(m_explicitDescriptors);
    }
    const DriverLease driver;
    for (std::unique_ptr<Descriptor>& descriptor : descriptors)
    {
        // The lease can be empty. The handles are then not unregistered, but the descriptors are
        // still destroyed.
        if (driver)
        {
            driver->UnregisterAppDescriptor(descriptor->GetHandle());
        }
        descriptor.reset();
    }
    m_browseSettings.reset();
    m_attributes.reset();
    // The listeners are detached first, so that the DSI connection cannot call back into this
    // object while it is being destroyed.
    m_dsiConnection->RegisterTransactionStateListener(nullptr);
    m_dsiConnection->SetWarningListener(nullptr);
    m_dsiConnection.reset();
}

// The caller holds m_cancelLock, as both section constructors do. The flag falls after ClearCancel
// has returned: if that throws, the cancel stays pending and the next section that clears cancels
// tries again.
void Connection::ClearPendingCancel()
{
    if (m_cancelPending)
    {
        m_dsiConnection->ClearCancel();
        m_cancelPending = false;
    }
}

// Keeps the cancel lock until the destructor runs. A SQLCancelHandle on another thread waits for
// the whole method and then marks its cancel pending, instead of interrupting the work.
NonCancelableConnectionSection::NonCancelableConnectionSection(Connection& connection) : m_connection(connection)
{
    m_connection.m_cancelLock.Enter();
    try
    {
        m_connection.ClearPendingCancel();
    }
    catch (...)
    {
        LogCurrentException(m_connection.m_log, "Orvane::ODBC", "NonCancelableConnectionSection",
                            "NonCancelableConnectionSection");
        // The destructor does not run for an object whose constructor throws, so the lock entered
        // above has to be left here. Otherwise later cancels and sections on other threads would
        // wait forever.
        m_connection.m_cancelLock.Leave();
        throw;
    }
    m_connection.m_cancelable = false;
}

NonCancelableConnectionSection::~NonCancelableConnectionSection()
{
    m_connection.m_cancelLock.Leave();
}

// Holds the cancel lock just long enough to set the flags, so SQLCancelHandle can get in while the
// method works. With keepPendingCancel a cancel that arrived before this section still applies to
// it; without it, that cancel is cleared first.
CancelableConnectionSection::CancelableConnectionSection(Connection& connection, bool keepPendingCancel)
    : m_connection(connection)
{
    CriticalSectionLock lock(m_connection.m_cancelLock);
    if (!keepPendingCancel)
    {
        m_connection.ClearPendingCancel();
    }
    m_connection.m_cancelable = true;
}

CancelableConnectionSection::~CancelableConnectionSection()
{
    // A pending cancel is left as it is here; the next section decides whether to clear or keep
    // it.
    CriticalSectionLock lock(m_connection.m_cancelLock);
    m_connection.m_cancelable = false;
}

// The common frame of the connection methods. The frame entry, looked up by method name, chooses
// the locking, the kind of section, the entry log and how exceptions are answered; body does the
// actual work. Exceptions thrown while a section opens are outside the try block and reach the
// caller.
template <typename Body>
SQLRETURN Connection::RunMethod(const ConnectionMethodFrame& frame, Body body)
{
    // Frames marked kAlways take the lock regardless of the driver's bypass setting; the others
    // skip it when the bypass is on. The answer is read once for the whole call.
    const bool enterLock =
        frame.connectionLock == ConnectionLockUse::kAlways || !Driver::IsConnectionLockBypassed();
    ConditionalCriticalSectionLock connectionLock(m_connectionLock, enterLock);
    StepPoint("GetConnectionLock_", frame.lockStep);
    SQLRETURN result = SQL_ERROR;
    {
        // Just one of the two is filled. Both live in this inner block, so the section closes
        // before the connection lock, which is left on return.
        std::optional<NonCancelableConnectionSection> nonCancelable;
        std::optional<CancelableConnectionSection> cancelable;
        if (frame.section == ConnectionSection::kNonCancelable)
        {
            nonCancelable.emplace(*this);
        }
        else
        {
            cancelable.emplace(*this, frame.section == ConnectionSection::kCancelableKeepPending);
        }
        if (frame.entryLog == EntryLog::kLogged)
        {
            DriverSupport::LogEntrance(m_log, ODBC_CONN_SITE(frame.name));
        }
        // Records of the previous call go before the body runs, so the warning test below sees
        // just what this call posted.
        m_diagnostics.Clear();
        try
        {
            result = body();
            if (frame.outcome == ConnectionOutcome::kAlwaysSuccess)
            {
                // Overrides whatever the body returned, and posted warnings do not change it
                // either. An exception still takes the handlers below.
                result = SQL_SUCCESS;
            }
            else if (result == SQL_SUCCESS && m_diagnostics.HasWarning())
            {
                // Changes a plain 0 to 1 when a warning was posted. Other results pass through:
                // SQL_NEED_DATA (99) stays 99 and SQL_ERROR (-1) stays -1.
                result = SQL_SUCCESS_WITH_INFO;
            }
        }
        catch (const NoDataException&)
        {
            // For frames that allow it, no data is an ordinary answer: SQL_NO_DATA (100) and no
            // diagnostic record. For the others the exception is posted like any error.
            const bool noDataAllowed = frame.outcome == ConnectionOutcome::kNoDataWithoutRecord;
            if (!noDataAllowed)
            {
                PostCurrentException(m_diagnostics, m_log, "Connection", frame.name);
            }
            result = noDataAllowed ? SQL_NO_DATA : SQL_ERROR;
        }
        catch (...)
        {
            if (frame.outcome == ConnectionOutcome::kOnlyErrorExceptionsPosted && !IsCurrentErrorException())
            {
                // Leaves RunMethod with nothing posted. Unwinding closes the section and then
                // leaves the connection lock, if it was entered.
                throw;
            }
            PostCurrentException(m_diagnostics, m_log, "Connection", frame.name);
            result = SQL_ERROR;
        }
        if (frame.freeEvent == ConnectionFreeEvent::kBeforeSectionCloses)
        {
            // A non-cancelable section still holds the cancel lock at this point; the event after
            // the block comes once it is released. In both cases the connection lock, if entered,
            // is still held.
            StepPoint("FreeConnectionLock_", frame.lockStep);
        }
    }
    if (frame.freeEvent == ConnectionFreeEvent::kAfterSectionCloses)
    {
        StepPoint("FreeConnectionLock_", frame.lockStep);
    }
    return result;
}

SQLRETURN Connection::SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE* outputHandle)
{
    return RunMethod(ConnectionFrameOf("SQLAllocHandle"), [&] {
        // The state is looked up inside the frame and not before it, so that it is read after any
        // wait for the connection lock, when another call may have changed it.
        return m_tracker.GetCurrentState().SQLAllocHandle(*this, handleType, inputHandle, outputHandle);
    });
}

SQLRETURN Connection::SQLBrowseConnectW(SQLWCHAR* inConnectionString, SQLSMALLINT inLength,
                                        SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                        SQLSMALLINT* outLength)
{
    return RunMethod(ConnectionFrameOf("SQLBrowseConnectW"), [&] {
        const SQLRETURN result = m_tracker.GetCurrentState().SQLBrowseConnectW(
            *this, inConnectionString, inLength, outConnectionString, bufferLength, outLength);
        // SQL_NEED_DATA means the browse needs more input. The connection counts as browsing but
        // not as connected, and a postponed autocommit off waits for the call that completes the
        // browse.
        if (result == SQL_NEED_DATA)
        {
            m_tracker.SetBrowsing(true);
        }
        else if (SQL_SUCCEEDED(result))
        {
            ApplyDelayedAutocommitOff();
            m_tracker.SetConnected(true);
        }
        // Must follow ApplyDelayedAutocommitOff, since it copies the attribute's final value to
        // the transaction state. It runs for unsuccessful return codes too, but an exception from
        // the state skips it.
        SynchroniseAutocommit();
        RecordDataSourceName(result);
        return result;
    });
}

// Stays outside RunMethod because the method to be cancelled may hold the connection lock on
// another thread; waiting for it would delay the cancel until there was nothing left to cancel. It
// does not clear the diagnostics, and exceptions are logged without a record.
SQLRETURN Connection::SQLCancelHandle()
{
    CriticalSectionLock lock(m_cancelLock);
    DriverSupport::LogEntrance(m_log, ODBC_CONN_SITE("SQLCancelHandle"));
    try
    {
        // Set before the state is asked, so the cancel counts as pending even if the state throws.
        // It stays set until a later section clears it.
        m_cancelPending = true;
        const SQLRETURN result = m_tracker.GetCurrentState().SQLCancelHandle(*this);
        return result == SQL_SUCCESS && m_diagnostics.HasWarning() ? SQL_SUCCESS_WITH_INFO : result;
    }
    catch (ErrorException& e)
    {
        ORVANE_TRACE_CAUGHT(e);
        if (m_log->GetLogLevel() >= kLogLevelError)
        {
            m_log->LogError("Orvane::ODBC", "Connection", "SQLCancelHandle", e);
        }
    }
    catch (...)
    {
        LogCurrentException(m_log, "Orvane::ODBC", "Connection", "SQLCancelHandle");
    }
    return SQL_ERROR;
}

SQLRETURN Connection::SQLConnectW(SQLWCHAR* serverName, SQLSMALLINT serverNameLength, SQLWCHAR* userName,
                                  SQLSMALLINT userNameLength, SQLWCHAR* authentication,
                                  SQLSMALLINT authenticationLength)
{
    return RunMethod(ConnectionFrameOf("SQLConnectW"), [&] {
        const SQLRETURN result =
            m_tracker.GetCurrentState().SQLConnectW(*this, serverName, serverNameLength, userName, userNameLength,
                                                    authentication, authenticationLength);
        // A failed connect keeps the connected flag as it was and leaves a postponed autocommit
        // off waiting for the next attempt.
        if (SQL_SUCCEEDED(result))
        {
            ApplyDelayedAutocommitOff();
            m_tracker.SetConnected(true);
        }
        SynchroniseAutocommit();
        RecordDataSourceName(result);
        SetLocaleFromConnection();
        return result;
    });
}

SQLRETURN Connection::SQLDisconnect()
{
    return RunMethod(ConnectionFrameOf("SQLDisconnect"), [&] {
        // An open transaction refuses the disconnect before anything is touched: the connection
        // and its cursors stay usable, and the application has to commit or roll back first.
        if (m_transactions.IsTransactionOpen())
        {
            ErrorException open = OdbcError(DIAG_INVALID_TRANSACTION_STATE, "OutstandingTransDuringDisconn");
            m_diagnostics.PostError(open);
            return SQLRETURN{SQL_ERROR};
        }
        if (m_transactions.IsAutoCommit())
        {
            // Comes before the state's disconnect, while the statements still have a live
            // connection to close their cursors on.
            CloseAllCursors();
        }
        const SQLRETURN result = m_tracker.GetCurrentState().SQLDisconnect(*this);
        // The flags fall whatever code the state returned. If it throws, they stay set, and the
        // destructor still disconnects.
        m_tracker.SetConnected(false);
        m_tracker.SetBrowsing(false);
        return result;
    });
}

SQLRETURN Connection::SQLDriverConnectW(SQLHWND window, SQLWCHAR* inConnectionString, SQLSMALLINT inLength,
                                        SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                        SQLSMALLINT* outLength, SQLUSMALLINT driverCompletion)
{
    return RunMethod(ConnectionFrameOf("SQLDriverConnectW"), [&] {
        const SQLRETURN result = m_tracker.GetCurrentState().SQLDriverConnectW(
            *this, window, inConnectionString, inLength, outConnectionString, bufferLength, outLength,
            driverCompletion);
        if (SQL_SUCCEEDED(result))
        {
            ApplyDelayedAutocommitOff();
            m_tracker.SetConnected(true);
        }
        SynchroniseAutocommit();
        RecordDataSourceName(result);
        return result;
    });
}

SQLRETURN Connection::SQLEndTran(SQLSMALLINT handleType, SQLSMALLINT completionType)
{
    return RunMethod(ConnectionFrameOf("SQLEndTran"), [&] {
        // Without an open transaction there is nothing to commit or roll back, so the call
        // succeeds without asking the state.
        if (!m_transactions.IsTransactionOpen())
        {
            return SQLRETURN{SQL_SUCCESS};
        }
        return m_tracker.GetCurrentState().SQLEndTran(*this, handleType, completionType);
    });
}

SQLRETURN Connection::SQLExecute(Statement& statement)
{
    return RunMethod(ConnectionFrameOf("SQLExecute"),
                     [&] { return m_tracker.GetCurrentState().SQLExecute(*this, statement); });
}

SQLRETURN Connection::SQLExecDirectW(Statement& statement, SQLWCHAR* text, SQLINTEGER length)
{
    return RunMethod(ConnectionFrameOf("SQLExecDirectW"),
                     [&] { return m_tracker.GetCurrentState().SQLExecDirectW(*this, statement, text, length); });
}

SQLRETURN Connection::SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle)
{
    return RunMethod(ConnectionFrameOf("SQLFreeHandle"), [&] {
        // No result is taken from the state here, so an exception is what makes this call fail.
        // The attribute and info calls below work the same way.
        m_tracker.GetCurrentState().SQLFreeHandle(*this, handleType, handle);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Connection::SQLGetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                        SQLINTEGER* stringLength)
{
    return RunMethod(ConnectionFrameOf("SQLGetConnectAttr"), [&] {
        DriverSupport::LogInfoLine(m_log, ODBC_CONN_SITE("SQLGetConnectAttr"), "Attribute: %s (%d)",
                                   GetAttributeName(attribute), attribute);
        m_tracker.GetCurrentState().SQLGetConnectAttr(*this, attribute, value, bufferLength, stringLength);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Connection::SQLSetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength)
{
    return RunMethod(ConnectionFrameOf("SQLSetConnectAttr"), [&] {
        DriverSupport::LogInfoLine(m_log, ODBC_CONN_SITE("SQLSetConnectAttr"), "Attribute: %s (%d)",
                                   GetAttributeName(attribute), attribute);
        m_tracker.GetCurrentState().SQLSetConnectAttr(*this, attribute, value, stringLength);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Connection::SQLGetInfoW(SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                                  SQLSMALLINT* stringLength)
{
    return RunMethod(ConnectionFrameOf("SQLGetInfoW"), [&] {
        DriverSupport::LogInfoLine(m_log, ODBC_CONN_SITE("SQLGetInfoW"), "InfoType: %s (%u)",
                                   GetInfoTypeName(infoType), static_cast<unsigned>(infoType));
        m_tracker.GetCurrentState().SQLGetInfoW(*this, infoType, value, bufferLength, stringLength);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Connection::SQLGetFunctions(SQLUSMALLINT functionId, SQLUSMALLINT* supported)
{
    return RunMethod(ConnectionFrameOf("SQLGetFunctions"), [&] {
        return m_tracker.GetCurrentState().SQLGetFunctions(*this, functionId, supported);
    });
}

SQLRETURN Connection::SQLNativeSqlW(SQLWCHAR* inText, SQLINTEGER inLength, SQLWCHAR* outText, SQLINTEGER bufferLength,
                                    SQLINTEGER* outLength)
{
    return RunMethod(ConnectionFrameOf("SQLNativeSqlW"), [&] {
        return m_tracker.GetCurrentState().SQLNativeSqlW(*this, inText, inLength, outText, bufferLength, outLength);
    });
}

SQLRETURN Connection::ExecuteCatalogFunction(Statement& statement, std::int32_t functionId,
                                             const std::vector<Variant>& arguments)
{
    return RunMethod(ConnectionFrameOf("ExecuteCatalogFunction"), [&] {
        // The check protects the name lookup, not the call. The table has 14 names, so id 5 logs
        // SQLColumns, while 14 or -1 logs Unknown and still goes to the state. A new catalog
        // function needs its name at the index equal to its id.
        const bool known = functionId >= 0 && functionId < static_cast<std::int32_t>(std::size(kCatalogFunctionNames));
        DriverSupport::LogInfoLine(m_log, ODBC_CONN_SITE("ExecuteCatalogFunction"), "%s(%s)",
                                   known ? kCatalogFunctionNames[functionId] : "Unknown", ArgumentText(arguments).c_str());
        return m_tracker.GetCurrentState().ExecuteCatalogFunction(*this, statement, functionId, arguments);
    });
}

// Asks the driver, environment and connection properties in that order and the values kept here
// last; the first map that lists the type answers. A type found nowhere gives null, which callers
// have to test.
std::shared_ptr<const AttributeData> Connection::GetInfo(SQLUSMALLINT infoType)
{
    DSI::IEnvironment& environment = *m_dsiConnection->GetParentEnvironment();
    if (const auto key = DriverPropertyKeyMap::FindInfo(infoType))
    {
        return Borrowed(environment.GetParentDriver()->GetProperty(*key));
    }
    if (const auto key = EnvironmentPropertyKeyMap::FindInfo(infoType))
    {
        return environment.GetProperty(*key);
    }
    if (const auto key = ConnectionPropertyKeyMap::FindInfo(infoType))
    {
        return Borrowed(m_dsiConnection->GetProperty(*key));
    }
    // Needed because RecordDataSourceName replaces an entry while other threads may read. The
    // shared pointer returned keeps the old value alive for a reader that already has it.
    CriticalSectionLock lock(m_infoLock);
    const auto found = m_infoValues.find(infoType);
    return found != m_infoValues.end() ? found->second : nullptr;
}

void Connection::AddStatement(std::shared_ptr<Statement> statement)
{
    {
        CriticalSectionLock lock(m_statementListLock);
        m_statements.push_back(std::move(statement));
    }
    m_tracker.AddStatement();
}

void Connection::DeleteStatement(Statement& statement)
{
    // Comes before the statement leaves the list, so an explicit descriptor freed later no longer
    // refers to this statement, even if another thread keeps it alive for a while.
    LeaveExplicitDescriptors(statement);
    bool cursorOpen = false;
    {
        CriticalSectionLock cancel(statement.GetCancelLock());
        // Read now because the tracker needs it at the end, when the statement may no longer
        // exist.
        cursorOpen = statement.IsCursorOpen();
    }
    // Declared outside the block so that the last reference is dropped after the list lock is
    // left. A statement destructor that needs that lock or runs long then does no harm to other
    // threads.
    std::shared_ptr<Statement> removed;
    {
        CriticalSectionLock lock(m_statementListLock);
        const auto found = std::find_if(m_statements.begin(), m_statements.end(),
                                        [&](const auto& s) { return s.get() == &statement; });
        if (found == m_statements.end())
        {
            ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidStmt")));
        }
        // Swapping with the last entry avoids moving the rest, at the price of the list's order:
        // removing the second of four leaves first, fourth, third.
        std::iter_swap(found, m_statements.end() - 1);
        removed = std::move(m_statements.back());
        m_statements.pop_back();
        // Unregister first: the handle must not resolve while the statement is destroyed.
        Driver::Current().UnregisterStatement(removed->GetHandle());
    }
    // Destroys the statement unless a snapshot on another thread still holds it. The statement
    // parameter must not be used from here on.
    removed.reset();
    m_tracker.RemoveStatements(1, cursorOpen ? 1 : 0);
}

void Connection::DeleteAllStatements()
{
    std::vector<std::shared_ptr<Statement>> statements;
    {
        CriticalSectionLock lock(m_statementListLock);
        // Other threads see an empty list from here on, and each statement is then taken down
        // without the list lock.
        statements.swap(m_statements);
    }
    const DriverLease driver;
    std::int32_t openCursors = 0;
    for (std::shared_ptr<Statement>& statement : statements)
    {
        LeaveExplicitDescriptors(*statement);
        {
            CriticalSectionLock cancel(statement->GetCancelLock());
            openCursors += statement->IsCursorOpen() ? 1 : 0;
        }
        if (driver)
        {
            driver->UnregisterStatement(statement->GetHandle());
        }
        statement.reset();
    }
    // The entries are null by now but still counted: three statements, one with an open cursor,
    // give RemoveStatements(3, 1).
    m_tracker.RemoveStatements(static_cast<std::int32_t>(statements.size()), openCursors);
}

bool Connection::HasStatements()
{
    CriticalSectionLock lock(m_statementListLock);
    return !m_statements.empty();
}

// Copies the references so that callers can walk the statements without the list lock. Statements
// deleted meanwhile stay alive until the copy goes; ones added later are not in it.
std::vector<std::shared_ptr<Statement>> Connection::GetStatementSnapshot()
{
    CriticalSectionLock lock(m_statementListLock);
    return m_statements;
}

// The cancel lock is released before SQLCloseCursor is called. Its result is not looked at, so an
// error code from one statement does not stop the others from being closed.
void Connection::CloseAllCursors()
{
    for (const std::shared_ptr<Statement>& statement : GetStatementSnapshot())
    {
        bool cursorOpen = false;
        {
            CriticalSectionLock cancel(statement->GetCancelLock());
            cursorOpen = statement->IsCursorOpen();
        }
        if (cursorOpen)
        {
            statement->SQLCloseCursor();
        }
    }
}

void Connection::AddExplicitAppDescriptor(std::unique_ptr<Descriptor> descriptor)
{
    CriticalSectionLock lock(m_explicitDescriptorLock);
    m_explicitDescriptors.push_back(std::move(descriptor));
}

void Connection::DeleteExplicitAppDescriptor(Descriptor& descriptor)
{
    // Declared outside the block, so the descriptor is destroyed after the list lock is left and
    // after its handle was unregistered.
    std::unique_ptr<Descriptor> removed;
    {
        CriticalSectionLock lock(m_explicitDescriptorLock);
        const auto found = std::find_if(m_explicitDescriptors.begin(), m_explicitDescriptors.end(),
                                        [&](const auto& d) { return d.get() == &descriptor; });
        if (found == m_explicitDescriptors.end())
        {
            ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidExplAppDesc")));
        }
        std::iter_swap(found, m_explicitDescriptors.end() - 1);
        removed = std::move(m_explicitDescriptors.back());
        m_explicitDescriptors.pop_back();
        Driver::Current().UnregisterAppDescriptor(removed->GetHandle());
    }
}

// Takes ownership. Settings held so far are destroyed, and passing null just drops them.
void Connection::SetConnectionSettings(std::unique_ptr<ConnectionSettings> settings)
{
    if (settings.get() != m_browseSettings.get())
    {
        m_browseSettings = std::move(settings);
    }
}

// Only remembers the request. Whether the data source supports transactions is checked by
// ApplyDelayedAutocommitOff after a successful connect.
void Connection::SetDelayedAutocommitOff()
{
    DriverSupport::LogDebugLine(m_log, ODBC_CONN_SITE("SetDelayedAutocommitOff"), "in_autocommitSetting=%s", "True");
    m_delayedAutocommitOff = true;
}

void Connection::SetCursorNameForStatement(const orvane_wstring& name, Statement& statement)
{
    DriverSupport::LogEntrance(m_log, ODBC_CONN_SITE("SetCursorNameForStatement"));
    const std::shared_ptr<const AttributeData> limit = GetInfo(SQL_MAX_CURSOR_NAME_LEN);
    // A missing limit or a limit of 0 means any length is accepted. With a limit of 18, a name of
    // 18 passes and one of 19 is refused.
    if (limit != nullptr && limit->GetUInt16Value() != 0 && name.GetLength() > limit->GetUInt16Value())
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_CURSOR_NAME, "CursorNameTooLong"));
    }
    // Held across the check and the set, so two statements cannot take one name at once. Names
    // are read under each statement's own leaf lock: no other statement's lock is needed. This
    // statement's lock comes first (its calls hold it already), as the set takes it again.
    CriticalSectionLock statementLock(statement.GetStatementLock());
    CriticalSectionLock nameLock(m_cursorNameLock);
    for (const std::shared_ptr<Statement>& other : GetStatementSnapshot())
    {
        // The statement itself is skipped, so setting the name it already has is not a duplicate.
        if (other.get() != &statement && other->GetCursorName() == name)
        {
            ORVANE_THROW(OdbcError(DIAG_DUPLICATE_CURSOR_NAME, "DuplicateCursorName"));
        }
    }
    statement.SetCursorName(name);
}

void Connection::SetAsyncEnable(bool on)
{
    {
        // The default changes before the walk, so a statement that reads it during the walk
        // already gets the new value. The lock is left first because GetStatementSnapshot takes it
        // again and the statements are called without it.
        CriticalSectionLock lock(m_statementListLock);
        m_statementAsyncDefault = on;
    }
    for (const std::shared_ptr<Statement>& statement : GetStatementSnapshot())
    {
        statement->SQLSetStmtAttrW(SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(on ? 1 : 0), 0);
    }
}

bool Connection::GetStatementAsyncDefault()
{
    CriticalSectionLock lock(m_statementListLock);
    return m_statementAsyncDefault;
}

// Waits while a non-cancelable section runs on another thread, since that section holds the cancel
// lock throughout.
bool Connection::IsCancelable()
{
    CriticalSectionLock lock(m_cancelLock);
    return m_cancelable;
}

bool Connection::IsCancelPending()
{
    CriticalSectionLock lock(m_cancelLock);
    return m_cancelPending;
}

void Connection::ApplyDelayedAutocommitOff()
{
    if (!m_delayedAutocommitOff)
    {
        return;
    }
    // Transaction support can be answered by the connected DSI connection, which is why this waits
    // for the connect. Without support the request has no effect.
    const std::shared_ptr<const AttributeData> capable = GetInfo(SQL_TXN_CAPABLE);
    if (capable == nullptr || capable->GetUInt16Value() == SQL_TC_NONE)
    {
        return;
    }
    m_attributes->SetAttribute(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_INTEGER);
    // The value is read back instead of assumed, so the transaction state follows what the
    // attribute really holds after the set.
    m_transactions.SetAutoCommit(m_attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT)->GetUInt32Value() == SQL_AUTOCOMMIT_ON);
}

// Makes the transaction state agree with the attribute. A null value or an ErrorException while
// reading means autocommit on; exceptions of other types go on to the caller's frame.
void Connection::SynchroniseAutocommit()
{
    bool autoCommit = true;
    try
    {
        const AttributeData* value = m_attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT);
        autoCommit = value == nullptr || value->GetUInt32Value() == SQL_AUTOCOMMIT_ON;
    }
    catch (const ErrorException&)
    {
        // No value to read: autocommit stays on.
    }
    m_transactions.SetAutoCommit(autoCommit);
}

void Connection::RecordDataSourceName(SQLRETURN result)
{
    // Every successful connect names the data source it reached.
    if (!SQL_SUCCEEDED(result))
    {
        return;
    }
    // Built before the lock is taken, so the DSI connection is not called under it. A browse step
    // that returns 99 does not get here, as SQL_SUCCEEDED holds for 0 and 1 alone.
    auto name = MakeNewWStringAttributeData(m_dsiConnection->GetDataSourceName());
    CriticalSectionLock lock(m_infoLock);
    m_infoValues[SQL_DATA_SOURCE_NAME] = std::move(name);
}

// The connection's own locale wins; an empty one falls back to the driver-wide setting. The
// diagnostics get the result, so their messages follow the same choice.
void Connection::SetLocaleFromConnection()
{
    m_locale = m_dsiConnection->GetLocale();
    if (m_locale.empty())
    {
        m_locale = OrvaneSettingReader::GetDriverLocale();
    }
    m_diagnostics.SetLocale(m_locale);
}

const char* Connection::GetAttributeName(std::int32_t attribute)
{
    return ConnectionAttributesInfo::GetAttributeName(attribute);
}

const char* Connection::GetInfoTypeName(SQLUSMALLINT infoType)
{
    // The qualified name is required: inside the class the plain name finds this member, which
    // would call itself without end.
    return ::Orvane::ODBC::GetInfoTypeName(infoType);
}
} // namespace Orvane::ODBC
