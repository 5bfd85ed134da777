/*
 * Moves a connection through three situations: no transaction, one open, and one ended whose end
 * the statements have not yet heard of. BeginTransaction and NotifyBegin open it, EndTransaction
 * turns open into owed, and NotifyStatementsOfTransactionEnd clears the debt. Flags change under
 * the manager's lock, but statements are called after it is released. The environment is told of
 * begins and ends as well, so its calls must stay paired with the open flag.
 */
#include "odbc/connection/ConnectionTransactionManager.h"

#include "dsi/IConnection.h"
#include "odbc/connection/Connection.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/statement/Statement.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
// A connection that gives no answer for SQL_TXN_CAPABLE is treated as having transactions.
bool HasNoTransactions(Connection& connection)
{
    const std::shared_ptr<const AttributeData> capable = connection.GetInfo(SQL_TXN_CAPABLE);
    return capable != nullptr && capable->GetUInt16Value() == SQL_TC_NONE;
}

[[noreturn]] void ThrowInvalidTransState()
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidTransState")));
}
} // namespace

ConnectionTransactionManager::ConnectionTransactionManager(Connection& connection) : m_connection(connection) {}

bool ConnectionTransactionManager::BeginTransaction(Statement* statement, bool deliverOwedEnd)
{
    // An end the data source reported during a call that then failed is still owed to the
    // statements; a new transaction may begin only once they heard of it.
    if (deliverOwedEnd)
    {
        NotifyStatementsOfTransactionEnd();
    }
    CriticalSectionLock lock(m_lock);
    // In autocommit mode, or with a transaction already open, there is nothing to begin and the
    // execution may go on.
    if (m_autoCommit || m_transactionOpen)
    {
        return true;
    }
    DiagManager& diagnostics = statement != nullptr ? statement->GetDiagManager() : m_connection.GetDiagManager();
    if (HasNoTransactions(m_connection))
    {
        ErrorException refused = OdbcError(DIAG_OPTL_FEAT_NOT_IMPLD, "TransNotSupported");
        diagnostics.PostError(refused);
        return false;
    }
    bool begun = false;
    try
    {
        // The bookkeeping opens before the data source is asked, so an end reported during that
        // call finds an open transaction. If the call fails, the handler below takes the
        // bookkeeping back.
        NotifyBegin();
        begun = true;
        m_connection.GetDSIConnection().BeginTransaction();
        return true;
    }
    catch (ErrorException& e)
    {
        // A failure while posting or logging must not leave this handler, or the open flag below
        // would stay set.
        try
        {
            if (statement != nullptr)
            {
                diagnostics.Clear();
            }
            diagnostics.PostError(e);
            ORVANE_TRACE_CAUGHT(e);
            m_connection.GetLog()->LogError("Orvane::ODBC", "Connection", "BeginTransaction", e);
        }
        catch (...)
        {
            LogCurrentException(m_connection.GetLog(), "Orvane::ODBC", "Connection", "BeginTransaction");
        }
        // The flag is tested again because the data source may have reported an end during the
        // failed call; EndTransaction has then told the environment already, and telling it twice
        // would break the pairing.
        if (begun && m_transactionOpen)
        {
            // Nothing began: no end is owed to the statements, so the next execution can begin.
            m_transactionOpen = false;
            m_connection.GetEnvironment().EndTransaction();
        }
        return false;
    }
}

void ConnectionTransactionManager::NotifyBegin()
{
    CriticalSectionLock lock(m_lock);
    // An owed end also blocks a begin: the next end would overwrite its kind and flag before the
    // statements heard of them.
    if (m_transactionOpen || m_endPending)
    {
        ThrowInvalidTransState();
    }
    m_connection.GetEnvironment().BeginTransaction(m_connection);
    m_transactionOpen = true;
}

// Does not call the statements, since the caller may hold this lock; it records the kind and flag
// for NotifyStatementsOfTransactionEnd to deliver later.
void ConnectionTransactionManager::EndTransaction(bool commit, bool flag)
{
    CriticalSectionLock lock(m_lock);
    if (!m_transactionOpen)
    {
        ThrowInvalidTransState();
    }
    m_connection.GetEnvironment().EndTransaction();
    m_transactionOpen = false;
    m_endPending = true;
    m_completionKind = commit ? SQL_COMMIT : SQL_ROLLBACK;
    m_endFlag = flag;
}

void ConnectionTransactionManager::NotifyCommit(bool flag)
{
    EndTransaction(true, flag);
}

void ConnectionTransactionManager::NotifyRollback(bool flag)
{
    EndTransaction(false, flag);
}

// The inner block releases the lock before the statements are called. If the data source throws,
// control leaves before the bookkeeping is closed here and before any statement is told.
void ConnectionTransactionManager::EndAll(bool commit)
{
    {
        CriticalSectionLock lock(m_lock);
        if (!m_transactionOpen)
        {
            return;
        }
        if (HasNoTransactions(m_connection))
        {
            ORVANE_THROW(OdbcError(DIAG_OPTL_FEAT_NOT_IMPLD, "TransNotSupported"));
        }
        commit ? m_connection.GetDSIConnection().Commit() : m_connection.GetDSIConnection().Rollback();
        // A data source that reported the end itself has already closed the bookkeeping.
        if (m_transactionOpen)
        {
            EndTransaction(commit, false);
        }
    }
    NotifyStatementsOfTransactionEnd();
}

void ConnectionTransactionManager::CommitAllTransactions()
{
    EndAll(true);
}

void ConnectionTransactionManager::RollbackAllTransactions()
{
    EndAll(false);
}

void ConnectionTransactionManager::NotifyStatementsOfTransactionEnd()
{
    SQLSMALLINT kind = SQL_ROLLBACK;
    bool flag = false;
    {
        CriticalSectionLock lock(m_lock);
        if (!m_endPending)
        {
            return;
        }
        // Kind and flag are copied and the debt cleared in one locked step, so two threads
        // arriving together cannot both deliver the same end.
        kind = m_completionKind;
        flag = m_endFlag;
        m_endPending = false;
    }
    for (const std::shared_ptr<Statement>& statement : m_connection.GetStatementSnapshot())
    {
        statement->EndTransaction(kind, flag);
    }
}

bool ConnectionTransactionManager::IsAutoCommit()
{
    CriticalSectionLock lock(m_lock);
    return m_autoCommit;
}

// Changes only the mode; a transaction that is open at this moment stays open.
void ConnectionTransactionManager::SetAutoCommit(bool autoCommit)
{
    CriticalSectionLock lock(m_lock);
    m_autoCommit = autoCommit;
}

bool ConnectionTransactionManager::IsTransactionOpen()
{
    CriticalSectionLock lock(m_lock);
    return m_transactionOpen;
}
} // namespace Orvane::ODBC
