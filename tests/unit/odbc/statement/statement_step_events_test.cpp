// The step events of the statement's method frame, as a host that lends the thread a socket sees
// them: connection-lock events around the methods that take that lock, the free event after a
// failure only where the method says so, and the cancelable mark of the executions.
#include "../OdbcTestDriver.h"
#include "PreparedQueryDouble.h"
#include "support/trace/StepPoint.h"

#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
pthread_key_t TheTestStepKey()
{
    static const pthread_key_t key = [] {
        pthread_key_t created{};
        ::pthread_key_create(&created, nullptr);
        return created;
    }();
    return key;
}
} // namespace

// The host export the driver looks up in the process.
extern "C" __attribute__((visibility("default"))) pthread_key_t Orvane_GetStepKey()
{
    return TheTestStepKey();
}

namespace
{
using namespace Orvane;
using namespace Orvane::ODBC;

// Acknowledges every step until the socket closes and keeps the names.
void Host(int socket, std::vector<std::string>& steps)
{
    std::string step;
    char c = 0;
    while (::recv(socket, &c, 1, 0) == 1)
    {
        if (c != '\0')
        {
            step += c;
            continue;
        }
        steps.push_back(step);
        step.clear();
        const unsigned char ok = 0;
        ::send(socket, &ok, 1, MSG_NOSIGNAL);
    }
}

class StatementStepEventsTest : public OrvaneTest::OdbcFixture
{
};

TEST_F(StatementStepEventsTest, LockedMethodsAndExecutionsReportTheirSteps)
{
    Script().makeDataEngine = [] { return std::make_unique<OrvaneTest::DescribingDataEngine>(); };
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    Statement& statement = Stmt(AllocStatement());

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::vector<std::string> steps;
    std::thread host(Host, pair[1], std::ref(steps));
    Support::StepPointContext context{pair[0], "t:"};
    ::pthread_setspecific(TheTestStepKey(), &context);
    Support::LookUpStepKey();

    char16_t text[] = u"SELECT a";
    EXPECT_EQ(statement.SQLPrepareW(reinterpret_cast<SQLWCHAR*>(text), SQL_NTS), SQL_SUCCESS);
    statement.SQLExecute();
    EXPECT_EQ(statement.SQLFreeStmt(4), SQL_ERROR); // no free event after this failure
    EXPECT_EQ(statement.SQLFreeStmt(SQL_CLOSE), SQL_SUCCESS);
    SQLSMALLINT columns = 0;
    statement.SQLNumResultCols(&columns); // no events

    Support::ClearStepKey();
    ::pthread_setspecific(TheTestStepKey(), nullptr);
    ::shutdown(pair[0], SHUT_RDWR);
    host.join();
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_EQ(steps, (std::vector<std::string>{"t:GetConnectionLock_SQLPrepare", "t:FreeConnectionLock_SQLPrepare",
                                               "t:SetCancelable_SQLExecute", "t:GetConnectionLock_SQLFreeStmt",
                                               "t:GetConnectionLock_SQLFreeStmt",
                                               "t:FreeConnectionLock_SQLFreeStmt"}));
}
} // namespace
