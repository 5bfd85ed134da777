/*
 * Runs the ODBC calls of one statement by handing each to the current StatementState and
 * installing the state it returns. Such a call passes through RunStateMethod, which takes the
 * locks and deals with cancellation, then RunMethod, which turns exceptions into diagnostics, then
 * a body that ends in TransitionState if the state changes. The locks are taken in the order
 * connection, statement, cancel. SQLCancel stays off this path and does not take the statement
 * lock, so it can reach a call that is still running. Two bits in m_cancelWord, call marked and
 * cancel pending, tell both sides about each other.
 */
#include "odbc/statement/Statement.h"

#include "dsi/DSIException.h"
#include "dsi/IConnection.h"
#include "dsi/IDataEngine.h"
#include "dsi/IStatement.h"
#include "odbc/connection/ConnectionAttributes.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/catalog/LargestExactPrecision.h"
#include "odbc/connection/Connection.h"
#include "odbc/connection/ConnectionTransactionManager.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/diagnostics/PostCurrentException.h"
#include "odbc/driver/Driver.h"
#include "odbc/driver/StepEvent.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/query/QueryManager.h"
#include "odbc/statement/StatementMethodFrames.h"
#include "odbc/statement/StatementState.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

#include <cstdio>
#include <mutex>
#include <new>

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
// The position of a kind in this array is also the index of its descriptor in
// m_implicitDescriptors, for the constructor and the destructor alike.
constexpr DescriptorKind kImplicitKinds[] = {DescriptorKind::kImplementationParameter,
                                             DescriptorKind::kImplementationRow,
                                             DescriptorKind::kApplicationParameter, DescriptorKind::kApplicationRow};

bool IsImplementationKind(DescriptorKind kind)
{
    return kind == DescriptorKind::kImplementationParameter || kind == DescriptorKind::kImplementationRow;
}

// Implementation and application descriptors have separate handle maps, so registering and
// unregistering must both choose the map through this function.
HandleMap<Descriptor>& MapOf(Driver& driver, DescriptorKind kind)
{
    return IsImplementationKind(kind) ? driver.GetImplDescriptorMap() : driver.GetAppDescriptorMap();
}

std::unique_ptr<Descriptor> MakeImplicitDescriptor(HandleValue value, DescriptorKind kind, Connection& connection,
                                                   Statement& statement)
{
    auto source = connection.GetDSIConnection().GetMessageSource();
    switch (kind)
    {
    case DescriptorKind::kImplementationParameter:
        return std::make_unique<ImplParamDescriptor>(value, source, connection.GetLog(), &statement, &connection);
    case DescriptorKind::kImplementationRow:
        return std::make_unique<ImplRowDescriptor>(value, source, connection.GetLog(), &statement, &connection);
    // Both application kinds are an AppDescriptor; the flag is true for the row side and false for
    // the parameter side. Unlike the implementation kinds they are not given the statement.
    default:
        return std::make_unique<AppDescriptor>(value, source, connection.GetLog(),
                                               kind == DescriptorKind::kApplicationRow, &connection);
    }
}

// The prefixes of the driver's generated names, compared exactly.
bool HasReservedPrefix(const orvane_wstring& name)
{
    // Only the beginning counts, so a name such as SQL_CURRENT is refused too.
    return name.StartsWith(orvane_wstring("SQL_CUR")) || name.StartsWith(orvane_wstring("SQLCUR"));
}
} // namespace

// The generated cursor name is the prefix plus the handle, so handle 7 gives SQL_CUR7. m_log is
// read from m_dsiStatement, which therefore has to be initialized first; the order of the member
// declarations decides that, not the order of this list.
Statement::Statement(HandleValue handle, Connection& connection)
    : AsyncTaskHolder(LockOrder::kStatementTask), m_handle(handle), m_connection(connection),
      m_dsiStatement(connection.GetDSIConnection().CreateStatement()),
      m_diagnostics(connection.GetDSIConnection().GetMessageSource(), orvane_wstring(""), orvane_wstring("")),
      m_log(m_dsiStatement->GetLog()),
      m_cursorName(orvane_wstring("SQL_CUR") + NumberConverter::ConvertUInt32ToWString(handle))
{
    m_diagnostics.SetODBCVersion(connection.GetDiagManager().GetODBCVersion());
    m_diagnostics.SetLocale(connection.GetDiagManager().GetLocale());
    // From here on the DSI statement reports its warnings into m_diagnostics, where RunMethod
    // looks for them.
    m_dsiStatement->SetWarningListener(&m_diagnostics);
    m_attributes = std::make_unique<StatementAttributes>(*this, connection.GetAttributes());
    if (connection.GetStatementAsyncDefault())
    {
        // ODBC passes an integer attribute in the pointer argument itself, hence the cast.
        m_attributes->SetAttribute(SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0);
    }
    Driver& driver = Driver::Current();
    // Counts the descriptors that are both made and registered, as it moves on only after Register
    // returns. A throw while index 2 is being worked on leaves it at 2, and the handler
    // unregisters 0 and 1.
    std::size_t made = 0;
    try
    {
        for (; made < std::size(kImplicitKinds); ++made)
        {
            HandleMap<Descriptor>& map = MapOf(driver, kImplicitKinds[made]);
            const HandleValue value = map.AllocateHandle();
            m_implicitDescriptors[made] = MakeImplicitDescriptor(value, kImplicitKinds[made], connection, *this);
            map.Register(value, m_implicitDescriptors[made].get());
        }
    }
    catch (...)
    {
        // A constructor that throws gets no destructor call. Without this loop the driver's maps
        // would keep pointers to descriptors that are destroyed with the members.
        for (std::size_t i = 0; i < made; ++i)
        {
            MapOf(driver, kImplicitKinds[i]).Unregister(m_implicitDescriptors[i]->GetHandle());
        }
        throw;
    }
    // The casts rely on MakeImplicitDescriptor building an AppDescriptor for these two kinds. The
    // statement uses its own pair until the application sets an explicit descriptor.
    m_currentAPD = static_cast<AppDescriptor*>(&GetImplicitDescriptor(DescriptorKind::kApplicationParameter));
    m_currentARD = static_cast<AppDescriptor*>(&GetImplicitDescriptor(DescriptorKind::kApplicationRow));
    // Made last, so the first state receives a statement whose attributes and descriptors are in
    // place.
    m_state = std::make_unique<StatementState1>(*this);
}

Statement::~Statement()
{
    // The query before its data engine, both before the descriptors they reach.
    m_queryManager.reset();
    m_dataEngine.reset();
    m_state.reset();
    // Explicit descriptors in use forget this statement; they stay usable by others.
    for (AppDescriptor* current : {m_currentAPD, m_currentARD})
    {
        // Only user-allocated descriptors were given this statement as a listener. One that serves
        // both roles is unregistered twice, matching the two registrations made by MakeCurrent.
        if (current != nullptr && current->IsUserAllocated())
        {
            current->UnregisterListener(*this);
        }
    }
    // If the lease comes back empty, the maps are left alone and the descriptors are simply
    // destroyed below.
    if (const DriverLease driver; driver)
    {
        for (std::size_t i = 0; i < std::size(kImplicitKinds); ++i)
        {
            if (m_implicitDescriptors[i] != nullptr)
            {
                // The handles leave the maps before the descriptors are destroyed, so a lookup
                // cannot return a pointer to a dead one.
                MapOf(*driver.get(), kImplicitKinds[i]).Unregister(m_implicitDescriptors[i]->GetHandle());
            }
        }
    }
    for (std::unique_ptr<Descriptor>& descriptor : m_implicitDescriptors)
    {
        descriptor.reset();
    }
    m_attributes.reset();
    // m_diagnostics goes away with this object, so the DSI statement must not keep a pointer to
    // it.
    m_dsiStatement->SetWarningListener(nullptr);
}

ImplParamDescriptor& Statement::GetIPD()
{
    return static_cast<ImplParamDescriptor&>(GetImplicitDescriptor(DescriptorKind::kImplementationParameter));
}

ImplRowDescriptor& Statement::GetIRD()
{
    return static_cast<ImplRowDescriptor&>(GetImplicitDescriptor(DescriptorKind::kImplementationRow));
}

namespace
{
// Moves the listener registration from the old descriptor to the new one; implicit descriptors
// belong to the statement and need none. Leaving comes before joining, so setting the descriptor
// that is already current ends with it registered.
void MakeCurrent(AppDescriptor*& current, AppDescriptor& next, IDescriptorStatement& statement)
{
    if (current != nullptr && current->IsUserAllocated())
    {
        current->UnregisterListener(statement);
    }
    if (next.IsUserAllocated())
    {
        next.RegisterListener(statement);
    }
    current = &next;
}
} // namespace

void Statement::SetAppRowDescriptor(AppDescriptor& descriptor)
{
    MakeCurrent(m_currentARD, descriptor, *this);
}

void Statement::SetAppParamDescriptor(AppDescriptor& descriptor)
{
    MakeCurrent(m_currentAPD, descriptor, *this);
}

void Statement::DropDescriptor(Descriptor& descriptor)
{
    // The statement's calls read the current descriptors under its lock.
    CriticalSectionLock lock(m_lock);
    if (!descriptor.IsUserAllocated())
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("DropImplicitAppDesc")));
    }
    bool found = false;
    // Two separate tests rather than an else, because one explicit descriptor can be current for
    // both roles. Each role falls back to the statement's own implicit descriptor, and MakeCurrent
    // unregisters the statement from the dropped one.
    if (&descriptor == m_currentAPD)
    {
        SetAppParamDescriptor(static_cast<AppDescriptor&>(GetImplicitDescriptor(DescriptorKind::kApplicationParameter)));
        found = true;
    }
    if (&descriptor == m_currentARD)
    {
        SetAppRowDescriptor(static_cast<AppDescriptor&>(GetImplicitDescriptor(DescriptorKind::kApplicationRow)));
        found = true;
    }
    if (!found)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("ExplAppDescNotFound")));
    }
}

bool Statement::AreBookmarksOff()
{
    const AttributeData* bookmarks = m_attributes->GetKeptAttribute(SQL_ATTR_USE_BOOKMARKS);
    // With no kept value the answer is off, which is the ODBC default for this attribute.
    return bookmarks == nullptr || bookmarks->GetUIntNativeValue() == SQL_UB_OFF;
}

// Runs one body with fresh diagnostics and lets no exception from it pass: whatever the body
// throws is posted and becomes SQL_ERROR. It also tracks how deeply calls are nested, which
// TransitionState needs to know when an old state may be destroyed.
template <typename Body>
SQLRETURN Statement::RunMethod(const char* name, Body body)
{
    m_diagnostics.Clear();
    SQLRETURN result = SQL_ERROR;
    // Changed only under the statement lock, which the caller holds: a plain load and store, no
    // locked read-modify-write.
    const int depth = m_stateCallDepth.load(std::memory_order_relaxed);
    m_stateCallDepth.store(depth + 1, std::memory_order_relaxed);
    try
    {
        result = body();
        // Only plain success is raised. SQL_NO_DATA and SQL_NEED_DATA go back unchanged even when
        // warnings were posted.
        if (result == SQL_SUCCESS && m_diagnostics.HasWarning())
        {
            result = SQL_SUCCESS_WITH_INFO;
        }
    }
    catch (...)
    {
        PostCurrentException(m_diagnostics, m_log, "Statement", name);
        result = SQL_ERROR;
    }
    m_stateCallDepth.store(depth, std::memory_order_relaxed);
    // Only the outermost call frees the replaced states. An outer call raises the depth from 0 to
    // 1 and a nested one from 1 to 2; the nested one ends with depth 1 and leaves the list alone,
    // because the outer body may still be using a state in it.
    if (depth == 0)
    {
        m_retiredStates.clear();
    }
    return result;
}

// Returns once another thread's call has given up the statement lock. The lock is released again
// at once, so this waits for a call but does not keep a later one from starting.
void Statement::WaitForCallWithoutTaskLock()
{
    CriticalSectionLock lock(m_lock);
}

bool Statement::IsCursorOpen()
{
    CriticalSectionLock cancel(m_cancelLock);
    // A cursor counts as open if either the separate flag or the current state says so. The null
    // test covers a statement that has no state, as during destruction.
    return m_cursorOpen || (m_state != nullptr && m_state->IsCursorOpen());
}

void Statement::SetCursorOpen(bool open)
{
    bool changed = false;
    {
        CriticalSectionLock cancel(m_cancelLock);
        changed = m_cursorOpen != open;
        m_cursorOpen = open;
    }
    // The connection's count follows outside the cancel lock.
    if (changed)
    {
        // Reported only on a real change, so setting the same value twice does not shift the
        // connection's count.
        open ? m_connection.GetStateTracker().CursorOpened() : m_connection.GetStateTracker().CursorClosed();
    }
}

SQLRETURN Statement::SQLCloseCursor()
{
    return RunStateMethod(StatementFrameOf("SQLCloseCursor"), [&] {
        if (m_cursorOpen)
        {
            // A cursor opened outside the state machine (the connection's tests open one so).
            SetCursorOpen(false);
            return SQLRETURN{SQL_SUCCESS};
        }
        // Without the flag, the state decides whether closing is allowed; if it throws, RunMethod
        // posts the error and the current state stays.
        TransitionState(m_state->SQLCloseCursor());
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    return RunStateMethod(StatementFrameOf("SQLSetStmtAttrW"), [&] {
        LogAttribute("SQLSetStmtAttrW", attribute);
        m_state->SQLSetStmtAttrW(attribute, value, length);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                     SQLINTEGER* stringLength)
{
    return RunStateMethod(StatementFrameOf("SQLGetStmtAttrW"), [&] {
        LogAttribute("SQLGetStmtAttrW", attribute);
        m_state->SQLGetStmtAttrW(attribute, value, bufferLength, stringLength);
        return SQLRETURN{SQL_SUCCESS};
    });
}

void Statement::LogAttribute(const char* function, SQLINTEGER attribute)
{
    // The level is tested before the call, so the attribute's name is not looked up when nothing
    // would be logged.
    if (m_log != nullptr && m_log->GetLogLevel() >= kLogLevelInfo)
    {
        m_log->LogInfo("Orvane::ODBC", "Statement", function, "Attribute: %s (%d)",
                       StatementAttributesInfo::GetAttributeName(attribute), static_cast<int>(attribute));
    }
}

namespace
{
// A pair result: the state it names, and SQL_SUCCESS_WITH_INFO for a success with warnings.
template <typename Apply>
SQLRETURN Settle(StateResult result, Apply&& transition)
{
    // The code is passed on untouched; raising it for warnings is left to RunMethod. A null next
    // state means the statement stays in the state it is in.
    const SQLRETURN rc = result.rc;
    if (result.next != nullptr)
    {
        transition(std::move(result.next));
    }
    return rc;
}
} // namespace

SQLRETURN Statement::SQLExecute()
{
    return RunStateMethod(StatementFrameOf("SQLExecute"), [&] {
        return Settle(m_state->SQLExecute(), [&](auto next) { TransitionState(std::move(next)); });
    });
}

SQLRETURN Statement::SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length)
{
    return RunStateMethod(StatementFrameOf("SQLExecDirectW"), [&] {
        return Settle(m_state->SQLExecDirectW(text, length), [&](auto next) { TransitionState(std::move(next)); });
    });
}

SQLRETURN Statement::ExecuteCatalogFunction(std::int32_t functionId, const std::vector<Variant>& arguments)
{
    return RunStateMethod(StatementFrameOf("ExecuteCatalogFunction"), [&] {
        return Settle(m_state->ExecuteCatalogFunction(functionId, arguments),
                      [&](auto next) { TransitionState(std::move(next)); });
    });
}

SQLRETURN Statement::SQLBindCol(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                                SQLLEN* indicator)
{
    return RunStateMethod(StatementFrameOf("SQLBindCol"), [&] {
        // The exception is translated to the diagnostic ODBC expects for a bad buffer type,
        // keeping its component and message. It has to happen inside the body, before RunMethod's
        // general handler posts it.
        try
        {
            m_state->SQLBindCol(column, cType, target, bufferLength, indicator);
        }
        catch (const InvalidCTypeException& exception)
        {
            ORVANE_THROW(ErrorException(DIAG_INVALID_APP_BUFFER_TYPE, exception.GetComponentId(),
                                        exception.GetMessageKeyOrText()));
        }
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLBindParameter(SQLUSMALLINT parameter, SQLSMALLINT ioType, SQLSMALLINT cType,
                                      SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits,
                                      SQLPOINTER value, SQLLEN bufferLength, SQLLEN* indicator)
{
    return RunStateMethod(StatementFrameOf("SQLBindParameter"), [&] {
        m_state->SQLBindParameter(parameter, ioType, cType, sqlType, columnSize, decimalDigits, value, bufferLength,
                                  indicator);
        return SQLRETURN{SQL_SUCCESS};
    });
}

// Takes the cancel lock only. During a non-cancelable call it waits, since that call holds this
// lock throughout; during a cancelable one it gets in, and the call notices the pending bit in
// CheckAndThrowCanceledOperation. With no call running, the pending bit stays set until the next
// call through RunStateMethod clears it.
SQLRETURN Statement::SQLCancel()
{
    CriticalSectionLock cancel(m_cancelLock);
    // Pending first: from here to the end of this section no call marks or unmarks itself.
    const bool reachesCall = (m_cancelWord.fetch_or(kCancelPending, std::memory_order_acq_rel) & kCallMarked) != 0;
    try
    {
        // The diagnostics of a call running on another thread, or of an asynchronous one, stay.
        if (!reachesCall && !IsAsyncEnabled())
        {
            m_diagnostics.Clear();
        }
        std::unique_ptr<StatementState> next = m_state->SQLCancel();
        // A marked call is still working with the current state and makes its own transition at
        // its end, so the state returned here is installed only when no call was reached.
        if (next != nullptr && !reachesCall)
        {
            TransitionState(std::move(next));
        }
        return m_diagnostics.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    catch (...)
    {
        // After reaching a running call, a failure shows in the return code alone, because the
        // diagnostics belong to that call.
        if (!reachesCall)
        {
            PostCurrentException(m_diagnostics, m_log, "Statement", "SQLCancel");
        }
    }
    return SQL_ERROR;
}

SQLRETURN Statement::SQLColAttributeW(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                                      SQLSMALLINT bufferLength, SQLSMALLINT* stringLength, SQLLEN* numericAttribute)
{
    return RunStateMethod(StatementFrameOf("SQLColAttributeW"), [&] {
        if (m_log != nullptr && m_log->GetLogLevel() >= kLogLevelInfo)
        {
            m_log->LogInfo("Orvane::ODBC", "Statement", "SQLColAttributeW", "FieldIdentifier: %s (%u)",
                           DescriptorHelper::GetFieldIdentifierName(static_cast<SQLSMALLINT>(field)),
                           static_cast<unsigned>(field));
        }
        // Goes through Settle, unlike SQLDescribeColW, because the state may hand back a successor
        // here.
        return Settle(m_state->SQLColAttributeW(column, field, characterAttribute, bufferLength, stringLength,
                                                numericAttribute),
                      [&](auto next) { TransitionState(std::move(next)); });
    });
}

SQLRETURN Statement::SQLDescribeColW(SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT bufferLength,
                                     SQLSMALLINT* nameLength, SQLSMALLINT* dataType, SQLULEN* columnSize,
                                     SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    return RunStateMethod(StatementFrameOf("SQLDescribeColW"), [&] {
        m_state->SQLDescribeColW(column, name, bufferLength, nameLength, dataType, columnSize, decimalDigits,
                                 nullable);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLDescribeParam(SQLUSMALLINT parameter, SQLSMALLINT* dataType, SQLULEN* parameterSize,
                                      SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    return RunStateMethod(StatementFrameOf("SQLDescribeParam"), [&] {
        m_state->SQLDescribeParam(parameter, dataType, parameterSize, decimalDigits, nullable);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLFetch(LockUse lockUse)
{
    return RunStateMethod(
        StatementFrameOf("SQLFetch"),
        [&] { return Settle(m_state->SQLFetch(), [&](auto next) { TransitionState(std::move(next)); }); },
        lockUse);
}

SQLRETURN Statement::SQLFetchScroll(SQLSMALLINT orientation, SQLLEN offset, LockUse lockUse)
{
    return RunStateMethod(
        StatementFrameOf("SQLFetchScroll"),
        [&]
        {
            return Settle(m_state->SQLFetchScroll(orientation, offset),
                          [&](auto next) { TransitionState(std::move(next)); });
        },
        lockUse);
}

SQLRETURN Statement::SQLExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount,
                                      SQLUSMALLINT* rowStatus)
{
    return RunStateMethod(StatementFrameOf("SQLExtendedFetch"), [&] {
        return Settle(m_state->SQLExtendedFetch(orientation, offset, rowCount, rowStatus),
                      [&](auto next) { TransitionState(std::move(next)); });
    });
}

SQLRETURN Statement::SQLSetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lockType)
{
    return RunStateMethod(StatementFrameOf("SQLSetPos"), [&] {
        return Settle(m_state->SQLSetPos(row, operation, lockType), [&](auto next) { TransitionState(std::move(next)); });
    });
}

SQLRETURN Statement::SQLFreeStmt(SQLUSMALLINT option)
{
    return RunStateMethod(StatementFrameOf("SQLFreeStmt"), [&] {
        // Freeing may leave the state as it is; TransitionState ignores a null successor.
        TransitionState(m_state->SQLFreeStmt(option));
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLGetCursorNameW(SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength)
{
    return RunStateMethod(StatementFrameOf("SQLGetCursorNameW"), [&] {
        m_state->SQLGetCursorNameW(name, bufferLength, nameLength);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLGetData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target,
                                SQLLEN bufferLength, SQLLEN* indicator, LockUse lockUse)
{
    return RunStateMethod(
        StatementFrameOf("SQLGetData"),
        [&]
        {
            // Running out of data is a normal outcome here. Caught before RunMethod sees it, the
            // exception posts no diagnostic and becomes SQL_NO_DATA.
            try
            {
                return Settle(m_state->SQLGetData(column, cType, target, bufferLength, indicator),
                              [&](auto next) { TransitionState(std::move(next)); });
            }
            catch (const NoDataException&)
            {
                return SQLRETURN{SQL_NO_DATA};
            }
        },
        lockUse);
}

SQLRETURN Statement::SQLMoreResults()
{
    return RunStateMethod(StatementFrameOf("SQLMoreResults"), [&] {
        return Settle(m_state->SQLMoreResults(), [&](auto next) { TransitionState(std::move(next)); });
    });
}

SQLRETURN Statement::SQLNumParams(SQLSMALLINT* count)
{
    return RunStateMethod(StatementFrameOf("SQLNumParams"), [&] {
        m_state->SQLNumParams(count);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLNumResultCols(SQLSMALLINT* count)
{
    return RunStateMethod(StatementFrameOf("SQLNumResultCols"), [&] {
        m_state->SQLNumResultCols(count);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLParamData(SQLPOINTER* value)
{
    return RunStateMethod(StatementFrameOf("SQLParamData"), [&] {
        return Settle(m_state->SQLParamData(value), [&](auto next) { TransitionState(std::move(next)); });
    });
}

SQLRETURN Statement::SQLPrepareW(SQLWCHAR* text, SQLINTEGER length)
{
    return RunStateMethod(StatementFrameOf("SQLPrepareW"), [&] {
        return Settle(m_state->SQLPrepareW(text, length), [&](auto next) { TransitionState(std::move(next)); });
    });
}

SQLRETURN Statement::SQLPutData(SQLPOINTER data, SQLLEN length)
{
    return RunStateMethod(StatementFrameOf("SQLPutData"), [&] {
        return Settle(m_state->SQLPutData(data, length), [&](auto next) { TransitionState(std::move(next)); });
    });
}

SQLRETURN Statement::SQLRowCount(SQLLEN* rowCount)
{
    return RunStateMethod(StatementFrameOf("SQLRowCount"), [&] {
        m_state->SQLRowCount(rowCount);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLSetCursorNameW(SQLWCHAR* name, SQLSMALLINT length)
{
    return RunStateMethod(StatementFrameOf("SQLSetCursorNameW"), [&] {
        m_state->SQLSetCursorNameW(name, length);
        return SQLRETURN{SQL_SUCCESS};
    });
}

// The frame describes how a call is to be run: which locks, whether it can be canceled and which
// events it raises. Guards are declared in locking order, so on return they release in reverse:
// cancel, statement, connection. The cancel lock has to allow re-entry by its owner, since a
// non-cancelable body holds it while TransitionState or SetCursorOpen takes it again.
template <typename Body>
SQLRETURN Statement::RunStateMethod(const StatementMethodFrame& frame, Body body, LockUse lockUse)
{
    // The connection lock, unless the driver lets statements skip it; the step event either way.
    std::optional<CriticalSectionLock> connectionLock;
    if (frame.connectionLock == StatementConnectionLock::kUnlessBypassed &&
        !Driver::IsConnectionLockBypassed())
    {
        connectionLock.emplace(m_connection.GetConnectionLock());
    }
    StepPoint("GetConnectionLock_", frame.lockStep);
    // Delivered before the statement lock is taken and before the body runs, so the body works
    // with whatever state that delivery leaves behind.
    if (frame.owedEnd == OwedTransactionEnd::kDeliveredFirst)
    {
        m_connection.GetTransactionManager().NotifyStatementsOfTransactionEnd();
    }
    std::unique_lock<CriticalSection> lock(m_lock, std::defer_lock);
    // With any other value the lock is not taken here; the caller must already hold it, because
    // RunMethod changes the call depth on that condition.
    if (lockUse == LockUse::kTake)
    {
        lock.lock();
    }
    // A non-cancelable call holds the cancel lock for its whole run, so SQLCancel waits for it; a
    // cancelable one marks itself so that SQLCancel reaches it while it runs. Either way a cancel
    // left from before is cleared first.
    const bool cancelable = frame.section == StatementSection::kCancelable;
    std::unique_lock<CriticalSection> section(m_cancelLock, std::defer_lock);
    if (cancelable)
    {
        MarkCancelable();
        StepPoint("SetCancelable_", frame.cancelableStep);
    }
    else
    {
        section.lock();
        ClearCancelUnderLock();
    }
    if (GetTraceWord() > 3)
    {
        char qualified[96];
        // A name too long for the buffer is cut at 95 characters and still terminated.
        std::snprintf(qualified, sizeof qualified, "Orvane::ODBC::Statement::%s", frame.name);
        trace_printf(4, qualified, __FILE__, __LINE__, "Entering function");
    }
    if (m_log != nullptr && m_log->GetLogLevel() >= kLogLevelTrace)
    {
        m_log->LogFunctionEntrance("Orvane::ODBC", "Statement", frame.name);
    }
    const SQLRETURN result = RunMethod(frame.name, body);
    // The event is raised while the guards still hold their locks; they let go only when the
    // function returns. After a failed call it is raised only if the frame asks for it.
    if (frame.freeEvent == FreeLockEvent::kAlsoAfterFailure || SQL_SUCCEEDED(result))
    {
        StepPoint("FreeConnectionLock_", frame.lockStep);
    }
    // RunMethod turns exceptions from the body into a return code, so the mark is removed after a
    // failed call as well.
    if (cancelable)
    {
        UnmarkCancelable();
    }
    return result;
}

// The caller holds the cancel lock, which SQLCancel also holds while it sets the bit; the lock
// gives the ordering, so relaxed access is enough. The DSI statement is told only if a cancel is
// really pending.
void Statement::ClearCancelUnderLock()
{
    if ((m_cancelWord.load(std::memory_order_relaxed) & kCancelPending) != 0)
    {
        m_dsiStatement->ClearCancel();
        m_cancelWord.fetch_and(~kCancelPending, std::memory_order_relaxed);
    }
}

// Opens the section in which SQLCancel can reach the call. The word goes from 0 to kCallMarked
// without a lock in the usual case; the cancel lock is needed only when the word was not 0.
void Statement::MarkCancelable()
{
    // With no cancel pending (nor a mark left by a call that did not end its section), one
    // compare-and-swap: a SQLCancel after it sees the mark, one before it makes it fail.
    unsigned idle = 0;
    if (m_cancelWord.compare_exchange_strong(idle, kCallMarked, std::memory_order_acq_rel))
    {
        return;
    }
    // A cancel from before: cleared and marked in one hold, after that SQLCancel has ended.
    CriticalSectionLock cancel(m_cancelLock);
    ClearCancelUnderLock();
    // A plain store replaces the whole word, including a leftover mark. No cancel can be lost by
    // it, as SQLCancel sets its bit only while holding this lock.
    m_cancelWord.store(kCallMarked, std::memory_order_relaxed);
}

void Statement::UnmarkCancelable()
{
    unsigned marked = kCallMarked;
    // Succeeds only if the word holds the mark and nothing else. If SQLCancel has added its bit
    // the exchange fails, and the slower path below leaves just kCancelPending behind.
    if (m_cancelWord.compare_exchange_strong(marked, 0, std::memory_order_acq_rel))
    {
        return;
    }
    // A cancel reached the call: the mark goes once that SQLCancel has ended; the cancel stays
    // pending until the next call clears it.
    CriticalSectionLock cancel(m_cancelLock);
    m_cancelWord.fetch_and(~kCallMarked, std::memory_order_relaxed);
}

// The lock protects reading the pointer, not its use afterwards. The statement keeps ownership,
// and the pointer ends with the next InstallQuery or DropQuery.
QueryManager* Statement::GetQueryManager()
{
    CriticalSectionLock cancel(m_cancelLock);
    return m_queryManager.get();
}

// Takes ownership of both and swaps them in under the cancel lock, so a concurrent SQLCancel meets
// either the old pair or the new one and not a mixture.
void Statement::InstallQuery(std::unique_ptr<QueryManager> query, std::unique_ptr<DSI::IDataEngine> engine)
{
    // Locals are destroyed in reverse order, which would free the engine before the query. The
    // explicit resets below are what keep the query first.
    std::unique_ptr<QueryManager> oldQuery;
    std::unique_ptr<DSI::IDataEngine> oldEngine;
    {
        CriticalSectionLock cancel(m_cancelLock);
        oldQuery = std::move(m_queryManager);
        oldEngine = std::move(m_dataEngine);
        m_queryManager = std::move(query);
        m_dataEngine = std::move(engine);
        // The old query's results go before the engine that made them.
        oldQuery.reset();
        oldEngine.reset();
    }
}

void Statement::DropQuery()
{
    CriticalSectionLock cancel(m_cancelLock);
    // Nothing to drop makes this a no-op, so it can be called repeatedly and the IRD keeps its
    // columns in that case.
    if (m_queryManager == nullptr && m_dataEngine == nullptr)
    {
        return;
    }
    // The IRD describes the columns of the query that goes: it forgets them first.
    GetIRD().DropColumns();
    m_queryManager.reset();
    m_dataEngine.reset();
}

bool Statement::IsCancelable()
{
    // Reads the mark without a lock, so the answer describes one moment and may be outdated when
    // the caller uses it.
    return (m_cancelWord.load(std::memory_order_acquire) & kCallMarked) != 0;
}

void Statement::CheckAndThrowCanceledOperation()
{
    // Under the lock: a cancel that reached the call has ended before the call fails for it.
    CriticalSectionLock cancel(m_cancelLock);
    constexpr unsigned kCanceledCall = kCallMarked | kCancelPending;
    // Both bits are required. A pending bit alone means that the cancel found no marked call, and
    // such a cancel must not make anything fail; a mark alone is a call nobody has canceled.
    if ((m_cancelWord.load(std::memory_order_relaxed) & kCanceledCall) == kCanceledCall)
    {
        ORVANE_THROW(DSI::OperationCanceledException(ODBC_ERROR, orvane_wstring("OperationCanceled")));
    }
}

// Asks a temporary data engine the first time and keeps the answer for the life of the statement.
// An engine that cannot be created counts as 0, and that 0 is kept as well.
std::uint64_t Statement::GetLargestExactPrecision()
{
    // Called under the statement lock, by the statement's own calls.
    if (!m_largestExactPrecision)
    {
        std::unique_ptr<DSI::IDataEngine> engine = m_dsiStatement->CreateDataEngine();
        m_largestExactPrecision = engine != nullptr ? LargestExactNumericPrecision(*engine) : 0;
    }
    return *m_largestExactPrecision;
}

// Installs the next state, or does nothing for null. The swap happens under the cancel lock, so
// SQLCancel and GetState see one whole state or the other.
void Statement::TransitionState(std::unique_ptr<StatementState> next)
{
    if (next == nullptr)
    {
        return;
    }
    bool wasOpen = false;
    bool isOpen = false;
    std::unique_ptr<StatementState> previous;
    {
        CriticalSectionLock cancel(m_cancelLock);
        wasOpen = m_state->IsCursorOpen();
        isOpen = next->IsCursorOpen();
        previous = std::move(m_state);
        m_state = std::move(next);
    }
    // While a call is running, its body may still be executing inside the old state or hold
    // references to it, so the state is parked until the outermost RunMethod ends.
    if (m_stateCallDepth > 0)
    {
        m_retiredStates.push_back(std::move(previous));
    }
    // Destroys the old state at once when no call is running; after the move above the pointer is
    // empty and this does nothing.
    previous.reset();
    // The connection counts open cursors, so only a change is reported. Going from an open state
    // to another open one leaves the count alone, while going from open to closed lowers it once.
    if (wasOpen != isOpen)
    {
        isOpen ? m_connection.GetStateTracker().CursorOpened() : m_connection.GetStateTracker().CursorClosed();
    }
}

const StatementState& Statement::GetState()
{
    CriticalSectionLock cancel(m_cancelLock);
    // The lock covers only reading the pointer. The reference stays valid until a transition
    // destroys the state, which during a running call is put off to the end of the outermost one.
    return *m_state;
}

// Applies a commit or rollback to this statement: first the state moves on, then the end is
// recorded, then the separate cursor flag is adjusted. It does not run through RunMethod, so
// earlier diagnostics are not cleared.
void Statement::EndTransaction(SQLSMALLINT completionType, bool flag)
{
    CriticalSectionLock lock(m_lock);
    try
    {
        TransitionState(m_state->EndTransaction(completionType, flag).next);
    }
    catch (...)
    {
        // A failure is posted but not passed on, so the steps below still run and the caller is
        // not interrupted.
        PostCurrentException(m_diagnostics, m_log, "Statement", "EndTransaction");
    }
    {
        CriticalSectionLock cancel(m_cancelLock);
        // Completion type and flag are stored as one pair under the lock, so GetLastTransactionEnd
        // cannot return halves of two different ends.
        m_lastTransactionEnd = std::make_pair(completionType, flag);
    }
    const std::shared_ptr<const AttributeData> behavior =
        m_connection.GetInfo(completionType == SQL_COMMIT ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR);
    // Only SQL_CB_PRESERVE keeps the flag. SQL_CB_DELETE and SQL_CB_CLOSE both clear it, and so
    // does a connection that gives no answer.
    if (behavior == nullptr || behavior->GetUInt16Value() != SQL_CB_PRESERVE)
    {
        SetCursorOpen(false);
    }
}

std::optional<std::pair<SQLSMALLINT, bool>> Statement::GetLastTransactionEnd()
{
    CriticalSectionLock cancel(m_cancelLock);
    return m_lastTransactionEnd;
}

// Uses the name lock alone and returns a copy, so reading the name does not wait for a call that
// holds the statement lock.
orvane_wstring Statement::GetCursorName()
{
    std::lock_guard<RankedMutex> guard(m_nameLock);
    return m_cursorName;
}

void Statement::SetCursorName(const orvane_wstring& name)
{
    CriticalSectionLock lock(m_lock);
    // Checked before anything is stored, so a refused name leaves the old one in force. The
    // prefixes are kept for generated names, which a chosen name could otherwise duplicate.
    if (HasReservedPrefix(name))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_CURSOR_NAME, "CursorNameBeginWithReservedPrefix"));
    }
    {
        std::lock_guard<RankedMutex> guard(m_nameLock);
        m_cursorName = name;
    }
    // The name lock has been released by now, so readers of the name are not held up by the DSI
    // call; the statement lock still keeps two renames in order.
    m_dsiStatement->SetCursorName(name);
}
} // namespace Orvane::ODBC
