// A statement's fetch or SQLGetData on one thread while another thread frees the statement,
// disconnects, cancels or switches asynchronous execution: a free or a disconnect waits for the
// synchronous call to end, a cancel reaches it without waiting, and once a task was started the
// calls are answered by the task (SQL_STILL_EXECUTING, HY010, the collecting call) whether
// asynchronous execution is still on or not.
#include "../../common/Gate.h"
#include "../cinterface/ExportFixture.h"
#include "../statement/ExecutionDouble.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OrvaneTest
{
namespace
{
using namespace std::chrono_literals;

constexpr int kRows = 1000;

SQLCHAR* Ansi(const char* text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

SQLRETURN Fetch(SQLHSTMT statement)
{
    return SQLFetch(statement);
}

SQLRETURN GetValue(SQLHSTMT statement, SQLINTEGER* value)
{
    SQLLEN indicator = 0;
    return SQLGetData(statement, 1, SQL_C_SLONG, value, 0, &indicator);
}

SQLRETURN GetData(SQLHSTMT statement)
{
    SQLINTEGER value = -1;
    return GetValue(statement, &value);
}

// Calls again while the call answers SQL_STILL_EXECUTING.
SQLRETURN Poll(const std::function<SQLRETURN()>& call)
{
    SQLRETURN result = call();
    for (int i = 0; i < 5000 && result == SQL_STILL_EXECUTING; ++i)
    {
        std::this_thread::sleep_for(1ms);
        result = call();
    }
    return result;
}

// A statement of kRows rows of one INTEGER column (the row number), on its first row.
class StatementCallThreads : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        ExecutionPlan::Get().Reset();
        std::vector<std::vector<TableResult::Value>> rows;
        for (int i = 0; i < kRows; ++i)
        {
            rows.push_back({TableResult::Int(i)});
        }
        ExecutionPlan::Get().queries["SELECT t"] = {PlannedResult{{SQL_INTEGER}, rows, 0}};
        OdbcTestScript::Get().makeDataEngine = [] { return std::make_unique<PlannedDataEngine>(); };
        ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
        ASSERT_NO_FATAL_FAILURE(OpenStatement());
    }
    void TearDown() override
    {
        if (m_gate != nullptr)
        {
            m_gate->Open();
        }
        ExportFixture::TearDown();
        ExecutionPlan::Get().Reset();
    }

    void OpenStatement()
    {
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt), SQL_SUCCESS);
        ASSERT_EQ(SQLExecDirect(m_stmt, Ansi("SELECT t"), SQL_NTS), SQL_SUCCESS);
        ASSERT_EQ(SQLFetch(m_stmt), SQL_SUCCESS);
    }

    // Holds every later row move and value read in the data source until the gate opens. Only
    // while no other thread runs: the hook is not guarded.
    Gate& HoldReads()
    {
        m_gate = std::make_shared<Gate>();
        ExecutionPlan::Get().onRead = [gate = m_gate] { gate->Pass(); };
        return *m_gate;
    }
    static void ReleaseHold() { ExecutionPlan::Get().onRead = nullptr; }

    ODBC::Statement& Stmt() { return *ODBC::Driver::Current().GetStatement(m_stmt); }

    std::shared_ptr<Gate> m_gate;
    SQLHSTMT m_stmt = nullptr;
};

const struct
{
    const char* name;
    SQLRETURN (*call)(SQLHSTMT);
} kCalls[] = {{"SQLFetch", &Fetch}, {"SQLGetData", &GetData}};

TEST_F(StatementCallThreads, AFreeOrADisconnectWaitsForASynchronousFetchOrGetDataToEnd)
{
    const struct
    {
        const char* name;
        std::function<SQLRETURN(SQLHDBC, SQLHSTMT)> end;
    } ends[] = {
        {"SQLFreeHandle",
         [](SQLHDBC, SQLHSTMT statement) { return SQLFreeHandle(SQL_HANDLE_STMT, statement); }},
        {"SQLFreeStmt", [](SQLHDBC, SQLHSTMT statement) { return SQLFreeStmt(statement, SQL_DROP); }},
        {"SQLDisconnect", [](SQLHDBC connection, SQLHSTMT) { return SQLDisconnect(connection); }},
    };
    for (const auto& call : kCalls)
    {
        for (const auto& end : ends)
        {
            SCOPED_TRACE(std::string(call.name) + " / " + end.name);
            Gate& gate = HoldReads();
            std::future<SQLRETURN> inside = std::async(std::launch::async, [&] { return call.call(m_stmt); });
            gate.WaitForArrival();
            std::future<SQLRETURN> ending =
                std::async(std::launch::async, [&] { return end.end(m_dbc, m_stmt); });
            // The statement stays while the call is inside it (the sanitizers see a use after a
            // free that did not wait), and the waiting end holds no lock of the connection.
            EXPECT_EQ(ending.wait_for(200ms), std::future_status::timeout);
            SQLHSTMT other = nullptr;
            std::future<SQLRETURN> allocating = std::async(
                std::launch::async, [&] { return SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &other); });
            ASSERT_EQ(allocating.wait_for(10s), std::future_status::ready);
            EXPECT_EQ(allocating.get(), SQL_SUCCESS);
            EXPECT_EQ(ending.wait_for(0s), std::future_status::timeout);
            gate.Open();
            EXPECT_EQ(inside.get(), SQL_SUCCESS);
            EXPECT_EQ(ending.get(), SQL_SUCCESS);
            ReleaseHold();
            // A disconnect frees the other statement along.
            if (end.name == std::string("SQLDisconnect"))
            {
                ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
            }
            else
            {
                EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, other), SQL_SUCCESS);
            }
            ASSERT_NO_FATAL_FAILURE(OpenStatement());
        }
    }
}

TEST_F(StatementCallThreads, ACancelReachesARunningFetchOrGetDataWithoutWaitingForIt)
{
    for (const auto& call : kCalls)
    {
        SCOPED_TRACE(call.name);
        Gate& gate = HoldReads();
        std::future<SQLRETURN> inside = std::async(std::launch::async, [&] { return call.call(m_stmt); });
        gate.WaitForArrival();
        std::future<SQLRETURN> cancel = std::async(std::launch::async, [&] { return SQLCancel(m_stmt); });
        ASSERT_EQ(cancel.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(cancel.get(), SQL_SUCCESS);
        gate.Open();
        // The data source was told; the call itself ends as it would have.
        EXPECT_EQ(inside.get(), SQL_SUCCESS);
        ReleaseHold();
        // The cancel is cleared before the next call.
        EXPECT_EQ(SQLFetch(m_stmt), SQL_SUCCESS);
    }
}

TEST_F(StatementCallThreads, ATaskStartedBetweenSynchronousCallsAnswersTheCallsUntilCollected)
{
    SQLINTEGER value = -1;
    ASSERT_EQ(GetValue(m_stmt, &value), SQL_SUCCESS);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
        SQL_SUCCESS);
    Gate& gate = HoldReads();
    ASSERT_EQ(SQLFetch(m_stmt), SQL_STILL_EXECUTING);
    // The worker holds the statement inside the data source: the statement's calls are answered
    // without waiting for it, with asynchronous execution on and off.
    gate.WaitForArrival();
    for (const bool on : {true, false})
    {
        Stmt().SetAsyncEnabled(on);
        EXPECT_EQ(GetData(m_stmt), SQL_STILL_EXECUTING) << on;
        EXPECT_EQ(SQLFetch(m_stmt), SQL_STILL_EXECUTING) << on;
    }
    // Switching it off through the attribute waits for the worker.
    Stmt().SetAsyncEnabled(true);
    std::future<SQLRETURN> off =
        std::async(std::launch::async,
                   [&]
                   {
                       return SQLSetStmtAttr(m_stmt, SQL_ATTR_ASYNC_ENABLE,
                                             reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_OFF), 0);
                   });
    gate.Open();
    EXPECT_EQ(off.get(), SQL_SUCCESS);
    ReleaseHold();
    // The attribute waited for the worker's work under the statement lock; the worker marks its
    // task done just after it. Until then a call is answered SQL_STILL_EXECUTING. A worker that
    // never marks it fails the test instead of holding the run.
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (Stmt().HasRunningTask())
    {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the worker's task was not done 10 s after its work";
        std::this_thread::yield();
    }
    // The finished task stays for its own function: another one is refused, the fetch collects it,
    // and then the calls run synchronously again.
    EXPECT_EQ(GetData(m_stmt), SQL_ERROR);
    EXPECT_EQ(Records(SQL_HANDLE_STMT, m_stmt), std::vector<std::string>{"HY010"});
    EXPECT_EQ(SQLFetch(m_stmt), SQL_SUCCESS);
    ASSERT_EQ(GetValue(m_stmt, &value), SQL_SUCCESS);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(SQLFetch(m_stmt), SQL_SUCCESS);
    ASSERT_EQ(GetValue(m_stmt, &value), SQL_SUCCESS);
    EXPECT_EQ(value, 2);
}

// Two threads fetch and read the same statement while a third switches asynchronous execution
// on and off: every call ends, and the statement can be freed once no task runs.
TEST_F(StatementCallThreads, CallsOfTwoThreadsRaceAsynchronousSwitches)
{
    // A task writes the buffers of the call that started it after that call returned: each
    // thread's buffers outlive every task.
    SQLINTEGER values[2] = {};
    SQLLEN indicators[2] = {};
    std::atomic<int> running{2};
    std::vector<std::future<void>> callers;
    for (int thread = 0; thread < 2; ++thread)
    {
        callers.push_back(std::async(
            std::launch::async,
            [&, thread]
            {
                for (int i = 0; i < 300; ++i)
                {
                    const SQLRETURN result =
                        (i + thread) % 2 == 0
                            ? SQLFetch(m_stmt)
                            : SQLGetData(m_stmt, 1, SQL_C_SLONG, &values[thread], 0, &indicators[thread]);
                    EXPECT_TRUE(result == SQL_SUCCESS || result == SQL_STILL_EXECUTING ||
                                result == SQL_NO_DATA || result == SQL_ERROR)
                        << result;
                }
                --running;
            }));
    }
    std::future<void> switcher = std::async(std::launch::async,
                                            [&]
                                            {
                                                for (int i = 0; running > 0; ++i)
                                                {
                                                    Stmt().SetAsyncEnabled(i % 2 == 0);
                                                    std::this_thread::yield();
                                                }
                                            });
    for (std::future<void>& caller : callers)
    {
        ASSERT_EQ(caller.wait_for(60s), std::future_status::ready);
    }
    ASSERT_EQ(switcher.wait_for(60s), std::future_status::ready);
    Stmt().SetAsyncEnabled(false);
    // A task left running ends; a finished one goes with the statement.
    EXPECT_EQ(Poll(
                  [&]
                  {
                      const SQLRETURN result = SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
                      return result == SQL_ERROR ? SQLRETURN{SQL_STILL_EXECUTING} : result;
                  }),
              SQL_SUCCESS);
}
} // namespace
} // namespace OrvaneTest
