/*
 * Derives the connection state from a few flags and counters instead of storing it, so there is no
 * separate state value to keep in step. Callers report statements, cursors and connection changes
 * as they happen, and GetCurrentState combines them with the transaction manager's flags.
 */
#include "odbc/connection/ConnectionStateTracker.h"

#include "odbc/connection/ConnectionState.h"
#include "odbc/connection/ConnectionTransactionManager.h"

namespace Orvane::ODBC
{
using Support::CriticalSectionLock;

ConnectionState& ConnectionStateTracker::GetCurrentState()
{
    CriticalSectionLock lock(m_lock);
    if (!m_connected)
    {
        return ConnectionState::Get(m_browsing ? ConnectionStateId::kC3 : ConnectionStateId::kC2);
    }
    // Held across both transaction checks so that they see one moment. The order is this tracker's
    // lock first, then the transaction manager's; IsTransactionOpen and IsAutoCommit enter the
    // latter again on the same thread.
    CriticalSectionLock transactionLock(m_transactions.GetLock());
    // In autocommit mode an open cursor counts as a transaction in progress.
    if (m_transactions.IsTransactionOpen() || (m_transactions.IsAutoCommit() && m_openCursorCount > 0))
    {
        return ConnectionState::Get(ConnectionStateId::kC6);
    }
    return ConnectionState::Get(m_statementCount > 0 ? ConnectionStateId::kC5 : ConnectionStateId::kC4);
}

void ConnectionStateTracker::AddStatement()
{
    CriticalSectionLock lock(m_lock);
    ++m_statementCount;
}

// Both counts drop under one lock, so GetCurrentState cannot see the statements gone while their
// cursors still count. With 3 statements and 1 cursor, a call with (2, 1) leaves 1 and 0.
void ConnectionStateTracker::RemoveStatements(std::int32_t statements, std::int32_t openCursors)
{
    CriticalSectionLock lock(m_lock);
    m_statementCount -= statements;
    m_openCursorCount -= openCursors;
}

void ConnectionStateTracker::CursorOpened()
{
    CriticalSectionLock lock(m_lock);
    ++m_openCursorCount;
}

void ConnectionStateTracker::CursorClosed()
{
    CriticalSectionLock lock(m_lock);
    --m_openCursorCount;
}

bool ConnectionStateTracker::IsConnected()
{
    CriticalSectionLock lock(m_lock);
    return m_connected;
}

void ConnectionStateTracker::SetConnected(bool connected)
{
    CriticalSectionLock lock(m_lock);
    m_connected = connected;
}

bool ConnectionStateTracker::IsBrowsing()
{
    CriticalSectionLock lock(m_lock);
    return m_browsing;
}

void ConnectionStateTracker::SetBrowsing(bool browsing)
{
    CriticalSectionLock lock(m_lock);
    m_browsing = browsing;
}

std::int32_t ConnectionStateTracker::GetStatementCount()
{
    CriticalSectionLock lock(m_lock);
    return m_statementCount;
}

std::int32_t ConnectionStateTracker::GetOpenCursorCount()
{
    CriticalSectionLock lock(m_lock);
    return m_openCursorCount;
}
} // namespace Orvane::ODBC
