// The transaction bookkeeping of one connection: in manual-commit mode it begins a transaction on
// the DSI connection before a statement executes, it commits or rolls back, it hears the begins
// and ends the data source reports, and after an end it tells every statement.
#pragma once

#include "odbc/LockOrder.h"
#include "dsi/ITransactionStateListener.h"
#include "support/OdbcTypes.h"
#include "support/platform/threading/CriticalSection.h"

namespace Orvane::ODBC
{
class Connection;
class Statement;

class ConnectionTransactionManager : public DSI::ITransactionStateListener
{
public:
    explicit ConnectionTransactionManager(Connection& connection);

    // True when execution may go on. A refusal or a failed begin is posted to the statement (or,
    // without one, to the connection) and answered false, with no transaction left open.
    // An end owed to the statements is delivered first, unless the caller holds a statement's
    // lock: delivering takes every statement's lock, so such a caller delivers before locking.
    bool BeginTransaction(Statement* statement, bool deliverOwedEnd = true);
    // End the open transaction, if any; a failure of the data source leaves it open.
    void CommitAllTransactions();
    void RollbackAllTransactions();

    void NotifyBegin() override;
    void NotifyCommit(bool flag) override;
    void NotifyRollback(bool flag) override;

    // Tells the statements about an ended transaction they have not heard of yet. The statements
    // are called from a snapshot of the list, with neither this lock nor the list's held, so a
    // statement call that waits for this lock cannot meet a commit that waits for the statement.
    void NotifyStatementsOfTransactionEnd();

    bool IsAutoCommit();
    void SetAutoCommit(bool autoCommit);
    bool IsTransactionOpen();
    Support::CriticalSection& GetLock() noexcept { return m_lock; }

private:
    void EndTransaction(bool commit, bool flag);
    void EndAll(bool commit);

    Support::CriticalSection m_lock{LockOrder::kConnectionTransaction};
    Connection& m_connection;
    SQLSMALLINT m_completionKind = SQL_ROLLBACK;
    bool m_autoCommit = true;
    bool m_transactionOpen = false;
    bool m_endPending = false;
    bool m_endFlag = false;
};
} // namespace Orvane::ODBC
