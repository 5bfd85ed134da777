// The bookkeeping from which a connection's state is derived on every call: connected, browsing,
// the number of statements and of open cursors, and the transaction manager's flags.
#pragma once

#include "odbc/LockOrder.h"
#include "support/platform/threading/CriticalSection.h"

#include <cstdint>

namespace Orvane::ODBC
{
class ConnectionState;
class ConnectionTransactionManager;

class ConnectionStateTracker
{
public:
    explicit ConnectionStateTracker(ConnectionTransactionManager& transactions) : m_transactions(transactions) {}

    // C2 or C3 when not connected (browsing); connected: C6 with a transaction open or, in
    // autocommit mode, an open cursor; else C5 with statements; else C4.
    ConnectionState& GetCurrentState();

    void AddStatement();
    // Statements gone, some of them with open cursors.
    void RemoveStatements(std::int32_t statements, std::int32_t openCursors);
    void CursorOpened();
    void CursorClosed();

    bool IsConnected();
    void SetConnected(bool connected);
    bool IsBrowsing();
    void SetBrowsing(bool browsing);
    std::int32_t GetStatementCount();
    std::int32_t GetOpenCursorCount();

private:
    Support::CriticalSection m_lock{LockOrder::kConnectionState};
    ConnectionTransactionManager& m_transactions;
    std::int32_t m_statementCount = 0;
    std::int32_t m_openCursorCount = 0;
    bool m_connected = false;
    bool m_browsing = false;
};
} // namespace Orvane::ODBC
