// The object behind an environment handle: the DSI environment, the diagnostics, the attributes,
// the connections allocated on it and the count of transactions open on them. Its two states
// (without and with connections) decide what each call may do.
#pragma once

#include "odbc/LockOrder.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/HandleMap.h"
#include "support/OdbcTypes.h"

#include <memory>
#include <vector>

namespace Orvane::DSI
{
class IEnvironment;
}

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::ODBC
{
class Connection;
class EnvironmentAttributes;
class EnvironmentState;

class Environment
{
public:
    explicit Environment(std::unique_ptr<DSI::IEnvironment> dsiEnvironment);
    // Unregisters each remaining connection's handle, then destroys it.
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    SQLRETURN SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE* outputHandle);
    SQLRETURN SQLEndTran(SQLSMALLINT completionType);
    SQLRETURN SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle);
    SQLRETURN SQLGetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                            SQLINTEGER* stringLength);
    SQLRETURN SQLSetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength);

    // A connection begins a transaction: a second one is refused unless SQL_MULTIPLE_ACTIVE_TXN
    // is "Y", any when the data source has no transactions.
    void BeginTransaction(Connection& connection);
    // A transaction of a connection ended.
    void EndTransaction();
    std::int32_t GetOpenTransactionCount();

    DSI::IEnvironment& GetDSIEnvironment() noexcept { return *m_dsiEnvironment; }
    DiagManager& GetDiagManager() noexcept { return m_diagnostics; }
    EnvironmentAttributes& GetAttributes() noexcept { return *m_attributes; }
    Support::ILogger* GetLog() noexcept { return m_log; }
    // The value the application holds for this environment (SQL_DRIVER_HENV of its connections).
    HandleValue GetHandle() const noexcept { return m_handle; }
    void SetHandle(HandleValue handle) noexcept { m_handle = handle; }

    // For the states: the connections list under the handle lock.
    std::vector<std::unique_ptr<Connection>>& GetConnections() noexcept { return m_connections; }
    Support::CriticalSection& GetHandleLock() noexcept { return m_handleLock; }

private:
    template <typename Body>
    SQLRETURN RunMethod(const char* name, bool logAttribute, std::int32_t attribute, Body body);

    std::unique_ptr<DSI::IEnvironment> m_dsiEnvironment;
    std::int32_t m_openTransactions = 0;
    Support::CriticalSection m_transactionLock{LockOrder::kEnvironmentTransaction};
    std::unique_ptr<EnvironmentState> m_state;
    Support::ILogger* m_log;
    DiagManager m_diagnostics;
    std::unique_ptr<EnvironmentAttributes> m_attributes;
    Support::CriticalSection m_handleLock{LockOrder::kEnvironmentHandles};
    std::vector<std::unique_ptr<Connection>> m_connections;
    HandleValue m_handle = 0;
};
} // namespace Orvane::ODBC
