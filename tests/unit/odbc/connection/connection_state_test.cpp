// The connection state machine: every connection operation in each of the five states, as one
// table of return codes and SQLSTATEs, and the bookkeeping that moves a connection between them.
#include "../OdbcTestDriver.h"
#include "odbc/connection/ConnectionState.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace OrvaneTest;
using namespace Orvane::ODBC;

// What one operation should give in one state. The SQLSTATE is the one on the connection, so an
// error recorded elsewhere has an empty state here.
struct Outcome
{
    SQLRETURN rc;
    const char* state; // the first record's SQLSTATE, "" for none
};

// The order must match the outcomes in Row, as the table test uses one index for both.
constexpr ConnectionStateId kStates[] = {ConnectionStateId::kC2, ConnectionStateId::kC3, ConnectionStateId::kC4,
                                         ConnectionStateId::kC5, ConnectionStateId::kC6};

// Runs operations against connections brought into a chosen state and compares return codes and
// SQLSTATEs. MakeConnection builds each state through ordinary ODBC calls and remembers the
// statement it allocated, and OwnOrForeignStatement picks that statement or borrows one from a
// shared second connection. The members are public because the table's lambdas reach them through
// a reference to this class.
class ConnectionStateTest : public OdbcFixture
{
public:
    ConnectionStateId CurrentState(Connection& connection)
    {
        return connection.GetStateTracker().GetCurrentState().GetId();
    }

    // A new connection on the fixture's environment, brought into the state.
    Connection& MakeConnection(ConnectionStateId state)
    {
        SQLHANDLE hdbc = nullptr;
        EXPECT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &hdbc), SQL_SUCCESS);
        m_made.push_back(hdbc);
        Connection& connection = *TheDriver().GetConnection(hdbc);
        std::u16string text = u"DRIVER={Test};HOST=h";
        if (state == ConnectionStateId::kC3)
        {
            // UID is asked for just long enough to leave the browse unfinished. Cleared again
            // below, it does not trouble later connects, while this browse still waits for its
            // answer.
            Script().required = {"UID"};
            SQLWCHAR out[256];
            EXPECT_EQ(connection.SQLBrowseConnectW(reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, out, 256, nullptr),
                      SQL_NEED_DATA);
            Script().required.clear();
        }
        else if (state != ConnectionStateId::kC2)
        {
            EXPECT_EQ(connection.SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr,
                                                   0, nullptr, SQL_DRIVER_NOPROMPT),
                      SQL_SUCCESS);
        }
        // C6 is built on top of C5: it needs a statement to open the transaction with.
        if (state == ConnectionStateId::kC5 || state == ConnectionStateId::kC6)
        {
            SQLHANDLE statement = nullptr;
            EXPECT_EQ(connection.SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &statement), SQL_SUCCESS);
            m_statements[&connection] = statement;
        }
        if (state == ConnectionStateId::kC6)
        {
            // In autocommit the execution below would leave no transaction open. The data source
            // must offer transactions, so OfferTransactions has to come before a C6 connection is
            // made.
            EXPECT_EQ(connection.SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                                   SQL_IS_UINTEGER),
                      SQL_SUCCESS);
            // The execution begins a transaction before the statement answers.
            Statement& statement = *TheDriver().GetStatement(m_statements[&connection]);
            connection.SQLExecDirectW(statement, nullptr, SQL_NTS);
        }
        // Guards the setup: a connection left in the wrong state would make the table's results
        // meaningless.
        EXPECT_EQ(CurrentState(connection), state);
        // Drops the records of the setup calls, so that the caller sees only those of its own
        // operation.
        connection.GetDiagManager().Clear();
        return connection;
    }

    // A statement of another connection, for the operations C2 to C4 refuse without looking at it.
    Statement& ForeignStatement()
    {
        // Made on first use and then shared by all the rows that need it.
        if (m_foreign == nullptr)
        {
            m_foreign = &MakeConnection(ConnectionStateId::kC5);
        }
        return *TheDriver().GetStatement(m_statements[m_foreign]);
    }

    Statement& OwnOrForeignStatement(Connection& connection)
    {
        // Connections made in C2, C3 and C4 have no entry. The operations take a reference to a
        // Statement, so a real one must come from somewhere even when the call is refused.
        const auto found = m_statements.find(&connection);
        return found != m_statements.end() ? *TheDriver().GetStatement(found->second) : ForeignStatement();
    }

    std::vector<SQLHANDLE> m_made;
    // Entries are not removed when a connection drops its statement, so a handle found here is
    // good only until the connection is disconnected or the statement freed.
    std::map<Connection*, SQLHANDLE> m_statements;
    Connection* m_foreign = nullptr;
};

using Operation = std::function<SQLRETURN(ConnectionStateTest&, Connection&)>;

// One operation with its expected outcome in each state. The operation gets the fixture as well,
// for the rows that need a statement.
struct Row
{
    const char* name;
    Operation operation;
    Outcome outcomes[5]; // C2 .. C6
};

TEST_F(ConnectionStateTest, EveryOperationInEveryState)
{
    // Comes before any connection is made, as the C6 ones turn autocommit off.
    OfferTransactions();
    // Kept as modifiable strings because the ODBC calls take pointers to non-const text.
    static std::u16string connectionString = u"DRIVER={Test};HOST=h";
    static std::u16string dsn = u"NoSuchDsn";
    static std::u16string sql = u"SELECT 1";
    auto text = [](std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); };
    const Outcome ok{SQL_SUCCESS, ""};
    const Outcome noConnection{SQL_ERROR, "08003"};
    const Outcome alreadyConnected{SQL_ERROR, "08002"};
    const Outcome sequence{SQL_ERROR, "HY010"};
    const Outcome internal{SQL_ERROR, "HY000"};
    // No record on the connection: the return code is all the application gets.
    const Outcome invalidHandle{SQL_INVALID_HANDLE, ""};
    // An error whose record lies with the statement, which leaves the connection's own diagnostics
    // empty.
    const Outcome onStatement{SQL_ERROR, ""};

    const std::vector<Row> rows = {
        {"SQLAllocHandle(STMT)",
         [](ConnectionStateTest&, Connection& c) {
             // The parent handle is null because the connection called is itself the parent.
             SQLHANDLE h = nullptr;
             return c.SQLAllocHandle(SQL_HANDLE_STMT, nullptr, &h);
         },
         {noConnection, noConnection, ok, ok, ok}},
        {"SQLAllocHandle(ENV)",
         [](ConnectionStateTest&, Connection& c) {
             // An environment is never allocated from a connection, so the state makes no
             // difference.
             SQLHANDLE h = nullptr;
             return c.SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &h);
         },
         {internal, internal, internal, internal, internal}},
        {"SQLBrowseConnect",
         [&](ConnectionStateTest&, Connection& c) {
             // In C2 nothing is required, so a single round completes the string and connects.
             // From C4 on the connection is already made.
             SQLWCHAR out[256];
             return c.SQLBrowseConnectW(text(connectionString), SQL_NTS, out, 256, nullptr);
         },
         // In C3 the input does not answer the request (it asked for UID): the request stands.
         {ok, {SQL_NEED_DATA, ""}, alreadyConnected, alreadyConnected, alreadyConnected}},
        {"SQLConnect",
         [&](ConnectionStateTest&, Connection& c) {
             // The DSN is not stored anywhere, yet C2 succeeds, because the script requires no
             // setting.
             return c.SQLConnectW(text(dsn), SQL_NTS, nullptr, 0, nullptr, 0);
         },
         {ok, alreadyConnected, alreadyConnected, alreadyConnected, alreadyConnected}},
        {"SQLDriverConnect",
         [&](ConnectionStateTest&, Connection& c) {
             // C3 is refused like a connected state: a browse under way has to be finished or
             // disconnected first.
             return c.SQLDriverConnectW(nullptr, text(connectionString), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT);
         },
         {ok, alreadyConnected, alreadyConnected, alreadyConnected, alreadyConnected}},
        {"SQLDisconnect", [](ConnectionStateTest&, Connection& c) { return c.SQLDisconnect(); },
         {noConnection, ok, ok, ok, {SQL_ERROR, "25000"}}},
        {"SQLEndTran", [](ConnectionStateTest&, Connection& c) { return c.SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT); },
         {ok, ok, ok, ok, ok}},
        {"SQLExecute",
         [](ConnectionStateTest& t, Connection& c) { return c.SQLExecute(t.OwnOrForeignStatement(c)); },
         // The statement answers, on its own diagnostics: it has nothing prepared.
         {invalidHandle, invalidHandle, invalidHandle, onStatement, onStatement}},
        {"SQLExecDirect",
         [&](ConnectionStateTest& t, Connection& c) {
             return c.SQLExecDirectW(t.OwnOrForeignStatement(c), text(sql), SQL_NTS);
         },
         {invalidHandle, invalidHandle, invalidHandle, onStatement, onStatement}},
        {"SQLFreeHandle(STMT)",
         [](ConnectionStateTest& t, Connection& c) {
             // Without a statement of its own the connection gets a made-up handle, 99, which it
             // refuses with HY000.
             const auto found = t.m_statements.find(&c);
             return c.SQLFreeHandle(SQL_HANDLE_STMT, found != t.m_statements.end() ? found->second : ToSqlHandle(99));
         },
         {internal, internal, internal, ok, ok}},
        {"SQLGetFunctions",
         [](ConnectionStateTest&, Connection& c) {
             SQLUSMALLINT supported = 0;
             return c.SQLGetFunctions(SQL_API_SQLFETCH, &supported);
         },
         {sequence, sequence, ok, ok, ok}},
        {"SQLGetInfo",
         [](ConnectionStateTest&, Connection& c) {
             // 16 bytes, enough for the five characters and the terminator, so no truncation
             // record gets in the way.
             SQLWCHAR version[8];
             return c.SQLGetInfoW(SQL_DRIVER_ODBC_VER, version, sizeof version, nullptr);
         },
         {ok, ok, ok, ok, ok}},
        {"SQLNativeSql",
         [&](ConnectionStateTest&, Connection& c) {
             SQLWCHAR out[32];
             return c.SQLNativeSqlW(text(sql), SQL_NTS, out, 32, nullptr);
         },
         {noConnection, noConnection, ok, ok, ok}},
        {"SQLGetConnectAttr",
         [](ConnectionStateTest&, Connection& c) {
             // Refused in C3 only: during a browse the attributes can be neither read nor set.
             SQLUINTEGER value = 0;
             return c.SQLGetConnectAttr(SQL_ATTR_LOGIN_TIMEOUT, &value, 0, nullptr);
         },
         {ok, sequence, ok, ok, ok}},
        {"SQLSetConnectAttr(LOGIN_TIMEOUT)",
         [](ConnectionStateTest&, Connection& c) {
             return c.SQLSetConnectAttr(SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), SQL_IS_UINTEGER);
         },
         {ok, sequence, ok, ok, ok}},
        {"SQLSetConnectAttr(PACKET_SIZE)",
         [](ConnectionStateTest&, Connection& c) {
             // The packet size has to be settled before connecting; afterwards the attribute
             // cannot be set now, HY011.
             return c.SQLSetConnectAttr(SQL_ATTR_PACKET_SIZE, reinterpret_cast<SQLPOINTER>(8192), SQL_IS_UINTEGER);
         },
         {ok, sequence, {SQL_ERROR, "HY011"}, {SQL_ERROR, "HY011"}, {SQL_ERROR, "HY011"}}},
        {"SQLSetConnectAttr(TXN_ISOLATION)",
         [](ConnectionStateTest&, Connection& c) {
             // Unlike the packet size, the isolation level may change while connected, as long as
             // no transaction is open. That is why C6 alone answers HY011.
             return c.SQLSetConnectAttr(SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(SQL_TXN_SERIALIZABLE),
                                        SQL_IS_UINTEGER);
         },
         {ok, sequence, ok, ok, {SQL_ERROR, "HY011"}}},
        {"SQLSetConnectAttr(TRANSLATE_LIB)",
         [&](ConnectionStateTest&, Connection& c) {
             // Needs a connection, hence 08003 in C2. Once connected, the attribute itself is
             // refused with HY092.
             return c.SQLSetConnectAttr(SQL_ATTR_TRANSLATE_LIB, text(dsn), SQL_NTS);
         },
         {noConnection, sequence, {SQL_ERROR, "HY092"}, {SQL_ERROR, "HY092"}, {SQL_ERROR, "HY092"}}},
        {"ExecuteCatalogFunction",
         [](ConnectionStateTest& t, Connection& c) {
             // The function number and the empty argument list do not matter below C5, where the
             // state refuses first. From C5 on the statement reports the error.
             return c.ExecuteCatalogFunction(t.OwnOrForeignStatement(c), 0, {});
         },
         {sequence, sequence, sequence, onStatement, onStatement}},
    };
    for (const Row& row : rows)
    {
        for (std::size_t i = 0; i < std::size(kStates); ++i)
        {
            SCOPED_TRACE(testing::Message() << row.name << " in C" << static_cast<int>(kStates[i]));
            // A new connection for each cell, because many operations change the state: after
            // SQLDisconnect in C4, say, the next row would start from C2.
            Connection& connection = MakeConnection(kStates[i]);
            const SQLRETURN rc = row.operation(*this, connection);
            EXPECT_EQ(rc, row.outcomes[i].rc);
            const std::vector<std::string> states = States(connection.GetDiagManager());
            // Just the first record is compared, and no record at all reads as an empty state.
            EXPECT_EQ(states.empty() ? std::string() : states.front(), row.outcomes[i].state);
        }
    }
}

TEST_F(ConnectionStateTest, TheBookkeepingMovesTheConnectionBetweenStates)
{
    // The fixture's own connection, taken step by step through the states by counting statements
    // and open cursors.
    Connection& connection = Dbc();
    EXPECT_EQ(CurrentState(connection), ConnectionStateId::kC2);
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    EXPECT_EQ(CurrentState(connection), ConnectionStateId::kC4);
    const SQLHSTMT statement = AllocStatement();
    EXPECT_EQ(CurrentState(connection), ConnectionStateId::kC5);
    // In autocommit mode an open cursor counts as a transaction in progress.
    Stmt(statement).SetCursorOpen(true);
    EXPECT_EQ(CurrentState(connection), ConnectionStateId::kC6);
    // Closing the cursor returns to C5, not C4, since the statement is still allocated.
    Stmt(statement).SetCursorOpen(false);
    EXPECT_EQ(CurrentState(connection), ConnectionStateId::kC5);
    // Freeing a statement with an open cursor takes both counts down.
    Stmt(statement).SetCursorOpen(true);
    ASSERT_EQ(connection.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
    EXPECT_EQ(connection.GetStateTracker().GetOpenCursorCount(), 0);
    // The freed statement was the only one. If its cursor had stayed counted, the connection would
    // still look busy with a transaction.
    EXPECT_EQ(CurrentState(connection), ConnectionStateId::kC4);
    ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
    EXPECT_EQ(CurrentState(connection), ConnectionStateId::kC2);
}

TEST_F(ConnectionStateTest, ABrowseThatNeedsDataAndThenFailsStaysInC3UntilDisconnect)
{
    Script().required = {"UID"};
    std::u16string first = u"DRIVER={Test}";
    SQLWCHAR out[256];
    SQLSMALLINT length = 0;
    ASSERT_EQ(Dbc().SQLBrowseConnectW(reinterpret_cast<SQLWCHAR*>(first.data()), SQL_NTS, out, 256, &length),
              SQL_NEED_DATA);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(out)), u"UID:UID=?;");
    // Set after the first round, so the failure meets the connect that the complete answer starts.
    Script().connectFailure = Orvane::Support::ErrorException(Orvane::Support::DIAG_COMM_LINK_FAILURE,
                                                              Orvane::Support::orvane_wstring("link down"));
    std::u16string answer = u"UID=ann";
    // A lost link is a plain error, unlike a refused login (28000), which asks for the credentials
    // again.
    EXPECT_EQ(Dbc().SQLBrowseConnectW(reinterpret_cast<SQLWCHAR*>(answer.data()), SQL_NTS, out, 256, &length),
              SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"08S01"});
    // The failed connect neither connects nor ends the browse, so a new connect call would be
    // refused until the disconnect below.
    EXPECT_EQ(CurrentState(Dbc()), ConnectionStateId::kC3);
    ASSERT_EQ(Dbc().SQLDisconnect(), SQL_SUCCESS);
    EXPECT_EQ(CurrentState(Dbc()), ConnectionStateId::kC2);
}
} // namespace
