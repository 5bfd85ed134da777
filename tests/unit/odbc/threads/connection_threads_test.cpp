// The ODBC layer under several threads at once: environments made and freed in parallel (the
// driver object comes and goes between them), handle lookups racing the last environment's
// release, statements allocated and freed while attributes set on the connection reach every
// statement, commits racing statement calls, and transaction ends and SQLCancel racing
// executions, fetches, SQLPrepareW and SQLMoreResults, a refused copy into an IRD while the
// source statement is busy, explicit descriptors freed while their statement reads its own or
// while a statement freed before them goes on another thread.
// A watchdog ends the process when the threads stop making progress, which is how a deadlock
// shows.
#include "../OdbcTestDriver.h"
#include "../statement/ExecutionDouble.h"
#include "odbc/descriptor/AppDescriptor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace
{
using namespace OrvaneTest;
using namespace Orvane::ODBC;

// Aborts the process (a failed test run) unless Done is called within the time limit.
class DeadlockWatchdog
{
public:
    explicit DeadlockWatchdog(const char* what, std::chrono::seconds limit = std::chrono::seconds(120))
        : m_thread([this, what, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; }))
              {
                  std::fprintf(stderr, "deadlock: %s did not finish\n", what);
                  std::abort();
              }
          })
    {
    }
    ~DeadlockWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

SQLPOINTER Value(std::uintptr_t value)
{
    return reinterpret_cast<SQLPOINTER>(value);
}

TEST(OdbcThreads, EnvironmentsComeAndGoOnSeveralThreads)
{
    OdbcTestProcess::Get();
    OdbcTestScript::Get().Reset();
    DeadlockWatchdog watchdog("environment threads");
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int round = 0; round < 40; ++round)
            {
                SQLHENV henv = nullptr;
                if (Driver::AllocEnvironment(&henv) != SQL_SUCCESS)
                {
                    ++failures;
                    continue;
                }
                // The environment keeps the driver alive while it is used.
                Environment& env = *Driver::Current().GetEnvironment(henv);
                SQLHANDLE hdbc = nullptr;
                if (env.SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, Value(SQL_OV_ODBC3), 0) != SQL_SUCCESS ||
                    env.SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc) != SQL_SUCCESS)
                {
                    ++failures;
                }
                if (Driver::ReleaseEnvironment(henv) != SQL_SUCCESS)
                {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Driver::GetExistingDriver(), nullptr);
}

TEST(OdbcThreads, LookupsOfUnknownHandlesRaceTheLastEnvironmentsRelease)
{
    OdbcTestProcess::Get();
    OdbcTestScript::Get().Reset();
    DeadlockWatchdog watchdog("lookup threads");
    // A value no handle gets: each call looks it up in whatever Driver exists at that moment.
    SQLHANDLE unknown = ToSqlHandle(0x7FFF0000u);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t)
    {
        callers.emplace_back([&] {
            while (!stop)
            {
                SQLINTEGER number = 0;
                SQLSMALLINT length = 0;
                if (SQLFreeStmt(unknown, SQL_CLOSE) != SQL_INVALID_HANDLE ||
                    SQLGetInfo(unknown, SQL_DBMS_NAME, nullptr, 0, &length) != SQL_INVALID_HANDLE ||
                    SQLGetDiagRec(SQL_HANDLE_DESC, unknown, 1, nullptr, &number, nullptr, 0, &length) !=
                        SQL_INVALID_HANDLE ||
                    SQLGetEnvAttr(unknown, SQL_ATTR_ODBC_VERSION, &number, 0, nullptr) != SQL_INVALID_HANDLE)
                {
                    ++failures;
                }
            }
        });
    }
    // The only environment comes and goes: the Driver is made and destroyed each round.
    for (int round = 0; round < 300; ++round)
    {
        SQLHENV henv = nullptr;
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv) != SQL_SUCCESS ||
            SQLFreeHandle(SQL_HANDLE_ENV, henv) != SQL_SUCCESS)
        {
            ++failures;
        }
    }
    stop = true;
    for (std::thread& thread : callers)
    {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Driver::GetExistingDriver(), nullptr);
}

class OdbcThreadsFixture : public OdbcFixture
{
protected:
    // Connects with autocommit off and allocates the three statements the transaction races run on.
    void ConnectWithStatementsInATransaction(std::vector<SQLHANDLE>& statements)
    {
        ASSERT_EQ(Connect(), SQL_SUCCESS);
        ASSERT_EQ(Dbc().SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, Value(SQL_AUTOCOMMIT_OFF), 0), SQL_SUCCESS);
        for (int i = 0; i < 3; ++i)
        {
            statements.push_back(AllocStatement());
        }
    }
};

TEST_F(OdbcThreadsFixture, StatementsComeAndGoWhileTheConnectionsAttributesAreSet)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    DeadlockWatchdog watchdog("attribute threads");
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::thread setter([&] {
        for (int i = 0; i < 400; ++i)
        {
            if (Dbc().SQLSetConnectAttr(SQL_ATTR_QUERY_TIMEOUT, Value(i), SQL_IS_UINTEGER) != SQL_SUCCESS ||
                Dbc().SQLSetConnectAttr(SQL_ATTR_ASYNC_ENABLE, Value(i % 2), SQL_IS_UINTEGER) != SQL_SUCCESS)
            {
                ++failures;
            }
        }
        stop = true;
    });
    std::vector<std::thread> allocators;
    for (int t = 0; t < 3; ++t)
    {
        allocators.emplace_back([&] {
            while (!stop)
            {
                SQLHANDLE statement = nullptr;
                if (Dbc().SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &statement) != SQL_SUCCESS ||
                    Dbc().SQLFreeHandle(SQL_HANDLE_STMT, statement) != SQL_SUCCESS)
                {
                    ++failures;
                }
            }
        });
    }
    setter.join();
    for (std::thread& thread : allocators)
    {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Dbc().GetStateTracker().GetStatementCount(), 0);
}

// SQLCopyDesc into an IRD is refused (HY016). While another call holds the source statement's
// lock, the refusal must not wait for it holding the target statement's lock: a copy the other
// way at that moment would wait for that one, and neither would ever return.
TEST_F(OdbcThreadsFixture, ACopyIntoAnIRDDoesNotWaitForTheSourceStatement)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    Statement& source = Stmt(AllocStatement());
    Statement& target = Stmt(AllocStatement());
    Descriptor& sourceIRD = source.GetImplicitDescriptor(DescriptorKind::kImplementationRow);
    Descriptor& targetIRD = target.GetImplicitDescriptor(DescriptorKind::kImplementationRow);
    std::future<SQLRETURN> copy;
    {
        Orvane::Support::CriticalSectionLock busy(source.GetStatementLock());
        copy = std::async(std::launch::async, [&] { return targetIRD.SQLCopyDesc(sourceIRD); });
        EXPECT_EQ(copy.wait_for(std::chrono::seconds(60)), std::future_status::ready)
            << "the copy waits for the source statement's lock";
    }
    EXPECT_EQ(copy.get(), SQL_ERROR);
    EXPECT_EQ(States(targetIRD.GetDiagManager()), std::vector<std::string>{"HY016"});
}

// Freeing an explicit descriptor puts the statements that use it back on their implicit APD and
// ARD while their own calls read the current ones: the switch happens under the statement's lock.
TEST_F(OdbcThreadsFixture, FreeingAnExplicitDescriptorRacesTheStatementsCalls)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    Statement& statement = Stmt(AllocStatement());
    const HandleValue implicitAPD =
        statement.GetImplicitDescriptor(DescriptorKind::kApplicationParameter).GetHandle();
    DeadlockWatchdog watchdog("descriptor threads");
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::thread reader([&] {
        while (!stop)
        {
            SQLPOINTER apd = nullptr;
            SQLPOINTER ard = nullptr;
            if (statement.SQLGetStmtAttrW(SQL_ATTR_APP_PARAM_DESC, &apd, 0, nullptr) != SQL_SUCCESS ||
                statement.SQLGetStmtAttrW(SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr) != SQL_SUCCESS ||
                apd == nullptr || ard == nullptr)
            {
                ++failures;
            }
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        SQLHANDLE descriptor = nullptr;
        if (Dbc().SQLAllocHandle(SQL_HANDLE_DESC, m_hdbc, &descriptor) != SQL_SUCCESS ||
            statement.SQLSetStmtAttrW(SQL_ATTR_APP_PARAM_DESC, descriptor, 0) != SQL_SUCCESS ||
            statement.SQLSetStmtAttrW(SQL_ATTR_APP_ROW_DESC, descriptor, 0) != SQL_SUCCESS ||
            Dbc().SQLFreeHandle(SQL_HANDLE_DESC, descriptor) != SQL_SUCCESS)
        {
            ++failures;
        }
    }
    stop = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(statement.GetCurrentAPD().GetHandle(), implicitAPD);
}

// A call that walks the connection's statements (a cursor name check, a transaction end) holds
// each of them for the walk, so a statement freed meanwhile goes on that thread when the walk
// ends, outside the frees' frame; a descriptor it used, freed at the same moment, must not reach it.
TEST_F(OdbcThreadsFixture, AStatementHeldPastItsFreeIsNoLongerReachedByItsDescriptor)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    DeadlockWatchdog watchdog("freed statement threads");
    for (int i = 0; i < 100; ++i)
    {
        const SQLHANDLE handle = AllocStatement();
        SQLHANDLE descriptor = nullptr;
        ASSERT_EQ(Dbc().SQLAllocHandle(SQL_HANDLE_DESC, m_hdbc, &descriptor), SQL_SUCCESS);
        ASSERT_EQ(Stmt(handle).SQLSetStmtAttrW(SQL_ATTR_APP_PARAM_DESC, descriptor, 0), SQL_SUCCESS);
        ASSERT_EQ(Stmt(handle).SQLSetStmtAttrW(SQL_ATTR_APP_ROW_DESC, descriptor, 0), SQL_SUCCESS);
        std::vector<std::shared_ptr<Statement>> walk = Dbc().GetStatementSnapshot();
        ASSERT_EQ(Dbc().SQLFreeHandle(SQL_HANDLE_STMT, handle), SQL_SUCCESS);
        std::promise<SQLRETURN> freed;
        std::thread freer([&] { freed.set_value(Dbc().SQLFreeHandle(SQL_HANDLE_DESC, descriptor)); });
        walk.clear();
        freer.join();
        ASSERT_EQ(freed.get_future().get(), SQL_SUCCESS);
    }
}

TEST_F(OdbcThreadsFixture, CommitsRaceStatementCallsWithoutDeadlock)
{
    OfferTransactions();
    std::vector<SQLHANDLE> statements;
    ASSERT_NO_FATAL_FAILURE(ConnectWithStatementsInATransaction(statements));
    DeadlockWatchdog watchdog("commit threads");
    std::atomic<int> running{static_cast<int>(statements.size())};
    std::thread committer([&] {
        for (int i = 0; running > 0; ++i)
        {
            Dbc().SQLEndTran(SQL_HANDLE_DBC, i % 2 == 0 ? SQL_COMMIT : SQL_ROLLBACK);
            Env().SQLEndTran(SQL_COMMIT);
        }
    });
    std::vector<std::thread> workers;
    for (SQLHANDLE handle : statements)
    {
        workers.emplace_back([&, handle] {
            Statement& statement = Stmt(handle);
            // Past the first rounds the calls go on until the committer has ended a transaction
            // they began: a loaded machine may run the committer only after the workers are done.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            const auto transactionEnded = [] { return Script().commits + Script().rollbacks > 0; };
            for (int i = 1; i <= 300 || (!transactionEnded() && std::chrono::steady_clock::now() < limit); ++i)
            {
                // Executions begin transactions under the connection lock; the statement's own
                // calls take its lock first and the connection's bookkeeping after.
                Dbc().SQLExecDirectW(statement, nullptr, SQL_NTS);
                statement.SetCursorOpen(i % 2 == 0);
                statement.SQLCloseCursor();
                statement.SQLSetStmtAttrW(SQL_ATTR_NOSCAN, Value(i % 2), 0);
                try
                {
                    // Names collide now and then: a refusal is an answer too.
                    Dbc().SetCursorNameForStatement(Orvane::Support::orvane_wstring("c" + std::to_string(i % 5)),
                                                    statement);
                }
                catch (const Orvane::Support::ErrorException&)
                {
                }
            }
            --running;
        });
    }
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    committer.join();
    EXPECT_GE(Script().commits + Script().rollbacks, 1);
}

// Statements execute, fetch, move on and prepare again while another thread commits, rolls back
// and lets the data source end transactions (owed to every statement, SQL_CB_DELETE), and a third
// cancels: nothing deadlocks and no state is used after it was replaced.
TEST_F(OdbcThreadsFixture, TransactionEndsAndCancelsRaceExecutionsWithoutDeadlock)
{
    ExecutionPlan::Get().Reset();
    ExecutionPlan::Get().queries["SELECT t"] = {
        PlannedResult{{SQL_INTEGER}, {{TableResult::Int(1)}, {TableResult::Int(2)}}, 0}, PlannedResult{{}, {}, 1}};
    Script().makeDataEngine = [] { return std::make_unique<PlannedDataEngine>(); };
    OfferTransactions(SQL_TC_ALL, SQL_CB_DELETE);
    std::vector<SQLHANDLE> statements;
    ASSERT_NO_FATAL_FAILURE(ConnectWithStatementsInATransaction(statements));
    DeadlockWatchdog watchdog("execution threads");
    std::atomic<int> running{static_cast<int>(statements.size())};
    std::thread committer([&] {
        for (int i = 0; running > 0; ++i)
        {
            if (i % 3 == 2)
            {
                try
                {
                    // The data source ended the transaction during some execution.
                    DsiDbc().GetTransactionStateListener()->NotifyCommit(false);
                }
                catch (const Orvane::Support::ErrorException&)
                {
                    // No transaction was open.
                }
            }
            else
            {
                Dbc().SQLEndTran(SQL_HANDLE_DBC, i % 2 == 0 ? SQL_COMMIT : SQL_ROLLBACK);
            }
        }
    });
    std::thread canceller([&] {
        while (running > 0)
        {
            for (SQLHANDLE handle : statements)
            {
                Stmt(handle).SQLCancel();
            }
        }
    });
    std::vector<std::thread> workers;
    for (SQLHANDLE handle : statements)
    {
        workers.emplace_back([&, handle] {
            Statement& statement = Stmt(handle);
            char16_t text[] = u"SELECT t";
            for (int i = 0; i < 300; ++i)
            {
                statement.SQLPrepareW(reinterpret_cast<SQLWCHAR*>(text), SQL_NTS);
                statement.SQLExecute();
                statement.SQLFetch();
                statement.SQLMoreResults();
                statement.SQLMoreResults();
                statement.SQLFreeStmt(SQL_CLOSE);
                statement.SQLExecDirectW(reinterpret_cast<SQLWCHAR*>(text), SQL_NTS);
                statement.SQLFetch();
                statement.SQLCloseCursor();
            }
            --running;
        });
    }
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    committer.join();
    canceller.join();
    EXPECT_GT(ExecutionPlan::Get().executes.load(), 0);
    ExecutionPlan::Get().Reset();
}
} // namespace
