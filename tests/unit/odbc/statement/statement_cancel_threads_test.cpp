// SQLCancel from another thread: it does not wait for a cancelable call (a prepare) that is
// running, and leaves that call's diagnostics and result to it; a cancel that meets a call at
// the edge of its cancelable section is either seen by that call or cleared before it.
#include "../OdbcTestDriver.h"
#include "PreparedQueryDouble.h"
#include "support/trace/StepPoint.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// The host export of the step events (statement_step_events_test.cpp).
extern "C" pthread_key_t Orvane_GetStepKey();

namespace
{
using namespace Orvane;
using namespace Orvane::ODBC;

// Holds every prepare until released.
class BlockingEngine : public OrvaneTest::DescribingDataEngine
{
public:
    struct Gate
    {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
    };
    explicit BlockingEngine(Gate& gate) : m_gate(gate) {}
    std::unique_ptr<DSI::IQueryExecutor> Prepare(const Support::orvane_wstring& sql) override
    {
        std::unique_lock<std::mutex> guard(m_gate.lock);
        m_gate.entered = true;
        m_gate.changed.notify_all();
        m_gate.changed.wait(guard, [&] { return m_gate.released; });
        return DescribingDataEngine::Prepare(sql);
    }

private:
    Gate& m_gate;
};

class StatementCancelTest : public OrvaneTest::OdbcFixture
{
};

TEST_F(StatementCancelTest, CancelDoesNotWaitForARunningPrepare)
{
    BlockingEngine::Gate gate;
    Script().makeDataEngine = [&gate] { return std::make_unique<BlockingEngine>(gate); };
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    Statement& statement = Stmt(AllocStatement());
    SQLRETURN prepared = SQL_ERROR;
    std::thread worker([&] {
        char16_t text[] = u"SELECT a";
        prepared = statement.SQLPrepareW(reinterpret_cast<SQLWCHAR*>(text), SQL_NTS);
    });
    {
        std::unique_lock<std::mutex> guard(gate.lock);
        gate.changed.wait(guard, [&] { return gate.entered; });
    }
    EXPECT_TRUE(statement.IsCancelable());
    EXPECT_EQ(statement.SQLCancel(), SQL_SUCCESS);
    {
        std::lock_guard<std::mutex> guard(gate.lock);
        gate.released = true;
    }
    gate.changed.notify_all();
    worker.join();
    EXPECT_EQ(prepared, SQL_SUCCESS);
    EXPECT_FALSE(statement.IsCancelable());
    // The next call clears the pending cancel and runs normally.
    SQLSMALLINT columns = 0;
    EXPECT_EQ(statement.SQLNumResultCols(&columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 4);
}

// Acknowledges every step of the calling thread; at the step named `trigger` it first cancels
// the statement from the host's own thread, so the cancel lands exactly there.
class CancellingHost
{
public:
    CancellingHost(Statement& statement, std::string trigger) : m_statement(statement), m_trigger(std::move(trigger))
    {
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_pair), 0);
        m_context.socket = m_pair[0];
        m_host = std::thread([this] { Serve(); });
        ::pthread_setspecific(Orvane_GetStepKey(), &m_context);
        Support::LookUpStepKey();
    }
    ~CancellingHost()
    {
        Support::ClearStepKey();
        ::pthread_setspecific(Orvane_GetStepKey(), nullptr);
        ::shutdown(m_pair[0], SHUT_RDWR);
        m_host.join();
        ::close(m_pair[0]);
        ::close(m_pair[1]);
    }
    int Cancels() const { return m_cancels; }
    SQLRETURN LastCancel() const { return m_lastCancel; }

private:
    void Serve()
    {
        std::string step;
        char c = 0;
        while (::recv(m_pair[1], &c, 1, 0) == 1)
        {
            if (c != '\0')
            {
                step += c;
                continue;
            }
            if (step == m_trigger)
            {
                m_lastCancel = m_statement.SQLCancel();
                ++m_cancels;
            }
            step.clear();
            const unsigned char ok = 0;
            ::send(m_pair[1], &ok, 1, MSG_NOSIGNAL);
        }
    }

    Statement& m_statement;
    const std::string m_trigger;
    int m_pair[2] = {-1, -1};
    Support::StepPointContext m_context{-1, ""};
    std::thread m_host;
    std::atomic<int> m_cancels{0};
    std::atomic<SQLRETURN> m_lastCancel{SQL_ERROR};
};

TEST_F(StatementCancelTest, CancelAtTheEdgesOfACallIsSeenByItOrClearedBeforeIt)
{
    Script().makeDataEngine = [] { return std::make_unique<OrvaneTest::DescribingDataEngine>(); };
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    Statement& statement = Stmt(AllocStatement());
    char16_t text[] = u"SELECT a";
    {
        // Just before the prepare's frame: the cancel finds nothing running and the prepare,
        // which clears it, runs normally.
        CancellingHost host(statement, "GetConnectionLock_SQLPrepare");
        EXPECT_EQ(statement.SQLPrepareW(reinterpret_cast<SQLWCHAR*>(text), SQL_NTS), SQL_SUCCESS);
        EXPECT_EQ(host.Cancels(), 1);
        EXPECT_EQ(host.LastCancel(), SQL_SUCCESS);
    }
    {
        // Just after the execution marked itself: the cancel reaches it, the execution ends with
        // HY008 and the mark goes with the call.
        CancellingHost host(statement, "SetCancelable_SQLExecute");
        EXPECT_EQ(statement.SQLExecute(), SQL_ERROR);
        EXPECT_EQ(host.Cancels(), 1);
        EXPECT_EQ(host.LastCancel(), SQL_SUCCESS);
        EXPECT_EQ(OrvaneTest::States(statement.GetDiagManager()), std::vector<std::string>{"HY008"});
        EXPECT_FALSE(statement.IsCancelable());
    }
    // That cancel is from before the next call, which clears it.
    EXPECT_EQ(statement.SQLExecute(), SQL_SUCCESS);
    EXPECT_EQ(statement.SQLFreeStmt(SQL_CLOSE), SQL_SUCCESS);
    // A cancel with nothing running, then a call.
    EXPECT_EQ(statement.SQLCancel(), SQL_SUCCESS);
    EXPECT_EQ(statement.SQLExecute(), SQL_SUCCESS);
}

// Cancels racing a thread whose calls mark and unmark themselves: each execution either runs or
// ends with HY008, never with anything else, and a call after the race runs normally. A cancel
// that finds nothing running clears the statement's diagnostics, so a failed execution's
// records may already be gone when this thread reads them.
TEST_F(StatementCancelTest, CancelsRacingCallsEndEachCallOneWayOrTheOther)
{
    Script().makeDataEngine = [] { return std::make_unique<OrvaneTest::DescribingDataEngine>(); };
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    Statement& statement = Stmt(AllocStatement());
    char16_t text[] = u"SELECT a";
    ASSERT_EQ(statement.SQLPrepareW(reinterpret_cast<SQLWCHAR*>(text), SQL_NTS), SQL_SUCCESS);
    std::atomic<bool> done{false};
    std::thread canceller([&] {
        while (!done)
        {
            EXPECT_TRUE(SQL_SUCCEEDED(statement.SQLCancel()));
        }
    });
    int unexpected = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const SQLRETURN executed = statement.SQLExecute();
        SQLSMALLINT columns = 0;
        const std::vector<std::string> states = OrvaneTest::States(statement.GetDiagManager());
        const bool expected =
            executed == SQL_ERROR
                ? states.empty() || states == std::vector<std::string>{"HY008"}
                : executed == SQL_SUCCESS && SQL_SUCCEEDED(statement.SQLNumResultCols(&columns));
        if (!expected)
        {
            ++unexpected;
        }
        statement.SQLFreeStmt(SQL_CLOSE);
    }
    done = true;
    canceller.join();
    EXPECT_EQ(unexpected, 0);
    EXPECT_FALSE(statement.IsCancelable());
    EXPECT_EQ(statement.SQLExecute(), SQL_SUCCESS);
}
} // namespace
