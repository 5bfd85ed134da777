// The object behind a statement handle, as the connection, its state machine and its transaction
// manager use it: the DSI statement, the attributes, the diagnostics, the four implicit
// descriptors, the locks, the cursor name and whether a cursor is open. The statement state
// machine, its queries and its cursors grow on it.
#pragma once

#include "odbc/LockOrder.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/HandleMap.h"
#include "odbc/statement/StatementAttributes.h"
#include "odbc/task/AsyncTaskHolder.h"
#include "support/attributes/Variant.h"
#include "support/platform/threading/RankedMutex.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Orvane::DSI
{
class IDataEngine;
class IStatement;
} // namespace Orvane::DSI

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::ODBC
{
class Connection;
class Descriptor;

// The four descriptors every statement allocates, in the order their handle values are taken.
enum class DescriptorKind
{
    kImplementationParameter, // IPD
    kImplementationRow,       // IRD
    kApplicationParameter,    // APD
    kApplicationRow,          // ARD
};

class AppDescriptor;
class ImplParamDescriptor;
class ImplRowDescriptor;
class QueryManager;
class StatementState;
struct StatementMethodFrame;

class Statement : public AsyncTaskHolder, public IDescriptorStatement
{
public:
    // Creates the DSI statement and the implicit descriptors (IPD, IRD, APD, ARD, with the next
    // four handle values) and registers the descriptors; the connection registers the statement.
    Statement(HandleValue handle, Connection& connection);
    // Unregisters the implicit descriptors before destroying them.
    ~Statement() override;

    HandleValue GetHandle() const noexcept { return m_handle; }
    Connection& GetParentConnection() noexcept { return m_connection; }
    DiagManager& GetDiagManager() noexcept { return m_diagnostics; }
    DSI::IStatement& GetDSIStatement() noexcept { return *m_dsiStatement; }
    StatementAttributes& GetAttributes() noexcept { return *m_attributes; }
    Support::ILogger* GetLog() noexcept { return m_log; }
    Support::CriticalSection& GetLock() noexcept { return m_lock; }
    Support::CriticalSection& GetCancelLock() noexcept { return m_cancelLock; }
    Descriptor& GetImplicitDescriptor(DescriptorKind kind)
    {
        return *m_implicitDescriptors[static_cast<std::size_t>(kind)];
    }
    ImplParamDescriptor& GetIPD();
    ImplRowDescriptor& GetIRD();
    // The application descriptors in use: the implicit ones or explicit ones of this connection.
    AppDescriptor& GetCurrentARD() noexcept { return *m_currentARD; }
    AppDescriptor& GetCurrentAPD() noexcept { return *m_currentAPD; }
    // Makes a descriptor current, moving this statement's registration from an explicit one to
    // the next.
    void SetAppRowDescriptor(AppDescriptor& descriptor);
    void SetAppParamDescriptor(AppDescriptor& descriptor);

    // For the states: the current query and its data engine, replaced together under the cancel
    // lock (the IRD forgets the columns of a query that goes); the prepared flag; the cancel.
    QueryManager* GetQueryManager();
    // The same without the cancel lock, for a state method that the statement's method frame
    // runs: the frame holds the statement lock and either holds the cancel lock too (SQLCancel
    // waits) or has marked the call cancelable (SQLCancel replaces the query only while no call
    // is marked), so no other thread changes the query meanwhile.
    QueryManager* GetQueryManagerOfCall() noexcept { return m_queryManager.get(); }
    void InstallQuery(std::unique_ptr<QueryManager> query, std::unique_ptr<DSI::IDataEngine> engine);
    void DropQuery();
    void SetPrepared(bool prepared) noexcept { m_prepared = prepared; }
    bool IsPrepared() const noexcept { return m_prepared; }
    bool IsCancelable();
    // HY008 "OperationCanceled" when a cancel reached a cancelable call that is about to execute.
    void CheckAndThrowCanceledOperation();
    // The largest precision of an exact numeric parameter (0: no limit), read once from the type
    // information of the statement's data engine.
    std::uint64_t GetLargestExactPrecision();
    // Makes the state an operation returned current; none keeps the current one.
    void TransitionState(std::unique_ptr<StatementState> next);
    // The current state object, for tests of the state machine.
    const StatementState& GetState();

    // What the descriptors ask of their statement.
    void DropDescriptor(Descriptor& descriptor) override;
    Support::CriticalSection& GetStatementLock() override { return m_lock; }
    std::int32_t GetStatementOdbcVersion() override { return m_diagnostics.GetODBCVersion(); }
    bool AreBookmarksOff() override;

    // Whether the statement has an open cursor; read under the cancel lock.
    bool IsCursorOpen();
    // A cursor opened or closed: the connection's count of open cursors follows.
    void SetCursorOpen(bool open);

    // The handle methods: the frame (locks, cancel section, cleared diagnostics) around the
    // current state's operation of the same name, then the state it names.
    SQLRETURN SQLBindCol(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                         SQLLEN* indicator);
    SQLRETURN SQLBindParameter(SQLUSMALLINT parameter, SQLSMALLINT ioType, SQLSMALLINT cType, SQLSMALLINT sqlType,
                               SQLULEN columnSize, SQLSMALLINT decimalDigits, SQLPOINTER value, SQLLEN bufferLength,
                               SQLLEN* indicator);
    // Takes only the cancel lock: it may come from any thread while another call runs.
    SQLRETURN SQLCancel();
    SQLRETURN SQLColAttributeW(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                               SQLSMALLINT bufferLength, SQLSMALLINT* stringLength, SQLLEN* numericAttribute);
    SQLRETURN SQLDescribeColW(SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength,
                              SQLSMALLINT* dataType, SQLULEN* columnSize, SQLSMALLINT* decimalDigits,
                              SQLSMALLINT* nullable);
    SQLRETURN SQLDescribeParam(SQLUSMALLINT parameter, SQLSMALLINT* dataType, SQLULEN* parameterSize,
                               SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable);
    // Whether a fetch or SQLGetData takes the statement lock or runs under its caller's hold.
    enum class LockUse
    {
        kTake,
        kHeld,
    };
    SQLRETURN SQLFetch(LockUse lockUse = LockUse::kTake);
    SQLRETURN SQLFetchScroll(SQLSMALLINT orientation, SQLLEN offset, LockUse lockUse = LockUse::kTake);
    SQLRETURN SQLExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount, SQLUSMALLINT* rowStatus);
    // The row number keeps its full width: no row of a rowset is ever named by a wrapped value.
    SQLRETURN SQLSetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lockType);
    SQLRETURN SQLFreeStmt(SQLUSMALLINT option);
    SQLRETURN SQLGetCursorNameW(SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength);
    SQLRETURN SQLGetData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                         SQLLEN* indicator, LockUse lockUse = LockUse::kTake);
    SQLRETURN SQLMoreResults();
    SQLRETURN SQLNumParams(SQLSMALLINT* count);
    SQLRETURN SQLNumResultCols(SQLSMALLINT* count);
    SQLRETURN SQLParamData(SQLPOINTER* value);
    SQLRETURN SQLPrepareW(SQLWCHAR* text, SQLINTEGER length);
    SQLRETURN SQLPutData(SQLPOINTER data, SQLLEN length);
    SQLRETURN SQLRowCount(SQLLEN* rowCount);
    SQLRETURN SQLSetCursorNameW(SQLWCHAR* name, SQLSMALLINT length);
    SQLRETURN SQLCloseCursor();
    SQLRETURN SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
    SQLRETURN SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                              SQLINTEGER* stringLength);
    // Without a prepared query there is nothing to execute yet.
    SQLRETURN SQLExecute();
    SQLRETURN SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length);
    SQLRETURN ExecuteCatalogFunction(std::int32_t functionId, const std::vector<Support::Variant>& arguments);

    // The end of a transaction, as the transaction manager reports it: 0 commit, 1 rollback. An
    // open cursor closes unless the data source keeps cursors across that end.
    void EndTransaction(SQLSMALLINT completionType, bool flag);
    std::optional<std::pair<SQLSMALLINT, bool>> GetLastTransactionEnd();

    // "SQL_CUR" and the handle value until the application sets a name.
    Support::orvane_wstring GetCursorName();
    // After the connection's checks: a name beginning SQL_CUR or SQLCUR is refused (34000).
    void SetCursorName(const Support::orvane_wstring& name);

protected:
    // A fetch or SQLGetData may run under the statement lock without the task lock (DoTask.h).
    void WaitForCallWithoutTaskLock() override;

private:
    // The body of a method frame, under the statement lock its caller holds: the cleared
    // diagnostics, the body, and every failure turned into a record.
    template <typename Body>
    SQLRETURN RunMethod(const char* name, Body body);
    // "Attribute: <name> (<id>)" at info level.
    void LogAttribute(const char* function, SQLINTEGER attribute);
    // The frame of a method that hands the call to the state, run as the method's row of the
    // frame table says; a method that takes no lock before the statement's may run under its
    // caller's hold of the statement lock.
    template <typename Body>
    SQLRETURN RunStateMethod(const StatementMethodFrame& frame, Body body, LockUse lockUse = LockUse::kTake);
    // Under the cancel lock: a cancel left from before goes (the DSI statement's too).
    void ClearCancelUnderLock();
    // The cancelable section of a call: a cancel from before is cleared first; one that comes
    // while the call is marked reaches it, and the call returns only after that SQLCancel has.
    void MarkCancelable();
    void UnmarkCancelable();

    const HandleValue m_handle;
    Connection& m_connection;
    std::unique_ptr<DSI::IStatement> m_dsiStatement;
    DiagManager m_diagnostics;
    Support::ILogger* m_log;
    std::unique_ptr<StatementAttributes> m_attributes;
    std::unique_ptr<Descriptor> m_implicitDescriptors[4];
    AppDescriptor* m_currentARD = nullptr;
    AppDescriptor* m_currentAPD = nullptr;
    Support::CriticalSection m_lock{LockOrder::kStatement};
    // Outside the lock order (LockOrder.cpp says why).
    Support::CriticalSection m_cancelLock;
    // A leaf lock: the connection compares the names of its statements under it.
    Support::RankedMutex m_nameLock{LockOrder::kStatementName};
    Support::orvane_wstring m_cursorName;
    bool m_cursorOpen = false;
    std::unique_ptr<StatementState> m_state;
    // States replaced while one of their operations runs (a transaction end delivered inside the
    // call): kept until the call returns, so no operation runs on a deleted state.
    std::vector<std::unique_ptr<StatementState>> m_retiredStates;
    std::atomic<int> m_stateCallDepth{0};
    std::unique_ptr<QueryManager> m_queryManager;
    std::unique_ptr<DSI::IDataEngine> m_dataEngine;
    bool m_prepared = false;
    std::optional<std::uint64_t> m_largestExactPrecision;
    // How a call and SQLCancel meet: kCallMarked while a cancelable call runs, kCancelPending from
    // a SQLCancel until the next call clears it. A call marks and unmarks itself with one
    // compare-and-swap each while no cancel is pending; every other change of the mark, and every
    // change SQLCancel makes, is made under the cancel lock. So while SQLCancel runs (it sets
    // kCancelPending first), the mark it saw stays as it saw it.
    static constexpr unsigned kCallMarked = 1;
    static constexpr unsigned kCancelPending = 2;
    std::atomic<unsigned> m_cancelWord{0};
    std::optional<std::pair<SQLSMALLINT, bool>> m_lastTransactionEnd;
};
} // namespace Orvane::ODBC
