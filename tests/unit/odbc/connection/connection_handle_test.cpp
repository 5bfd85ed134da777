// The connection handle's own work around its states: cursor names across statements, the
// cancel that waits for the next call, disconnecting with transactions and cursors, descriptors
// allocated and freed, and destruction.
#include "../OdbcTestDriver.h"
#include "odbc/descriptor/Descriptor.h"

#include <gtest/gtest.h>

namespace
{
using namespace OrvaneTest;
using namespace Orvane::ODBC;
using Orvane::Support::orvane_wstring;

// Exercises a connection by calling it directly, then reads the outcome from its diagnostics, from
// the script's counters and from the driver's handle lookup. SetCursorName turns the exception of
// the cursor name call into a return code and leaves the SQLSTATE in m_lastState. Tests that need
// a second connection allocate it on the fixture's environment and connect it by hand.
class ConnectionHandleTest : public OdbcFixture
{
protected:
    void SetMaxCursorNameLength(std::uint16_t length)
    {
        Dbc().GetDSIConnection().SetProperty(Orvane::DSI::kConnMaxCursorNameLen,
                                             Orvane::Support::MakeNewUInt16AttributeData(length));
    }
    SQLRETURN SetCursorName(SQLHSTMT statement, const char* name)
    {
        Dbc().GetDiagManager().Clear();
        try
        {
            Dbc().SetCursorNameForStatement(orvane_wstring(name), Stmt(statement));
            return SQL_SUCCESS;
        }
        catch (Orvane::Support::ErrorException& e)
        {
            // Written on failure alone, so after a success it still holds the state of an earlier
            // refusal. Read it only right after an SQL_ERROR.
            m_lastState = std::string(Orvane::Support::GetSqlState(e.GetDiagState()));
            return SQL_ERROR;
        }
    }
    std::string m_lastState;
};

TEST_F(ConnectionHandleTest, CursorNamesAreUniqueWithinTheConnection)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    const SQLHSTMT first = AllocStatement();
    const SQLHSTMT second = AllocStatement();
    // Before any name is set, a statement answers with a generated one: SQL_CUR followed by its
    // handle value, so handle 7 would give SQL_CUR7.
    EXPECT_EQ(Stmt(first).GetCursorName(), orvane_wstring("SQL_CUR" + std::to_string(ToHandleValue(first))));
    ASSERT_EQ(SetCursorName(first, "orders"), SQL_SUCCESS);
    EXPECT_EQ(SetCursorName(first, "orders"), SQL_SUCCESS); // the same statement again
    EXPECT_EQ(SetCursorName(second, "orders"), SQL_ERROR);
    EXPECT_EQ(m_lastState, "3C000");
    EXPECT_EQ(SetCursorName(second, "ORDERS"), SQL_SUCCESS); // case matters
    // Generated names are names too, and reserved to the driver.
    const std::string generated = "SQL_CUR" + std::to_string(ToHandleValue(AllocStatement()));
    // The name is both reserved and held by a living statement. 3C000 shows that the duplicate is
    // reported ahead of the reserved prefix, which alone gives 34000 below.
    EXPECT_EQ(SetCursorName(first, generated.c_str()), SQL_ERROR);
    EXPECT_EQ(m_lastState, "3C000");
    EXPECT_EQ(SetCursorName(first, "SQLCUR9"), SQL_ERROR);
    EXPECT_EQ(m_lastState, "34000");
    // Refused names leave the last accepted one in place.
    EXPECT_EQ(Stmt(first).GetCursorName(), orvane_wstring("orders"));
    // Near misses of the reserved prefixes: lower case, the prefix not at the start, and the
    // prefix one letter short.
    for (const char* accepted : {"sql_cur1", "MySQL_CUR", "SQL_CU"})
    {
        EXPECT_EQ(SetCursorName(first, accepted), SQL_SUCCESS) << accepted;
    }

    // The limit is inclusive: with 5, six characters are refused and five accepted.
    SetMaxCursorNameLength(5);
    EXPECT_EQ(SetCursorName(first, "abcdef"), SQL_ERROR);
    EXPECT_EQ(m_lastState, "34000");
    EXPECT_EQ(SetCursorName(first, "abcde"), SQL_SUCCESS);
    // Zero means no limit, not that every name is too long.
    SetMaxCursorNameLength(0);
    EXPECT_EQ(SetCursorName(first, std::string(300, 'c').c_str()), SQL_SUCCESS);
}

TEST_F(ConnectionHandleTest, ACancelWithNothingRunningWaitsForTheNextCall)
{
    // No Connect() comes first: the cancel is accepted on a connection that was never connected.
    ASSERT_EQ(Dbc().SQLCancelHandle(), SQL_SUCCESS);
    EXPECT_TRUE(Dbc().IsCancelPending());
    EXPECT_EQ(Script().clearCancels, 0);
    SQLUINTEGER timeout = 0;
    // Reading the login timeout is allowed while unconnected, so it can stand for the next call.
    // It uses up the pending cancel, has the driver clear it once, and still succeeds itself.
    ASSERT_EQ(Dbc().SQLGetConnectAttr(SQL_ATTR_LOGIN_TIMEOUT, &timeout, 0, nullptr), SQL_SUCCESS);
    EXPECT_FALSE(Dbc().IsCancelPending());
    EXPECT_EQ(Script().clearCancels, 1);
}

TEST_F(ConnectionHandleTest, DisconnectRefusesAnOpenTransactionAndClosesCursorsInAutocommit)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    const SQLHSTMT statement = AllocStatement();
    // In autocommit the open cursor counts as a transaction in progress, yet it does not hold up
    // the disconnect, which also destroys the statement.
    Stmt(statement).SetCursorOpen(true);
    ASSERT_EQ(Dbc().SQLDisconnect(), SQL_SUCCESS);
    EXPECT_EQ(Script().disconnects, 1);
    EXPECT_EQ(TheDriver().GetStatement(statement), nullptr);

    // Manual commit needs a data source with transactions, so they are offered before the second
    // connection is made.
    OfferTransactions();
    SQLHANDLE hdbc = nullptr;
    ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &hdbc), SQL_SUCCESS);
    Connection& manual = *TheDriver().GetConnection(hdbc);
    std::u16string text = u"DRIVER={Test}";
    ASSERT_EQ(manual.SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                       nullptr, SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    ASSERT_EQ(manual.SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_SUCCESS);
    SQLHANDLE stmt = nullptr;
    ASSERT_EQ(manual.SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt), SQL_SUCCESS);
    // The return code is left unchecked because there is no statement text. What matters is that
    // executing in manual commit opens the transaction, which the next line asserts.
    manual.SQLExecDirectW(*TheDriver().GetStatement(stmt), nullptr, SQL_NTS);
    ASSERT_TRUE(manual.GetTransactionManager().IsTransactionOpen());
    EXPECT_EQ(manual.SQLDisconnect(), SQL_ERROR);
    EXPECT_EQ(States(manual.GetDiagManager()), std::vector<std::string>{"25000"});
    // The refused disconnect changes nothing, so the application can still end the transaction and
    // try again.
    EXPECT_TRUE(manual.GetStateTracker().IsConnected());
    ASSERT_EQ(manual.SQLEndTran(SQL_HANDLE_DBC, SQL_ROLLBACK), SQL_SUCCESS);
    EXPECT_EQ(manual.SQLDisconnect(), SQL_SUCCESS);
}

TEST_F(ConnectionHandleTest, DescriptorsTheApplicationAllocatesAndTheOnesItMayNotFree)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    SQLHANDLE descriptor = nullptr;
    ASSERT_EQ(Dbc().SQLAllocHandle(SQL_HANDLE_DESC, m_hdbc, &descriptor), SQL_SUCCESS);
    EXPECT_TRUE(TheDriver().GetAppDescriptor(descriptor)->IsUserAllocated());
    const SQLHSTMT statement = AllocStatement();
    // An implicit descriptor belongs to its statement. Freeing it through the connection gives
    // HY017, and it goes away only with the statement.
    const HandleValue apd = Stmt(statement).GetImplicitDescriptor(DescriptorKind::kApplicationParameter).GetHandle();
    EXPECT_EQ(Dbc().SQLFreeHandle(SQL_HANDLE_DESC, ToSqlHandle(apd)), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY017"});
    EXPECT_EQ(Dbc().SQLFreeHandle(SQL_HANDLE_DESC, descriptor), SQL_SUCCESS);
    EXPECT_EQ(TheDriver().GetAppDescriptor(descriptor), nullptr);
    // The freed handle is now just an unknown value: the lookup fails with the general HY000, not
    // with the HY017 of an implicit descriptor.
    EXPECT_EQ(Dbc().SQLFreeHandle(SQL_HANDLE_DESC, descriptor), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY000"});
}

TEST_F(ConnectionHandleTest, AStatementOfAnotherConnectionIsNotThisOnesToDelete)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    SQLHANDLE hdbc = nullptr;
    ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &hdbc), SQL_SUCCESS);
    Connection& other = *TheDriver().GetConnection(hdbc);
    std::u16string text = u"DRIVER={Test}";
    ASSERT_EQ(other.SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0, nullptr,
                                      SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    SQLHANDLE foreign = nullptr;
    ASSERT_EQ(other.SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &foreign), SQL_SUCCESS);
    // Gives the fixture's connection a statement of its own. Without one it would be in C4, where
    // freeing any statement is refused by the state, and the ownership check would not be reached.
    AllocStatement();
    EXPECT_EQ(Dbc().SQLFreeHandle(SQL_HANDLE_STMT, foreign), SQL_ERROR);
    EXPECT_EQ(Message(Dbc().GetDiagManager(), 1), "[Test] InvalidStmt");
    // The refusal must not destroy the other connection's statement on the way.
    EXPECT_NE(TheDriver().GetStatement(foreign), nullptr);
}

TEST_F(ConnectionHandleTest, DestroyingAConnectedConnectionDisconnectsAndOnlyLogsAFailure)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    AllocStatement();
    // The driver's disconnect will throw. Freeing the handle must still return SQL_SUCCESS and
    // remove the connection, since a destructor has no caller to report to.
    Script().disconnectFailure = Orvane::Support::ErrorException(Orvane::Support::DIAG_COMM_LINK_FAILURE,
                                                                 orvane_wstring("gone"));
    ASSERT_EQ(Env().SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc), SQL_SUCCESS);
    // Counts the attempt, although it failed.
    EXPECT_EQ(Script().disconnects, 1);
    EXPECT_EQ(TheDriver().GetConnection(m_hdbc), nullptr);
}
} // namespace
