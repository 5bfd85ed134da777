// The client factory against local query servers limited to one dialect: protobuf first, then
// JSON 1.5, then JSON 1.3, the attempts in the log; which client comes back and whether it runs
// in the keep-alive client; a garbage protobuf answer that never selects protobuf; refused
// credentials, TLS failures and link failures that end the attempts at once; the dialect an
// endpoint connected in tried first by its next connect.
#include "ClientTestSupport.h"
#include "VazedezTestSupport.h"
#include "vazedez/client/QNAvatica13JSONClient.h"
#include "vazedez/client/QNAvatica15JSONClient.h"
#include "vazedez/client/QNAvaticaProtobufClient.h"
#include "vazedez/client/QNClientFactory.h"
#include "vazedez/client/QNDialectMemory.h"
#include "vazedez/client/QNKeepAliveClient.h"

#include <chrono>
#include <thread>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
const std::string kProtobuf = "Calcite 1.5 Avatica Protocol Buffer";
const std::string kJson15 = "Calcite 1.5 Avatica JSON";
const std::string kJson13 = "Calcite 1.3 Avatica JSON";

std::string Attempt(const std::string& dialect)
{
    return "Attempting to connect with " + dialect + " protocol...";
}

std::string Failed(const std::string& dialect)
{
    return "Failed to connect with " + dialect + " protocol.";
}

class ClientFactory : public testing::Test
{
protected:
    // A port a server of an earlier test had must not pass on the dialect it spoke.
    void SetUp() override { ForgetDialects(); }

    std::unique_ptr<IQNAvaticaClient> Create(QNConnectionSettings& settings)
    {
        QNClientFactory factory(settings, m_logger);
        return factory.CreateClient();
    }

    // The factory's lines since the last call, in order.
    std::vector<std::string> AttemptLines()
    {
        const std::vector<std::string> texts = m_logger.Texts(Support::kLogLevelDebug);
        std::vector<std::string> lines;
        for (std::size_t i = m_seen; i < texts.size(); ++i)
        {
            if (texts[i].find("connect with Calcite") != std::string::npos)
            {
                lines.push_back(texts[i]);
            }
        }
        m_seen = texts.size();
        return lines;
    }

    TypedDataScope m_typedData;
    CapturingLogger m_logger;
    std::size_t m_seen = 0;
};

TEST_F(ClientFactory, EachDialectIsTriedInTurnAndOnlyJson13RunsWithoutTheKeepAlive)
{
    {
        QueryServerProcess server({"--dialects", "protobuf"});
        QNConnectionSettings settings = SettingsFor(server);
        std::unique_ptr<IQNAvaticaClient> client = Create(settings);
        auto* kept = dynamic_cast<QNKeepAliveClient*>(client.get());
        ASSERT_NE(kept, nullptr);
        EXPECT_NE(dynamic_cast<QNAvaticaProtobufClient*>(&kept->GetWrappedClient()), nullptr);
        EXPECT_EQ(AttemptLines(), (std::vector<std::string>{Attempt(kProtobuf)}));
    }
    {
        QueryServerProcess server({"--dialects", "json15"});
        QNConnectionSettings settings = SettingsFor(server);
        std::unique_ptr<IQNAvaticaClient> client = Create(settings);
        auto* kept = dynamic_cast<QNKeepAliveClient*>(client.get());
        ASSERT_NE(kept, nullptr);
        EXPECT_NE(dynamic_cast<QNAvatica15JSONClient*>(&kept->GetWrappedClient()), nullptr);
        EXPECT_EQ(AttemptLines(), (std::vector<std::string>{Attempt(kProtobuf), Failed(kProtobuf), Attempt(kJson15)}));
    }
    {
        QueryServerProcess server({"--dialects", "json13"});
        QNConnectionSettings settings = SettingsFor(server);
        std::unique_ptr<IQNAvaticaClient> client = Create(settings);
        EXPECT_NE(dynamic_cast<QNAvatica13JSONClient*>(client.get()), nullptr);
        EXPECT_TRUE(client->IsConnected());
        EXPECT_EQ(AttemptLines(), (std::vector<std::string>{Attempt(kProtobuf), Failed(kProtobuf), Attempt(kJson15),
                                                            Failed(kJson15), Attempt(kJson13)}));
        EXPECT_TRUE(settings.IsJson13Dialect);
    }
}

TEST_F(ClientFactory, AJson15ConnectionIsKeptAliveBySyncsOnItsInterval)
{
    QueryServerProcess server({"--dialects", "json15"});
    QNConnectionSettings settings = SettingsFor(server);
    settings.ConnectionSyncInterval = 1;
    std::unique_ptr<IQNAvaticaClient> client = Create(settings);
    // The connect's own sync, then at least one of the thread's within a few seconds.
    for (int waited = 0; waited < 100 && ReceivedRequests(server, "connectionSync").size() < 2; ++waited)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GE(ReceivedRequests(server, "connectionSync").size(), 2u);
    client.reset();
    EXPECT_EQ(ReceivedKinds(server).back(), "closeConnection");
}

TEST_F(ClientFactory, AGarbageProtobufAnswerNeverSelectsProtobuf)
{
    QueryServerProcess server;
    AddFault(server, "garbage,request=openConnection,dialect=protobuf");
    QNConnectionSettings settings = SettingsFor(server);
    std::unique_ptr<IQNAvaticaClient> client = Create(settings);
    auto* kept = dynamic_cast<QNKeepAliveClient*>(client.get());
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(dynamic_cast<QNAvatica15JSONClient*>(&kept->GetWrappedClient()), nullptr);
}

TEST_F(ClientFactory, RefusedCredentialsAndTlsFailuresEndTheAttemptsAtOnce)
{
    QueryServerProcess basic({"--user", "ann", "--password", "s3cret"});
    QNConnectionSettings settings = SettingsFor(basic);
    settings.AuthMech = kAuthMechUserPassword;
    settings.UID = "ann";
    settings.PWD = "wrong";
    const Failure refused = FailureOf([&] { Create(settings); });
    EXPECT_EQ(refused.key, "QNAuthError");
    EXPECT_EQ(refused.sqlState, "28000");
    EXPECT_EQ(AttemptLines(), (std::vector<std::string>{Attempt(kProtobuf)}));

    QueryServerProcess secure(TlsOptions("self-signed"));
    QNConnectionSettings tls = SettingsFor(secure, true);
    const Failure untrusted = FailureOf([&] { Create(tls); });
    EXPECT_EQ(untrusted.key, "QNServerCertUntrusted");
    EXPECT_EQ(untrusted.sqlState, "08001");
    EXPECT_EQ(AttemptLines(), (std::vector<std::string>{Attempt(kProtobuf)}));
}

TEST_F(ClientFactory, WithoutAServerTheFirstAttemptEndsTheConnectUnableToConnect)
{
    QNConnectionSettings settings;
    {
        QueryServerProcess gone;
        settings = SettingsFor(gone);
    }
    const Failure failure = FailureOf([&] { Create(settings); });
    EXPECT_EQ(failure.key, "QNNoServerAtAddress");
    EXPECT_EQ(failure.sqlState, "08001");
    EXPECT_EQ(AttemptLines(), (std::vector<std::string>{Attempt(kProtobuf)}));
}

TEST_F(ClientFactory, ALinkFailureWithinTheConnectEndsItUnableToConnect)
{
    // A connection closed on the first request, as a server that speaks only TLS closes it,
    // may ask for SSL; once the server has answered, in this attempt or in an earlier dialect's,
    // it is the plain failure. The sync changes nothing and is sent once more on a fresh
    // connection: both die.
    const struct
    {
        std::vector<std::string> options;
        const char* fault;
        const char* key;
        std::vector<std::string> attempts;
    } cases[] = {
        {{}, "drop,request=openConnection", "QNClosedUnanswered", {Attempt(kProtobuf)}},
        {{}, "drop,request=connectionSync,count=2", "QNAvaticaAPIErr", {Attempt(kProtobuf)}},
        {{"--dialects", "json15"},
         "drop,request=openConnection,dialect=json15",
         "QNAvaticaAPIErr",
         {Attempt(kProtobuf), Failed(kProtobuf), Attempt(kJson15)}},
    };
    for (const auto& c : cases)
    {
        QueryServerProcess server(c.options);
        AddFault(server, c.fault);
        QNConnectionSettings settings = SettingsFor(server);
        const Failure failure = FailureOf([&] { Create(settings); });
        EXPECT_EQ(failure.key, c.key) << c.fault;
        EXPECT_EQ(failure.sqlState, "08001") << c.fault;
        EXPECT_EQ(AttemptLines(), c.attempts) << c.fault;
        EXPECT_FALSE(settings.ServerAnsweredConnect) << "the mark ends with the connect";
    }
}

TEST_F(ClientFactory, TheNextConnectTriesTheDialectTheEndpointConnectedInFirst)
{
    QueryServerProcess server({"--dialects", "json13"});
    QNConnectionSettings settings = SettingsFor(server);
    Create(settings);
    EXPECT_EQ(AttemptLines().size(), 5u);
    std::unique_ptr<IQNAvaticaClient> client = Create(settings);
    EXPECT_NE(dynamic_cast<QNAvatica13JSONClient*>(client.get()), nullptr);
    EXPECT_EQ(AttemptLines(), (std::vector<std::string>{Attempt(kJson13)}));

    // Another path on the same host and port is another endpoint.
    QNConnectionSettings elsewhere = settings;
    elsewhere.HTTPPath = "other";
    Create(elsewhere);
    EXPECT_EQ(AttemptLines().size(), 5u);
}

TEST_F(ClientFactory, ARememberedDialectTheServerNoLongerSpeaksFallsBackToTheOthers)
{
    QNConnectionSettings settings;
    {
        QueryServerProcess json13({"--dialects", "json13"});
        settings = SettingsFor(json13);
        Create(settings);
    }
    QueryServerProcess protobuf({"--port", settings.Port, "--dialects", "protobuf"});
    AttemptLines();
    std::unique_ptr<IQNAvaticaClient> client = Create(settings);
    EXPECT_NE(dynamic_cast<QNKeepAliveClient*>(client.get()), nullptr);
    EXPECT_EQ(AttemptLines(),
              (std::vector<std::string>{Attempt(kJson13), Failed(kJson13), Attempt(kProtobuf)}));
}
} // namespace
