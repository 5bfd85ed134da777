// The five connection states (C2 allocated, C3 browse in progress, C4 connected, C5 with
// statements, C6 transaction in progress). Each decides, per operation, whether the call is legal
// and does the work; the objects are shared by every connection and keep nothing of one.
#pragma once

#include "support/OdbcTypes.h"
#include "support/attributes/Variant.h"

#include <cstdint>
#include <vector>

namespace Orvane::ODBC
{
// References are all this header needs, so forward declarations are enough and it does not pull in
// the connection and statement headers.
class Connection;
class Statement;

// Numbering starts at 2 and counts up, so each value matches the digit in its name: kC5 is 5. Keep
// the order when adding to it.
enum class ConnectionStateId
{
    kC2 = 2,
    kC3,
    kC4,
    kC5,
    kC6,
};

// Interface and default behaviour for every state. Operations whose answer differs by state are
// pure virtual; the others have a default that a state may override and, after its own checks,
// call again. Refusals leave as exceptions, so the void operations signal failure only that way.
// The methods are const because one object serves all connections at once, and per-connection data
// must stay in the Connection argument.
class ConnectionState
{
public:
    // Objects from Get have static storage, so callers must not delete them.
    virtual ~ConnectionState() = default;

    // The shared object of a state: built on first use, stateless, alive for the whole process.
    static ConnectionState& Get(ConnectionStateId id);
    virtual ConnectionStateId GetId() const noexcept = 0;

    // On success outputHandle receives the new handle and the connection owns the object behind
    // it. inputHandle is not used by the implementations, since the connection is already given.
    virtual SQLRETURN SQLAllocHandle(Connection& connection, SQLSMALLINT handleType, SQLHANDLE inputHandle,
                                     SQLHANDLE* outputHandle) const;
    virtual SQLRETURN SQLBrowseConnectW(Connection& connection, SQLWCHAR* inConnectionString, SQLSMALLINT inLength,
                                        SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                        SQLSMALLINT* outLength) const = 0;
    // Not overridden by any state, so cancelling behaves the same in all of them and depends only
    // on whether the connection is cancelable.
    virtual SQLRETURN SQLCancelHandle(Connection& connection) const;
    virtual SQLRETURN SQLConnectW(Connection& connection, SQLWCHAR* serverName, SQLSMALLINT serverNameLength,
                                  SQLWCHAR* userName, SQLSMALLINT userNameLength, SQLWCHAR* authentication,
                                  SQLSMALLINT authenticationLength) const = 0;
    // Pure virtual because leaving differs sharply: C2 has nothing to close, C5 must drop its
    // statements first, and C6 refuses.
    virtual SQLRETURN SQLDisconnect(Connection& connection) const = 0;
    virtual SQLRETURN SQLDriverConnectW(Connection& connection, SQLHWND window, SQLWCHAR* inConnectionString,
                                        SQLSMALLINT inLength, SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                        SQLSMALLINT* outLength, SQLUSMALLINT driverCompletion) const = 0;
    // handleType tells whether the request came through the environment or the connection; only C6
    // acts on the difference.
    virtual SQLRETURN SQLEndTran(Connection& connection, SQLSMALLINT handleType, SQLSMALLINT completionType) const;
    // The statement must belong to the connection passed with it, because the transaction is begun
    // on that connection.
    virtual SQLRETURN SQLExecute(Connection& connection, Statement& statement) const;
    virtual SQLRETURN SQLExecDirectW(Connection& connection, Statement& statement, SQLWCHAR* text,
                                     SQLINTEGER length) const;
    // Returns nothing: a handle that cannot be freed is reported by an exception. After a normal
    // return the object is gone and the handle must not be used again.
    virtual void SQLFreeHandle(Connection& connection, SQLSMALLINT handleType, SQLHANDLE handle) const;
    virtual SQLRETURN SQLGetFunctions(Connection& connection, SQLUSMALLINT functionId, SQLUSMALLINT* supported) const;
    // One implementation serves every state, so information can be requested before connecting as
    // well; an unknown type is an exception.
    virtual void SQLGetInfoW(Connection& connection, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                             SQLSMALLINT* stringLength) const;
    virtual SQLRETURN SQLNativeSqlW(Connection& connection, SQLWCHAR* inText, SQLINTEGER inLength, SQLWCHAR* outText,
                                    SQLINTEGER bufferLength, SQLINTEGER* outLength) const;
    // The meaning of bufferLength and stringLength depends on the attribute, since integer and
    // text values share this one entry point.
    virtual void SQLGetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                                   SQLINTEGER bufferLength, SQLINTEGER* stringLength) const;
    // For integer attributes value holds the number itself and is not an address, so overrides
    // must not dereference it without checking the attribute.
    virtual void SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                                   SQLINTEGER stringLength) const;
    // Single entry point for the catalog calls: functionId selects the function and arguments
    // carries its parameters, so a state needs only one rule for all of them.
    virtual SQLRETURN ExecuteCatalogFunction(Connection& connection, Statement& statement, std::int32_t functionId,
                                             const std::vector<Support::Variant>& arguments) const = 0;
};

// Not connected (C2 and C3 share these).
class ConnectionStateAllocated : public ConnectionState
{
public:
    // Refuses statements and descriptors alike, because the objects would need an open data source
    // connection.
    SQLRETURN SQLAllocHandle(Connection& connection, SQLSMALLINT handleType, SQLHANDLE inputHandle,
                             SQLHANDLE* outputHandle) const override;
    SQLRETURN ExecuteCatalogFunction(Connection& connection, Statement& statement, std::int32_t functionId,
                                     const std::vector<Support::Variant>& arguments) const override;
    SQLRETURN SQLGetFunctions(Connection& connection, SQLUSMALLINT functionId, SQLUSMALLINT* supported) const override;
    SQLRETURN SQLNativeSqlW(Connection& connection, SQLWCHAR* inText, SQLINTEGER inLength, SQLWCHAR* outText,
                            SQLINTEGER bufferLength, SQLINTEGER* outLength) const override;
};

// The starting state, and the only one that inherits the ConnectionStateAllocated refusals. It
// adds the ways of connecting and limited access to attributes.
class ConnectionState2 final : public ConnectionStateAllocated
{
public:
    ConnectionStateId GetId() const noexcept override { return ConnectionStateId::kC2; }
    SQLRETURN SQLBrowseConnectW(Connection& connection, SQLWCHAR* inConnectionString, SQLSMALLINT inLength,
                                SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                SQLSMALLINT* outLength) const override;
    SQLRETURN SQLConnectW(Connection& connection, SQLWCHAR* serverName, SQLSMALLINT serverNameLength,
                          SQLWCHAR* userName, SQLSMALLINT userNameLength, SQLWCHAR* authentication,
                          SQLSMALLINT authenticationLength) const override;
    SQLRETURN SQLDisconnect(Connection& connection) const override;
    SQLRETURN SQLDriverConnectW(Connection& connection, SQLHWND window, SQLWCHAR* inConnectionString,
                                SQLSMALLINT inLength, SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                SQLSMALLINT* outLength, SQLUSMALLINT driverCompletion) const override;
    // Narrows the base version: a value that is present is returned as usual, and only the "no
    // data" case is treated differently.
    void SQLGetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                           SQLINTEGER* stringLength) const override;
    // Attributes set here are kept by the connection, apart from the translation settings, which
    // are refused until it is open.
    void SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                           SQLINTEGER stringLength) const override;
};

// Connected, or browsing: a second connect is refused.
class ConnectionStateConnected : public ConnectionState
{
public:
    SQLRETURN SQLConnectW(Connection& connection, SQLWCHAR* serverName, SQLSMALLINT serverNameLength,
                          SQLWCHAR* userName, SQLSMALLINT userNameLength, SQLWCHAR* authentication,
                          SQLSMALLINT authenticationLength) const override;
    SQLRETURN SQLDriverConnectW(Connection& connection, SQLHWND window, SQLWCHAR* inConnectionString,
                                SQLSMALLINT inLength, SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                SQLSMALLINT* outLength, SQLUSMALLINT driverCompletion) const override;
    // Shared by C3 and C4, so it both abandons an unfinished browse and closes a finished
    // connection.
    SQLRETURN SQLDisconnect(Connection& connection) const override;
    // Refused in C3 and C4 alike: a catalog function needs a statement, and neither state has one.
    SQLRETURN ExecuteCatalogFunction(Connection& connection, Statement& statement, std::int32_t functionId,
                                     const std::vector<Support::Variant>& arguments) const override;
};

// Sits between the two groups. It inherits from the connected side, so a new SQLConnectW or
// SQLDriverConnectW is refused as already in use, but it overrides allocation, function lookup and
// native SQL with refusals like those of C2, because the connection is not yet complete.
class ConnectionState3 final : public ConnectionStateConnected
{
public:
    ConnectionStateId GetId() const noexcept override { return ConnectionStateId::kC3; }
    SQLRETURN SQLAllocHandle(Connection& connection, SQLSMALLINT handleType, SQLHANDLE inputHandle,
                             SQLHANDLE* outputHandle) const override;
    // Unlike the other connect calls this one is not inherited as a refusal, since browsing
    // proceeds through repeated calls.
    SQLRETURN SQLBrowseConnectW(Connection& connection, SQLWCHAR* inConnectionString, SQLSMALLINT inLength,
                                SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                SQLSMALLINT* outLength) const override;
    SQLRETURN SQLGetFunctions(Connection& connection, SQLUSMALLINT functionId, SQLUSMALLINT* supported) const override;
    SQLRETURN SQLNativeSqlW(Connection& connection, SQLWCHAR* inText, SQLINTEGER inLength, SQLWCHAR* outText,
                            SQLINTEGER bufferLength, SQLINTEGER* outLength) const override;
    void SQLGetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                           SQLINTEGER* stringLength) const override;
    void SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                           SQLINTEGER stringLength) const override;
};

// Open connection without statements. Allocation, SQLNativeSqlW and SQLGetFunctions come from the
// base class unchanged, so this is the first state in which they do real work.
class ConnectionState4 final : public ConnectionStateConnected
{
public:
    ConnectionStateId GetId() const noexcept override { return ConnectionStateId::kC4; }
    // Refused here but not in C3, which is why the refusal is not placed in the shared base class.
    SQLRETURN SQLBrowseConnectW(Connection& connection, SQLWCHAR* inConnectionString, SQLSMALLINT inLength,
                                SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                SQLSMALLINT* outLength) const override;
    void SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                           SQLINTEGER stringLength) const override;
};

// Connected with statements: executions begin transactions.
class ConnectionStateStatement : public ConnectionState
{
public:
    // All three ways of connecting are refused, as in C4. They are repeated here because this
    // class derives directly from ConnectionState.
    SQLRETURN SQLBrowseConnectW(Connection& connection, SQLWCHAR* inConnectionString, SQLSMALLINT inLength,
                                SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                SQLSMALLINT* outLength) const override;
    SQLRETURN SQLConnectW(Connection& connection, SQLWCHAR* serverName, SQLSMALLINT serverNameLength,
                          SQLWCHAR* userName, SQLSMALLINT userNameLength, SQLWCHAR* authentication,
                          SQLSMALLINT authenticationLength) const override;
    SQLRETURN SQLDriverConnectW(Connection& connection, SQLHWND window, SQLWCHAR* inConnectionString,
                                SQLSMALLINT inLength, SQLWCHAR* outConnectionString, SQLSMALLINT bufferLength,
                                SQLSMALLINT* outLength, SQLUSMALLINT driverCompletion) const override;
    SQLRETURN SQLExecute(Connection& connection, Statement& statement) const override;
    SQLRETURN SQLExecDirectW(Connection& connection, Statement& statement, SQLWCHAR* text,
                             SQLINTEGER length) const override;
    // Adds statements to what can be freed; descriptors still go through the base version.
    void SQLFreeHandle(Connection& connection, SQLSMALLINT handleType, SQLHANDLE handle) const override;
    SQLRETURN ExecuteCatalogFunction(Connection& connection, Statement& statement, std::int32_t functionId,
                                     const std::vector<Support::Variant>& arguments) const override;

protected:
    // Commit or roll back the open transaction; another completion type is HY012.
    static void EndAllTransactions(Connection& connection, SQLSMALLINT completionType);
};

// Statements exist but no transaction is in progress. Compared with C6 it may disconnect and may
// change the isolation level.
class ConnectionState5 final : public ConnectionStateStatement
{
public:
    ConnectionStateId GetId() const noexcept override { return ConnectionStateId::kC5; }
    SQLRETURN SQLDisconnect(Connection& connection) const override;
    // Ignores handleType, and does not begin a new transaction afterwards as C6 can.
    SQLRETURN SQLEndTran(Connection& connection, SQLSMALLINT handleType, SQLSMALLINT completionType) const override;
    void SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                           SQLINTEGER stringLength) const override;
};

// The most restrictive of the connected states: work is pending, so anything that would lose it or
// change its terms is refused until the transaction ends.
class ConnectionState6 final : public ConnectionStateStatement
{
public:
    ConnectionStateId GetId() const noexcept override { return ConnectionStateId::kC6; }
    SQLRETURN SQLDisconnect(Connection& connection) const override;
    // The only version that can leave a new transaction behind. Its result may be SQL_ERROR even
    // after a successful commit, if that new transaction cannot begin.
    SQLRETURN SQLEndTran(Connection& connection, SQLSMALLINT handleType, SQLSMALLINT completionType) const override;
    // Has a side effect beyond storing the value: turning autocommit on first commits the pending
    // transactions.
    void SQLSetConnectAttr(Connection& connection, SQLINTEGER attribute, SQLPOINTER value,
                           SQLINTEGER stringLength) const override;
};
} // namespace Orvane::ODBC
