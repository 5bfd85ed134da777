// The object behind a connection handle: the DSI connection, the connection's diagnostics,
// attributes, transaction bookkeeping, browse settings, statements and explicit descriptors. It
// keeps no state object: each call derives its state from the bookkeeping, runs it inside the
// connection's frame (locks, cancel section, cleared diagnostics, failures turned into records)
// and updates the bookkeeping from the result.
#pragma once

#include "odbc/LockOrder.h"
#include "odbc/connection/ConnectionStateTracker.h"
#include "odbc/connection/ConnectionTransactionManager.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/HandleMap.h"
#include "odbc/task/AsyncTaskHolder.h"
#include "support/attributes/AttributeData.h"
#include "support/attributes/Variant.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::DSI
{
class IConnection;
}

namespace Orvane::Support
{
class ILogger;
class OrvaneLocalCredentials;
} // namespace Orvane::Support

namespace Orvane::ODBC
{
class ConnectionAttributes;
class ConnectionSettings;
struct ConnectionMethodFrame;
class Descriptor;
class Environment;
class Statement;

class Connection : public AsyncTaskHolder
{
public:
    // The credentials, when given, are those the DSI connection was made with: kept until it is gone.
    Connection(Environment& environment, std::unique_ptr<DSI::IConnection> dsiConnection,
               std::unique_ptr<Support::OrvaneLocalCredentials> credentials = nullptr);
    ~Connection() override;

    // Handle methods, one per connection-level ODBC function.
    SQLRETURN SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE* outputHandle);
    SQLRETURN SQLBrowseConnectW(SQLWCHAR* inConnectionString, SQLSMALLINT inLength, SQLWCHAR* outConnectionString,
                                SQLSMALLINT bufferLength, SQLSMALLINT* outLength);
    SQLRETURN SQLCancelHandle();
    SQLRETURN SQLConnectW(SQLWCHAR* serverName, SQLSMALLINT serverNameLength, SQLWCHAR* userName,
                          SQLSMALLINT userNameLength, SQLWCHAR* authentication, SQLSMALLINT authenticationLength);
    SQLRETURN SQLDisconnect();
    SQLRETURN SQLDriverConnectW(SQLHWND window, SQLWCHAR* inConnectionString, SQLSMALLINT inLength,
                                SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength, SQLSMALLINT* outLength,
                                SQLUSMALLINT driverCompletion);
    // SQL_HANDLE_DBC from the application, SQL_HANDLE_ENV when the environment ends the
    // transactions of its connections.
    SQLRETURN SQLEndTran(SQLSMALLINT handleType, SQLSMALLINT completionType);
    SQLRETURN SQLExecute(Statement& statement);
    SQLRETURN SQLExecDirectW(Statement& statement, SQLWCHAR* text, SQLINTEGER length);
    SQLRETURN SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle);
    SQLRETURN SQLGetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                SQLINTEGER* stringLength);
    SQLRETURN SQLSetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength);
    SQLRETURN SQLGetInfoW(SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                          SQLSMALLINT* stringLength);
    SQLRETURN SQLGetFunctions(SQLUSMALLINT functionId, SQLUSMALLINT* supported);
    SQLRETURN SQLNativeSqlW(SQLWCHAR* inText, SQLINTEGER inLength, SQLWCHAR* outText, SQLINTEGER bufferLength,
                            SQLINTEGER* outLength);
    SQLRETURN ExecuteCatalogFunction(Statement& statement, std::int32_t functionId,
                                     const std::vector<Support::Variant>& arguments);

    // The value that answers an information type, or null. The hold keeps a value the connection
    // or environment replaces meanwhile alive; the driver's and the DSI connection's values live
    // with their objects.
    std::shared_ptr<const Support::AttributeData> GetInfo(SQLUSMALLINT infoType);

    HandleValue GetHandle() const noexcept { return m_handle; }
    void SetHandle(HandleValue handle) noexcept { m_handle = handle; }

    void AddStatement(std::shared_ptr<Statement> statement);
    // Unregisters the statement's handle, then destroys it; "InvalidStmt" when it is not listed.
    void DeleteStatement(Statement& statement);
    // Unregisters and destroys every statement.
    void DeleteAllStatements();
    bool HasStatements();
    // The statements as they are now; each stays alive while the snapshot holds it.
    std::vector<std::shared_ptr<Statement>> GetStatementSnapshot();
    // Closes every open cursor, called from a snapshot outside the list lock.
    void CloseAllCursors();
    void AddExplicitAppDescriptor(std::unique_ptr<Descriptor> descriptor);
    // Unregisters the descriptor's handle, then destroys it; "InvalidExplAppDesc" when it is not
    // listed.
    void DeleteExplicitAppDescriptor(Descriptor& descriptor);

    // The settings of a browse sequence in progress.
    void SetConnectionSettings(std::unique_ptr<ConnectionSettings> settings);
    ConnectionSettings* GetConnectionSettings() noexcept { return m_browseSettings.get(); }

    void SetDelayedAutocommitOff();
    void SetCursorNameForStatement(const Support::orvane_wstring& name, Statement& statement);
    void SetAsyncEnable(bool on);
    bool GetStatementAsyncDefault();

    DSI::IConnection& GetDSIConnection() noexcept { return *m_dsiConnection; }
    DiagManager& GetDiagManager() noexcept { return m_diagnostics; }
    ConnectionAttributes& GetAttributes() noexcept { return *m_attributes; }
    ConnectionTransactionManager& GetTransactionManager() noexcept { return m_transactions; }
    ConnectionStateTracker& GetStateTracker() noexcept { return m_tracker; }
    Environment& GetEnvironment() noexcept { return m_environment; }
    Support::ILogger* GetLog() noexcept { return m_log; }
    Support::CriticalSection& GetConnectionLock() noexcept { return m_connectionLock; }
    bool IsCancelable();
    bool IsCancelPending();

    static const char* GetAttributeName(std::int32_t attribute);
    static const char* GetInfoTypeName(SQLUSMALLINT infoType);

private:
    friend class NonCancelableConnectionSection;
    friend class CancelableConnectionSection;

    // The frame of a handle-level method, run as the method's row of the frame table says.
    template <typename Body>
    SQLRETURN RunMethod(const ConnectionMethodFrame& frame, Body body);
    void ClearPendingCancel();

    // The steps after a connect call.
    void ApplyDelayedAutocommitOff();
    void SynchroniseAutocommit();
    void RecordDataSourceName(SQLRETURN result);
    void SetLocaleFromConnection();

    ConnectionTransactionManager m_transactions;
    ConnectionStateTracker m_tracker;
    // Before the DSI connection, which may use them until it is destroyed.
    std::unique_ptr<Support::OrvaneLocalCredentials> m_credentials;
    std::unique_ptr<DSI::IConnection> m_dsiConnection;
    DiagManager m_diagnostics;
    std::unique_ptr<ConnectionAttributes> m_attributes;
    std::unique_ptr<ConnectionSettings> m_browseSettings;
    Environment& m_environment;
    Support::ILogger* m_log;
    std::vector<std::unique_ptr<Descriptor>> m_explicitDescriptors;
    Support::CriticalSection m_connectionLock{LockOrder::kConnection};
    Support::CriticalSection m_explicitDescriptorLock{LockOrder::kExplicitDescriptorList};
    Support::CriticalSection m_cancelLock{LockOrder::kConnectionCancel};
    Support::CriticalSection m_infoLock{LockOrder::kConnectionInfo};
    Support::CriticalSection m_statementListLock{LockOrder::kStatementList};
    std::vector<std::shared_ptr<Statement>> m_statements;
    std::map<SQLUSMALLINT, std::shared_ptr<const Support::AttributeData>> m_infoValues;
    Support::CriticalSection m_cursorNameLock{LockOrder::kCursorNames};
    HandleValue m_handle = 0;
    std::string m_locale;
    bool m_cancelable = false;
    bool m_delayedAutocommitOff = false;
    bool m_statementAsyncDefault = false;
    bool m_cancelPending = false;
};

// Holds the cancel lock for a whole call that a cancel must wait for.
class NonCancelableConnectionSection
{
public:
    explicit NonCancelableConnectionSection(Connection& connection);
    ~NonCancelableConnectionSection();
    NonCancelableConnectionSection(const NonCancelableConnectionSection&) = delete;
    NonCancelableConnectionSection& operator=(const NonCancelableConnectionSection&) = delete;

private:
    Connection& m_connection;
};

// Marks a call a cancel may reach while it runs; the cancel lock is held only at its two ends.
class CancelableConnectionSection
{
public:
    // keepPendingCancel: a statement's execution passing through leaves a pending cancel alone.
    CancelableConnectionSection(Connection& connection, bool keepPendingCancel);
    ~CancelableConnectionSection();
    CancelableConnectionSection(const CancelableConnectionSection&) = delete;
    CancelableConnectionSection& operator=(const CancelableConnectionSection&) = delete;

private:
    Connection& m_connection;
};
} // namespace Orvane::ODBC
