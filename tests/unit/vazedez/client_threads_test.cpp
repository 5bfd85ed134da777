// The client's other threads against the local query server: a cancel from another thread ends
// an execute the server is slow to answer, closing a result ends its prefetch while a fetch is
// in flight, result sets read ahead on the client's threads (in turn on one, interleaved on one
// each), and the keep-alive thread syncs on its interval, keeps syncing after failures, sends
// nothing more when stopped, and lets a disconnect end a sync in flight; the close of a statement
// abandoned at its time limit goes out once, with whichever thread's request comes first.
#include "ClientTestSupport.h"
#include "VazedezTestSupport.h"
#include "vazedez/client/QNAvaticaProtobufResultSet.h"
#include "vazedez/client/QNKeepAliveClient.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::size_t CountOf(const std::vector<std::string>& kinds, const std::string& kind)
{
    return static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), kind));
}

// Waits (at most 10 s) until the server has received the request kind count times.
void AwaitRequests(const QueryServerProcess& server, const std::string& kind, std::size_t count)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (CountOf(ReceivedKinds(server), kind) < count && Clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

class ClientThreads : public ProtobufClientFixture
{
protected:
    ClientThreads() : ProtobufClientFixture({"--dialects", "protobuf", "--speed-rows", "500"}) {}

    std::unique_ptr<QNKeepAliveClient> KeepAlive(std::uint32_t interval)
    {
        m_settings.ConnectionSyncInterval = interval;
        auto client = std::make_unique<QNAvaticaProtobufClient>(m_settings, m_logger);
        client->Connect();
        return std::make_unique<QNKeepAliveClient>(m_settings, m_logger, std::move(client));
    }
};

TEST_F(ClientThreads, ACancelFromAnotherThreadEndsAnExecuteTheServerIsSlowToAnswer)
{
    Connect();
    std::unique_ptr<QNAvaticaExecutionContext> context = m_client->CreateExecutionContext();
    m_client->Prepare("SELECT * FROM SPEED", *context);
    AddFault(m_server, "delay=8,request=execute");
    ExpectACancelEndsTheExecute(*m_client, *context);
}

TEST_F(ClientThreads, ClosingAResultEndsItsPrefetchWhileAFetchIsInFlight)
{
    m_settings.RowsFetchPerBlock = 50;
    Connect();
    std::unique_ptr<QNAvaticaExecutionContext> context = m_client->CreateExecutionContext();
    m_client->Prepare("SELECT * FROM SPEED", *context);
    std::unique_ptr<DSI::IResult> result = m_client->Execute(*context, nullptr);
    AddFault(m_server, "delay=8,request=fetch");
    ASSERT_TRUE(result->Move(DSI::kMoveNext, 0));
    EXPECT_TRUE(static_cast<QNAvaticaProtobufResultSet&>(*result).IsPrefetching());
    AwaitRequests(m_server, "fetch", 1);

    const auto start = Clock::now();
    result->CloseCursor();
    result.reset();
    EXPECT_LT(SecondsSince(start), 5.0);
    // The connection goes on working.
    std::unique_ptr<QNAvaticaExecutionContext> again = m_client->CreateExecutionContext();
    m_client->Prepare("SELECT 1", *again);
    EXPECT_EQ(ReadRows(*m_client->Execute(*again, nullptr)), (std::vector<std::string>{"1"}));
}

TEST_F(ClientThreads, ResultSetsReadAheadOnTheClientsThreadsInTurnOrInterleaved)
{
    m_settings.RowsFetchPerBlock = 50;
    Connect();
    const auto query = [&](QNAvaticaExecutionContext& context)
    {
        m_client->Prepare("SELECT * FROM SPEED", context);
        return m_client->Execute(context, nullptr);
    };
    std::vector<std::unique_ptr<QNAvaticaExecutionContext>> contexts;
    for (int i = 0; i < 3; ++i)
    {
        contexts.push_back(m_client->CreateExecutionContext());
    }
    const std::size_t rows = ReadRows(*query(*contexts[0])).size();
    EXPECT_EQ(rows, 500u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ReadRows(*query(*contexts[0])).size(), rows);
    EXPECT_EQ(m_client->GetPrefetchWorkers().GetWorkerCount(), 1u);

    // Two cursors read row by row in turn, each reading ahead on a thread of its own.
    std::unique_ptr<DSI::IResult> first = query(*contexts[1]);
    std::unique_ptr<DSI::IResult> second = query(*contexts[2]);
    std::size_t read = 0;
    while (first->Move(DSI::kMoveNext, 0))
    {
        ASSERT_TRUE(second->Move(DSI::kMoveNext, 0));
        ++read;
    }
    EXPECT_FALSE(second->Move(DSI::kMoveNext, 0));
    EXPECT_EQ(read, rows);
    EXPECT_EQ(m_client->GetPrefetchWorkers().GetWorkerCount(), 2u);
}

TEST_F(ClientThreads, AClosedKeepAliveSendsNoSyncAfterTheConnectOne)
{
    std::unique_ptr<QNKeepAliveClient> client = KeepAlive(300);
    EXPECT_TRUE(client->IsConnected());
    client->CloseConnection();
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(ReceivedKinds(m_server), (std::vector<std::string>{"openConnection", "connectionSync", "getTableTypes",
                                                                 "closeStatement", "closeConnection"}));
}

TEST_F(ClientThreads, TheKeepAliveSyncsOnItsIntervalAndGoesOnAfterFailures)
{
    std::unique_ptr<QNKeepAliveClient> client = KeepAlive(300);
    // The first two syncs of the thread fail; the third gets through.
    AddFault(m_server, "status=500,request=connectionSync,count=2");
    client->SetConnectionSyncInterval(1);
    AwaitRequests(m_server, "connectionSync", 4);
    client->CloseConnection();
    const QNConnectionSyncThread& thread = client->GetSyncThread();
    EXPECT_GE(thread.GetSyncCount(), 3u);
    EXPECT_EQ(thread.GetFailureCount(), 2u);
    EXPECT_EQ(m_logger.Texts(Support::kLogLevelWarning).size(), 2u);
    EXPECT_EQ(ReceivedKinds(m_server).back(), "closeConnection");
}

TEST_F(ClientThreads, ADisconnectEndsASyncInFlight)
{
    std::unique_ptr<QNKeepAliveClient> client = KeepAlive(1);
    AddFault(m_server, "delay=8,request=connectionSync");
    AwaitRequests(m_server, "connectionSync", 2);
    const auto start = Clock::now();
    client->CloseConnection();
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_EQ(ReceivedKinds(m_server).back(), "closeConnection");
    // The sync the disconnect ended is no failure and no warning.
    EXPECT_EQ(client->GetSyncThread().GetFailureCount(), 0u);
    EXPECT_TRUE(m_logger.Texts(Support::kLogLevelWarning).empty());
}

// The server works on the execute after its time limit and answers nothing else meanwhile: the
// statement's close does not wait for it, and goes out once, ahead of the keep-alive thread's
// next sync or the application's next request, whichever comes first.
TEST_F(ClientThreads, AnAbandonedStatementsCloseGoesOutOnceWithTheNextRequestOfEitherThread)
{
    std::unique_ptr<QNKeepAliveClient> client = KeepAlive(1);
    QNAvaticaClient& inner = client->GetWrappedClient();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        std::unique_ptr<QNAvaticaExecutionContext> context = inner.CreateExecutionContext();
        inner.Prepare("SELECT * FROM SPEED", *context);
        context->SetQueryTimeout(1);
        AddFault(m_server, "hold=2,request=execute");
        auto start = Clock::now();
        EXPECT_EQ(FailureOf([&] { inner.Execute(*context, nullptr); }).sqlState, "HYT00");
        EXPECT_LT(SecondsSince(start), 1.9);
        EXPECT_TRUE(context->WasAbandoned());
        start = Clock::now();
        context.reset();
        EXPECT_LT(SecondsSince(start), 0.5);
        // The application's next request races the keep-alive thread's sync for the close.
        std::unique_ptr<QNAvaticaExecutionContext> again = inner.CreateExecutionContext();
        inner.Prepare("SELECT 1", *again);
        EXPECT_EQ(ReadRows(*inner.Execute(*again, nullptr)), (std::vector<std::string>{"1"}));
    }
    client->CloseConnection();
    // The connect's own catalog statement, each abandoned one once and each "SELECT 1".
    const std::vector<std::string> kinds = ReceivedKinds(m_server);
    EXPECT_EQ(CountOf(kinds, "closeStatement"), 1u + 2u + 2u) << ::testing::PrintToString(kinds);
}
} // namespace
