// Transactions: begun before an execution in manual-commit mode, ended by SQLEndTran on the
// connection or the environment, reported by the data source itself, and how each end reaches
// the statements.
#include "../OdbcTestDriver.h"

#include <gtest/gtest.h>

namespace
{
using namespace OrvaneTest;
using namespace Orvane::ODBC;
using Orvane::Support::ErrorException;
using Orvane::Support::orvane_wstring;

// Drives a connection whose data source is scripted, and checks when a transaction begins, how it
// ends and what the statements learn of the end. A test first sets what the source offers, then
// connects, then allocates statements and executes. Script() counts the calls that reach the
// source and can hold a failure for begin or commit; Open() gives the connection's own view, so a
// test can hold one against the other. Execute() passes no SQL text and drops the return code,
// because the interest lies in the begin that comes before the statement's own answer.
class TransactionsTest : public OdbcFixture
{
protected:
    // An ASSERT that fails in here leaves this helper, not the calling test, which then runs on
    // with the failure recorded.
    void ConnectManual()
    {
        ASSERT_EQ(Connect(), SQL_SUCCESS);
        // ODBC passes an integer attribute by value inside the pointer argument, hence the cast;
        // nothing is dereferenced.
        ASSERT_EQ(Dbc().SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
                  SQL_SUCCESS);
    }
    // The statement answers on its own (nothing to execute yet); the transaction is begun first.
    void Execute(SQLHSTMT statement) { Dbc().SQLExecDirectW(Stmt(statement), nullptr, SQL_NTS); }
    bool Open() { return Dbc().GetTransactionManager().IsTransactionOpen(); }
};

TEST_F(TransactionsTest, AutocommitBeginsNothing)
{
    OfferTransactions();
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    const SQLHSTMT statement = AllocStatement();
    Execute(statement);
    EXPECT_EQ(Script().begins, 0);
    EXPECT_FALSE(Open());
    // With no transaction open the call succeeds without reaching the source, which is why the
    // commit count stays at 0.
    EXPECT_EQ(Dbc().SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT), SQL_SUCCESS);
    EXPECT_EQ(Script().commits, 0);
}

TEST_F(TransactionsTest, ManualCommitAgainstASourceWithoutTransactionsFailsTheExecution)
{
    OfferTransactions();
    ConnectManual();
    // Set after connecting, so it replaces the capability offered above. Manual commit has been
    // accepted by then, and the lack of transactions shows at the first execution.
    Dbc().GetDSIConnection().SetProperty(Orvane::DSI::kConnTxnCapable,
                                         Orvane::Support::MakeNewUInt16AttributeData(SQL_TC_NONE));
    const SQLHSTMT statement = AllocStatement();
    EXPECT_EQ(Dbc().SQLExecDirectW(Stmt(statement), nullptr, SQL_NTS), SQL_ERROR);
    // HYC00 is the SQLSTATE for an optional feature that is not implemented.
    EXPECT_EQ(States(Stmt(statement).GetDiagManager()), std::vector<std::string>{"HYC00"});
    EXPECT_FALSE(Open());
}

TEST_F(TransactionsTest, AFailedBeginLeavesNoTransactionAndTheNextExecutionBeginsAgain)
{
    OfferTransactions();
    ConnectManual();
    const SQLHSTMT statement = AllocStatement();
    // The failure stays in the script until it is reset below, so any begin up to there would
    // fail.
    Script().beginFailure = ErrorException(Orvane::Support::DIAG_COMM_LINK_FAILURE, orvane_wstring("begin failed"));
    EXPECT_EQ(Dbc().SQLExecDirectW(Stmt(statement), nullptr, SQL_NTS), SQL_ERROR);
    EXPECT_EQ(States(Stmt(statement).GetDiagManager()), std::vector<std::string>{"08S01"});
    EXPECT_FALSE(Open());
    // The environment counts open transactions over its connections; a failed begin must not leave
    // one counted.
    EXPECT_EQ(Env().GetOpenTransactionCount(), 0);
    Script().beginFailure.reset();
    Execute(statement);
    EXPECT_TRUE(Open());
    // The failed attempt counts as well: one refused begin and one that succeeded make 2.
    EXPECT_EQ(Script().begins, 2);
}

TEST_F(TransactionsTest, EveryStatementHearsTheEndBeforeEndTranReturns)
{
    OfferTransactions();
    ConnectManual();
    const SQLHSTMT first = AllocStatement();
    const SQLHSTMT second = AllocStatement();
    // Marked open by hand. This statement executes nothing, yet the end of the connection's
    // transaction must reach it and close its cursor.
    Stmt(second).SetCursorOpen(true);
    // Pairs the completion type with the kind a statement is expected to record: 0 for a commit, 1
    // for a rollback.
    const std::pair<SQLSMALLINT, int> ends[] = {{SQL_COMMIT, 0}, {SQL_ROLLBACK, 1}};
    for (const auto& [completion, kind] : ends)
    {
        Execute(first);
        ASSERT_TRUE(Open());
        ASSERT_EQ(Dbc().SQLEndTran(SQL_HANDLE_DBC, completion), SQL_SUCCESS);
        EXPECT_FALSE(Open());
        for (const SQLHSTMT statement : {first, second})
        {
            const auto end = Stmt(statement).GetLastTransactionEnd();
            ASSERT_TRUE(end.has_value());
            EXPECT_EQ(end->first, kind);
            // The flag is false for an end asked for through SQLEndTran; an end the source reports
            // with NotifyCommit(true) is recorded with true.
            EXPECT_FALSE(end->second);
        }
        // The data source closes cursors at the end of a transaction.
        EXPECT_FALSE(Stmt(second).IsCursorOpen());
    }
    EXPECT_EQ(Script().commits, 1);
    EXPECT_EQ(Script().rollbacks, 1);
    EXPECT_EQ(Dbc().SQLEndTran(SQL_HANDLE_DBC, 7), SQL_SUCCESS); // nothing open: nothing checked
}

TEST_F(TransactionsTest, AFailedCommitIsReportedAndLeavesTheTransactionOpen)
{
    OfferTransactions();
    ConnectManual();
    Execute(AllocStatement());
    Script().commitFailure = ErrorException(Orvane::Support::DIAG_SERIALIZATION_FAILURE, orvane_wstring("conflict"));
    EXPECT_EQ(Dbc().SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"40001"});
    EXPECT_TRUE(Open());
    // The scripted failure is still in place and the transaction still open, so the same commit
    // fails by way of the environment too.
    EXPECT_EQ(Env().SQLEndTran(SQL_COMMIT), SQL_ERROR);
    // 2 is neither SQL_COMMIT (0) nor SQL_ROLLBACK (1). An open transaction makes the connection
    // check the value and answer HY012; with none open, such a value passes.
    EXPECT_EQ(Dbc().SQLEndTran(SQL_HANDLE_DBC, 2), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY012"});
}

TEST_F(TransactionsTest, AnEnvironmentCommitOpensTheNextTransactionWhereCursorsArePreserved)
{
    OfferTransactions(SQL_TC_ALL, SQL_CB_PRESERVE);
    ConnectManual();
    const SQLHSTMT statement = AllocStatement();
    Stmt(statement).SetCursorOpen(true);
    Execute(statement);
    ASSERT_EQ(Env().SQLEndTran(SQL_COMMIT), SQL_SUCCESS);
    EXPECT_EQ(Script().commits, 1);
    EXPECT_TRUE(Open()); // begun again at once
    EXPECT_TRUE(Stmt(statement).IsCursorOpen());
    // The committed transaction has left the count and the new one has entered it, so the total is
    // 1 and not 2.
    EXPECT_EQ(Env().GetOpenTransactionCount(), 1);
}

TEST_F(TransactionsTest, AnEndTheDataSourceReportsReachesTheStatementsAfterTheExecution)
{
    OfferTransactions();
    ConnectManual();
    const SQLHSTMT statement = AllocStatement();
    Execute(statement);
    ASSERT_TRUE(Open());
    // The driver commits by itself (a DDL statement, say) and says so.
    DsiDbc().GetTransactionStateListener()->NotifyCommit(true);
    // The connection's state changes at the notification itself, while the statements hear of it
    // at the next execution.
    EXPECT_FALSE(Open());
    // The next execution tells the statements of that end first, then begins the next transaction.
    Execute(statement);
    EXPECT_EQ(Stmt(statement).GetLastTransactionEnd(), std::make_pair(SQLSMALLINT{SQL_COMMIT}, true));
    EXPECT_TRUE(Open());
}

TEST_F(TransactionsTest, OneEnvironmentRefusesASecondTransactionUnlessTheSourceAllowsThem)
{
    // Gives a connection transactions, but one at a time for the environment ("N" for multiple
    // active transactions). As a hook it also reaches the second connection allocated further
    // down.
    Script().onConnectionCreated = [](Orvane::DSI::DSIConnection& connection) {
        connection.SetProperty(Orvane::DSI::kConnTxnCapable, Orvane::Support::MakeNewUInt16AttributeData(SQL_TC_ALL));
        connection.SetProperty(Orvane::DSI::kConnMultipleActiveTxn, Orvane::Support::MakeNewWStringAttributeData(orvane_wstring("N")));
    };
    // The fixture's connection exists already, so the hook is run on it by hand.
    Script().onConnectionCreated(DsiDbc());
    ConnectManual();
    Execute(AllocStatement());
    SQLHANDLE hdbc = nullptr;
    ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &hdbc), SQL_SUCCESS);
    Connection& second = *TheDriver().GetConnection(hdbc);
    std::u16string text = u"DRIVER={Test}";
    ASSERT_EQ(second.SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0, nullptr,
                                       SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    ASSERT_EQ(second.SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_SUCCESS);
    SQLHANDLE statement = nullptr;
    ASSERT_EQ(second.SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &statement), SQL_SUCCESS);
    // The first connection still holds its transaction, so the begin before this execution is
    // refused and the second connection stays without one.
    EXPECT_EQ(second.SQLExecDirectW(*TheDriver().GetStatement(statement), nullptr, SQL_NTS), SQL_ERROR);
    EXPECT_EQ(Message(TheDriver().GetStatement(statement)->GetDiagManager(), 1), "[Test] MultipleTransNotSupported");
    EXPECT_FALSE(second.GetTransactionManager().IsTransactionOpen());
    // Rolling the first back lets the second begin.
    ASSERT_EQ(Env().SQLEndTran(SQL_ROLLBACK), SQL_SUCCESS);
    // The return code is ignored: the statement has nothing to execute, and the begin before it is
    // what counts.
    second.SQLExecDirectW(*TheDriver().GetStatement(statement), nullptr, SQL_NTS);
    EXPECT_TRUE(second.GetTransactionManager().IsTransactionOpen());
}
} // namespace
