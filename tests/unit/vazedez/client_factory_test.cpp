// The client factory against local query servers limited to one dialect: protobuf first, then
// JSON 1.5, then JSON 1.3, the attempts in the log; which client comes back and whether it runs
// in the keep-alive client; a garbage protobuf answer that never selects protobuf; refused
// credentials, TLS failures, link failures and a server that cannot open the connection, which
// end the attempts at once; "no such connection" within a connect; the dialect an endpoint
// connected in tried first by its next connect.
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

    // The failure of a connect to a server with these options and this fault.
    Failure FailedConnect(const std::vector<std::string>& options, const std::string& fault)
    {
        QueryServerProcess server(options);
        AddFault(server, fault);
        QNConnectionSettings settings = SettingsFor(server);
        const Failure failure = FailureOf([&] { Create(settings); });
        EXPECT_FALSE(settings.ServerAnsweredConnect) << "the mark ends with the connect";
        return failure;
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
        const Failure failure = FailedConnect(c.options, c.fault);
        EXPECT_EQ(failure.key, c.key) << c.fault;
        EXPECT_EQ(failure.sqlState, "08001") << c.fault;
        EXPECT_EQ(AttemptLines(), c.attempts) << c.fault;
    }
}

TEST_F(ClientFactory, AServerThatCannotOpenTheConnectionEndsTheConnectWithItsReasonInEachDialect)
{
    // The opening request is sent once, in the dialect the server speaks, whether that dialect
    // is reached in turn or was remembered from the connect before.
    const struct
    {
        const char* dialect;
        std::string name;
        const char* opening;
        std::vector<std::string> attempts;
    } cases[] = {
        {"protobuf", kProtobuf, "openConnection", {Attempt(kProtobuf)}},
        {"json15", kJson15, "openConnection", {Attempt(kProtobuf), Failed(kProtobuf), Attempt(kJson15)}},
        {"json13", kJson13, "connectionSync",
         {Attempt(kProtobuf), Failed(kProtobuf), Attempt(kJson15), Failed(kJson15), Attempt(kJson13)}},
    };
    const std::string refuse = "refuse=Database does not exist: SALES,count=always";
    for (const auto& c : cases)
    {
        QueryServerProcess server({"--dialects", c.dialect, "--fault", refuse});
        QNConnectionSettings settings = SettingsFor(server);
        const auto expectRefused = [&](const std::vector<std::string>& attempts)
        {
            const Failure failure = FailureOf([&] { Create(settings); });
            EXPECT_EQ(failure.key, "QNServerRefusedConnection") << c.dialect;
            EXPECT_EQ(failure.sqlState, "08004") << c.dialect;
            ASSERT_EQ(failure.parameters.size(), 3u) << c.dialect;
            EXPECT_EQ(failure.parameters[0], "127.0.0.1");
            EXPECT_EQ(failure.parameters[1], server.PortText());
            EXPECT_NE(failure.parameters[2].find("Database does not exist: SALES"), std::string::npos)
                << failure.parameters[2];
            EXPECT_EQ(AttemptLines(), attempts) << c.dialect;
            EXPECT_EQ(ReceivedRequests(server, c.opening).size(), 1u) << c.dialect;
            ClearJournal(server);
        };
        expectRefused(c.attempts);

        Control(server, "{\"action\":\"clear-faults\"}");
        Create(settings);
        AttemptLines();
        ClearJournal(server);
        AddFault(server, refuse);
        expectRefused({Attempt(c.name)});
    }
}

TEST_F(ClientFactory, NoSuchConnectionWithinTheConnectIsNeverALostConnection)
{
    // A JSON 1.5 server answers JSON 1.3's first sync that it does not know the connection: its
    // own JSON 1.5 failure ends the connect, or, where that was no answer of the protocol at all,
    // the JSON 1.3 one says that the server does not take that dialect. A connection the server
    // forgot between its opening and the next request is not kept.
    const struct
    {
        std::vector<std::string> options;
        const char* fault;
        const char* key;
        const char* sqlState;
        const char* serverText;
        std::vector<std::string> attempts;
    } cases[] = {
        {{"--dialects", "json15"},
         "status=500,request=getTableTypes,count=always",
         "QNServerError",
         "HY000",
         "Injected fault",
         {Attempt(kProtobuf), Failed(kProtobuf), Attempt(kJson15)}},
        {{"--dialects", "json15"},
         "garbage,request=openConnection,dialect=json15",
         "QNDialectNotSpoken",
         "08001",
         "Connection not found",
         {Attempt(kProtobuf), Failed(kProtobuf), Attempt(kJson15), Failed(kJson15), Attempt(kJson13)}},
        {{"--dialects", "protobuf", "--connection-expiry", "0.5"},
         "delay=1.5,request=connectionSync",
         "QNConnectionNotKept",
         "08001",
         "Connection not found",
         {Attempt(kProtobuf)}},
    };
    for (const auto& c : cases)
    {
        const Failure failure = FailedConnect(c.options, c.fault);
        EXPECT_EQ(failure.key, c.key) << c.fault;
        EXPECT_EQ(failure.sqlState, c.sqlState) << c.fault;
        EXPECT_EQ(AttemptLines(), c.attempts) << c.fault;
        ASSERT_FALSE(failure.parameters.empty()) << c.key;
        EXPECT_NE(failure.parameters.back().find(c.serverText), std::string::npos) << failure.parameters.back();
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
    // A JSON 1.5 server answers JSON 1.3's sync that it does not know the connection.
    const struct
    {
        const char* now;
        std::vector<std::string> attempts;
    } cases[] = {
        {"protobuf", {Attempt(kJson13), Failed(kJson13), Attempt(kProtobuf)}},
        {"json15", {Attempt(kJson13), Failed(kJson13), Attempt(kProtobuf), Failed(kProtobuf), Attempt(kJson15)}},
    };
    for (const auto& c : cases)
    {
        QNConnectionSettings settings;
        {
            QueryServerProcess json13({"--dialects", "json13"});
            settings = SettingsFor(json13);
            Create(settings);
        }
        QueryServerProcess server({"--port", settings.Port, "--dialects", c.now});
        AttemptLines();
        std::unique_ptr<IQNAvaticaClient> client;
        EXPECT_FALSE(FailureOf([&] { client = Create(settings); }).thrown) << c.now;
        EXPECT_NE(dynamic_cast<QNKeepAliveClient*>(client.get()), nullptr) << c.now;
        EXPECT_EQ(AttemptLines(), c.attempts) << c.now;
    }
}
} // namespace
