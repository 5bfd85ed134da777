// Told by the driver when it begins, commits or rolls back a transaction (the ODBC connection's
// transaction manager).
#pragma once

namespace Orvane::DSI
{
class ITransactionStateListener
{
public:
    virtual ~ITransactionStateListener() = default;

    virtual void NotifyBegin() = 0;
    // The flag is handed on to the connection's statements with the end of the transaction.
    virtual void NotifyCommit(bool flag) = 0;
    virtual void NotifyRollback(bool flag) = 0;
};
} // namespace Orvane::DSI
