// SQLCancel from another thread: it does not wait for a cancelable call (a prepare) that is
// running, and leaves that call's diagnostics and result to it.
#include "../OdbcTestDriver.h"
#include "PreparedQueryDouble.h"

#include <condition_variable>
#include <mutex>
#include <thread>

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
} // namespace
