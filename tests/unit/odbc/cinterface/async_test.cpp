// Asynchronous connection functions through the exports: polling, other functions refused while a
// task is pending, handles that cannot go while a worker runs on them, inputs copied before the
// call returns, a post that fails, and cancels and attribute sets that never wait for a running
// call.
#include "../../common/Gate.h"
#include "ExportFixture.h"
#include "odbc/cinterface/DoTask.h"
#include "odbc/task/TaskPosting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace OrvaneTest
{
namespace
{
using namespace std::chrono_literals;

class AsyncExports : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        OdbcTestScript::Get().onConnect = [this] { m_gate.Pass(); };
    }
    void TearDown() override
    {
        m_gate.Open();
        ExportFixture::TearDown();
    }

    void EnableAsync()
    {
        ASSERT_EQ(SQLSetConnectAttr(m_dbc, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
                                    reinterpret_cast<SQLPOINTER>(SQL_ASYNC_DBC_ENABLE_ON), SQL_IS_INTEGER),
                  SQL_SUCCESS);
    }

    // Polls with the same call until it stops executing.
    template <typename Call>
    SQLRETURN Poll(Call call)
    {
        for (int i = 0; i < 5000; ++i)
        {
            const SQLRETURN result = call();
            if (result != SQL_STILL_EXECUTING)
            {
                return result;
            }
            std::this_thread::sleep_for(1ms);
        }
        return SQL_STILL_EXECUTING;
    }

    std::string LastHost()
    {
        OdbcTestScript& script = OdbcTestScript::Get();
        std::lock_guard<std::mutex> guard(script.lock);
        for (const auto& [key, value] : script.lastConnectSettings)
        {
            if (key.GetAsUTF8() == "HOST")
            {
                return value.GetWStringValue().GetAsUTF8();
            }
        }
        return "";
    }

    Gate m_gate;
};

TEST_F(AsyncExports, PollingReachesTheResultAndOtherFunctionsWait)
{
    EnableAsync();
    char input[] = "DRIVER={Test};HOST=first";
    char output[256] = {};
    SQLSMALLINT length = 0;
    const auto connect = [&] {
        return SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(input), SQL_NTS,
                                reinterpret_cast<SQLCHAR*>(output), sizeof output, &length, SQL_DRIVER_NOPROMPT);
    };
    ASSERT_EQ(connect(), SQL_STILL_EXECUTING);
    // The application may reuse its buffer at once: the task runs the text it was given.
    std::memcpy(input, "DRIVER={Test};HOST=later", sizeof input);
    m_gate.WaitForArrival();
    EXPECT_EQ(connect(), SQL_STILL_EXECUTING);
    // Another function while the task runs does nothing and does not collect the task.
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT), SQL_STILL_EXECUTING);
    EXPECT_EQ(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_STILL_EXECUTING);
    EXPECT_EQ(SQLDisconnect(m_dbc), SQL_STILL_EXECUTING);
    m_gate.Open();
    EXPECT_EQ(Poll(connect), SQL_SUCCESS) << testing::PrintToString(Records(SQL_HANDLE_DBC, m_dbc));
    EXPECT_EQ(OdbcTestScript::Get().commits, 0);
    EXPECT_EQ(LastHost(), "first");
    EXPECT_EQ(std::string(output).find("HOST=first") != std::string::npos, true) << output;
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(std::strlen(output)));
    EXPECT_EQ(OdbcTestScript::Get().connects, 1);
    // The attribute was not set by the refused call; now it is.
    SQLUINTEGER autocommit = 0;
    EXPECT_EQ(SQLGetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(autocommit, SQL_AUTOCOMMIT_ON);
    EXPECT_EQ(Poll([&] { return SQLDisconnect(m_dbc); }), SQL_SUCCESS);
}

TEST_F(AsyncExports, AWideTaskIsCollectedIntoTheBuffersOfTheCollectingCall)
{
    EnableAsync();
    std::u16string input = u"DRIVER={Test};HOST=wide";
    SQLWCHAR started[256];
    SQLWCHAR collecting[8];
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQLDriverConnectW(m_dbc, nullptr, reinterpret_cast<SQLWCHAR*>(input.data()), SQL_NTS, started, 256,
                                &length, SQL_DRIVER_NOPROMPT),
              SQL_STILL_EXECUTING);
    m_gate.Open();
    const SQLRETURN result = Poll([&] {
        return SQLDriverConnectW(m_dbc, nullptr, reinterpret_cast<SQLWCHAR*>(input.data()), SQL_NTS, collecting, 8,
                                 &length, SQL_DRIVER_NOPROMPT);
    });
    EXPECT_EQ(result, SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(collecting)).size(), 7u);
    EXPECT_GT(length, 8);
    EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), std::vector<std::string>{"01004"});
}

TEST_F(AsyncExports, AFailedPostRunsNothingLater)
{
    EnableAsync();
    m_gate.Open();
    const ODBC::TaskPoster previous =
        ODBC::SetTaskPoster([](ODBC::ODBCTask&) { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); });
    EXPECT_EQ(Connect(), SQL_ERROR);
    ODBC::SetTaskPoster(previous);
    EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), std::vector<std::string>{"HY000"});
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(OdbcTestScript::Get().connects, 0);
    // Nothing is pending: the next call starts anew.
    EXPECT_EQ(Poll([&] { return Connect(); }), SQL_SUCCESS);
    EXPECT_EQ(OdbcTestScript::Get().connects, 1);
}

TEST_F(AsyncExports, CancelAndAsyncSwitchesNeverWaitForARunningCall)
{
    // A synchronous connect holds the connection's task lock for its whole run.
    std::future<SQLRETURN> connecting = std::async(std::launch::async, [this] { return Connect(); });
    m_gate.WaitForArrival();
    std::future<SQLRETURN> cancel =
        std::async(std::launch::async, [this] { return SQLCancelHandle(SQL_HANDLE_DBC, m_dbc); });
    EXPECT_EQ(cancel.wait_for(10s), std::future_status::ready);
    m_gate.Open();
    EXPECT_EQ(connecting.get(), SQL_SUCCESS);
    EXPECT_TRUE(SQL_SUCCEEDED(cancel.get()));

    // Switching statements' asynchronous execution on races a statement call that holds the
    // statement's task lock and then takes the connection's lock.
    SQLHANDLE statement = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement), SQL_SUCCESS);
    ODBC::Statement& stmt = *ODBC::Driver::Current().GetStatement(statement);
    ODBC::Connection& connection = *ODBC::Driver::Current().GetConnection(m_dbc);

    // A synchronous statement call holds the statement's task lock and its lock while it runs;
    // SQLCancel on another thread returns at once.
    Gate running;
    std::promise<void> holding;
    std::future<void> call = std::async(std::launch::async, [&] {
        Support::CriticalSectionLock task(stmt.GetTaskLock());
        Support::CriticalSectionLock lock(stmt.GetLock());
        holding.set_value();
        running.Pass();
    });
    holding.get_future().wait();
    std::future<SQLRETURN> cancelStatement = std::async(std::launch::async, [&] { return SQLCancel(statement); });
    EXPECT_EQ(cancelStatement.wait_for(10s), std::future_status::ready);
    running.Open();
    call.get();
    EXPECT_TRUE(SQL_SUCCEEDED(cancelStatement.get()));

    std::future<void> executing = std::async(std::launch::async, [&] {
        std::u16string text = u"SELECT 1";
        for (int i = 0; i < 200; ++i)
        {
            Support::CriticalSectionLock lock(stmt.GetTaskLock());
            connection.SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
        }
    });
    std::future<void> switching = std::async(std::launch::async, [&] {
        for (int i = 0; i < 200; ++i)
        {
            SQLSetConnectAttr(m_dbc, SQL_ATTR_ASYNC_ENABLE,
                              reinterpret_cast<SQLPOINTER>(i % 2 == 0 ? SQL_ASYNC_ENABLE_ON : SQL_ASYNC_ENABLE_OFF), 0);
        }
    });
    EXPECT_EQ(executing.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(switching.wait_for(30s), std::future_status::ready);
}

// A task that a worker is still running, planted on a statement.
class RunningTask final : public ODBC::ODBCTask
{
public:
    RunningTask() : ODBCTask(10) {}
    void Run() override {}
};

TEST_F(AsyncExports, NeitherAStatementNorItsConnectionGoesWhileAWorkerRunsOnIt)
{
    m_gate.Open();
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    SQLHANDLE statement = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement), SQL_SUCCESS);
    ODBC::Statement& stmt = *ODBC::Driver::Current().GetStatement(statement);
    {
        Support::CriticalSectionLock lock(stmt.GetTaskLock());
        stmt.SetPendingTask(std::make_unique<RunningTask>());
    }
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_ERROR);
    EXPECT_EQ(SQLFreeStmt(statement, SQL_DROP), SQL_ERROR);
    EXPECT_EQ(Records(SQL_HANDLE_STMT, statement), (std::vector<std::string>{"HY010", "HY010"}));
    EXPECT_EQ(SQLDisconnect(m_dbc), SQL_ERROR);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, m_dbc), SQL_ERROR);
    EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), (std::vector<std::string>{"HY010", "HY010"}));
    {
        Support::CriticalSectionLock lock(stmt.GetTaskLock());
        stmt.GetPendingTask()->SetResult(SQL_SUCCESS);
    }
    // A finished task that nobody collected goes with its handle.
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);

    // A task of the connection itself: running, it keeps the connection; finished, it is left
    // for its own function, and other functions are refused.
    ODBC::Connection& connection = *ODBC::Driver::Current().GetConnection(m_dbc);
    {
        Support::CriticalSectionLock lock(connection.GetTaskLock());
        connection.SetPendingTask(std::make_unique<RunningTask>());
    }
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, m_dbc), SQL_ERROR);
    // Nor its environment, which would free it along.
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, m_env), SQL_ERROR);
    EXPECT_EQ(Records(SQL_HANDLE_ENV, m_env), std::vector<std::string>{"HY010"});
    connection.GetPendingTask()->SetResult(SQL_SUCCESS);
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT), SQL_ERROR);
    EXPECT_EQ(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_ERROR);
    EXPECT_EQ(SQLDisconnect(m_dbc), SQL_ERROR);
    EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), (std::vector<std::string>{"HY010", "HY010", "HY010", "HY010"}));
    EXPECT_NE(connection.GetPendingTask(), nullptr);
    {
        Support::CriticalSectionLock lock(connection.GetTaskLock());
        connection.ClearPendingTask();
    }
    EXPECT_EQ(SQLDisconnect(m_dbc), SQL_SUCCESS);
}
} // namespace
} // namespace OrvaneTest
