// The object behind a statement handle, as the connection, its state machine and its transaction
// manager use it: the DSI statement, the attributes, the diagnostics, the four implicit
// descriptors, the locks, the cursor name and whether a cursor is open. The statement state
// machine, its queries and its cursors grow on it.
#pragma once

#include "odbc/descriptor/Descriptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/HandleMap.h"
#include "odbc/statement/StatementAttributes.h"
#include "odbc/task/AsyncTaskHolder.h"
#include "support/attributes/Variant.h"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Orvane::DSI
{
class IStatement;
}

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
    Descriptor& GetImplicitDescriptor(DescriptorKind kind);
    ImplParamDescriptor& GetIPD();
    ImplRowDescriptor& GetIRD();
    // The application descriptors in use: the implicit ones or explicit ones of this connection.
    AppDescriptor& GetCurrentARD();
    AppDescriptor& GetCurrentAPD();
    // Makes a descriptor current, moving this statement's registration from an explicit one to
    // the next.
    void SetAppRowDescriptor(AppDescriptor& descriptor);
    void SetAppParamDescriptor(AppDescriptor& descriptor);

    // What the descriptors ask of their statement.
    void DropDescriptor(Descriptor& descriptor) override;
    Support::CriticalSection& GetStatementLock() override { return m_lock; }
    std::int32_t GetStatementOdbcVersion() override { return m_diagnostics.GetODBCVersion(); }
    bool AreBookmarksOff() override;

    // Whether the statement has an open cursor; read under the cancel lock.
    bool IsCursorOpen();
    // A cursor opened or closed: the connection's count of open cursors follows.
    void SetCursorOpen(bool open);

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

private:
    // The method frame: the statement lock, the cancel lock, the cleared diagnostics, the body,
    // and every failure turned into a record.
    template <typename Body>
    SQLRETURN RunMethod(const char* name, Body body);

    const HandleValue m_handle;
    Connection& m_connection;
    std::unique_ptr<DSI::IStatement> m_dsiStatement;
    DiagManager m_diagnostics;
    Support::ILogger* m_log;
    std::unique_ptr<StatementAttributes> m_attributes;
    std::unique_ptr<Descriptor> m_implicitDescriptors[4];
    AppDescriptor* m_currentARD = nullptr;
    AppDescriptor* m_currentAPD = nullptr;
    Support::CriticalSection m_lock;
    Support::CriticalSection m_cancelLock;
    // A leaf lock: the connection compares the names of its statements under it.
    std::mutex m_nameLock;
    Support::orvane_wstring m_cursorName;
    bool m_cursorOpen = false;
    std::optional<std::pair<SQLSMALLINT, bool>> m_lastTransactionEnd;
};
} // namespace Orvane::ODBC
