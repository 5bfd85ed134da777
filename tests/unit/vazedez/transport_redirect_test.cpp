// Redirects and the gateway behind a load balancer: the transport remembers the gateway a
// redirect led to (scheme, host, port and path), keeps the POST body on every redirect status,
// never leaves HTTPS, sends credentials over plain HTTP only to the configured host and port,
// and returns to the load balancer when the gateway fails.
#include "TransportTestSupport.h"

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
std::string Base(const QueryServerProcess& server, bool tls = false)
{
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + server.PortText();
}
} // namespace

TEST(TransportRedirect, ToHttpsKeepsTlsCredentialsAndPathAndIsRemembered)
{
    const std::vector<std::string> secured{"--user", "u", "--password", "p w", "--path-prefix", "vz"};
    QueryServerProcess gateway(TlsOptions("signed", secured));
    std::vector<std::string> balancerOptions = TlsOptions("signed", secured);
    balancerOptions.insert(balancerOptions.end(), {"--fault", "redirect=" + gateway.PortText()});
    QueryServerProcess balancer(balancerOptions);

    QNConnectionSettings settings = SettingsFor(balancer, true);
    settings.HTTPPath = "vz";
    settings.AuthMech = kAuthMechUserPassword;
    settings.UID = "u";
    settings.PWD = "p w";
    CapturingLogger logger;
    RESTAction rest(settings, logger);
    EXPECT_NE(OpenConnection(rest).find("openConnection"), std::string::npos);
    EXPECT_TRUE(rest.IsRedirected());
    EXPECT_EQ(rest.GetEndpoint(), Base(gateway, true) + "/vz");
    OpenConnection(rest);

    EXPECT_EQ(Journal(balancer, true).size(), 1u) << "the second request went straight to the gateway";
    const std::vector<JournalEntry> atGateway = Journal(gateway, true);
    ASSERT_EQ(atGateway.size(), 2u);
    for (const JournalEntry& entry : atGateway)
    {
        EXPECT_EQ(entry.path, "/vz/");
        EXPECT_EQ(entry.user, "u");
        EXPECT_EQ(entry.request, "openConnection");
    }
}

TEST(TransportRedirect, FromHttpsToHttpIsRefused)
{
    QueryServerProcess plain;
    QueryServerProcess secure(TlsOptions("signed", {"--fault", "redirect=" + plain.PortText() + ",scheme=http"}));
    CapturingLogger logger;
    QNConnectionSettings settings = SettingsFor(secure, true);
    settings.AuthMech = kAuthMechUserPassword;
    settings.UID = "u";
    settings.PWD = "secret";
    RESTAction rest(settings, logger);
    const Failure failure = FailureOf([&] { OpenConnection(rest); });
    EXPECT_EQ(failure.key, "QNRedirectRefused");
    EXPECT_EQ(failure.parameters, std::vector<std::string>{Base(plain) + "/"});
    EXPECT_FALSE(rest.IsRedirected());
    EXPECT_EQ(rest.GetEndpoint(), Base(secure, true));
    EXPECT_TRUE(Journal(plain).empty()) << "nothing reached the plain server";
}

TEST(TransportRedirect, EveryRedirectStatusKeepsThePostAndItsBody)
{
    QueryServerProcess target;
    QueryServerProcess origin;
    CapturingLogger logger;
    for (const char* code : {"301", "302", "303", "307", "308"})
    {
        AddFault(origin, "redirect=" + target.PortText() + ",code=" + code);
        RESTAction rest(SettingsFor(origin), logger);
        EXPECT_NE(OpenConnection(rest).find("openConnection"), std::string::npos) << code;
        EXPECT_EQ(rest.GetHttpStatus(), 200) << code;
    }
    const std::vector<JournalEntry> received = Journal(target);
    ASSERT_EQ(received.size(), 5u);
    for (const JournalEntry& entry : received)
    {
        EXPECT_EQ(entry.request, "openConnection") << "the body arrived";
    }
}

TEST(TransportRedirect, ARelativeLocationResolvesAgainstTheCurrentUrl)
{
    QueryServerProcess server({"--fault", "redirect=1,relative=1,path=/gw/"});
    CapturingLogger logger;
    RESTAction rest(SettingsFor(server), logger);
    OpenConnection(rest);
    EXPECT_EQ(rest.GetEndpoint(), Base(server) + "/gw");
    OpenConnection(rest);
    const std::vector<JournalEntry> journal = Journal(server);
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].path, "/");
    EXPECT_EQ(journal[1].path, "/gw/");
    EXPECT_EQ(journal[2].path, "/gw/");
}

TEST(TransportRedirect, OverPlainHttpCredentialsGoOnlyToTheConfiguredHostAndPort)
{
    const std::vector<std::string> secured{"--user", "u", "--password", "pw"};
    // Another host, and another port of the configured host: either may be another program.
    for (const char* host : {"localhost", "127.0.0.1"})
    {
        SCOPED_TRACE(host);
        QueryServerProcess gateway(secured);
        std::vector<std::string> balancerOptions = secured;
        balancerOptions.insert(balancerOptions.end(),
                               {"--fault", "redirect=" + gateway.PortText() + ",host=" + std::string(host)});
        QueryServerProcess balancer(balancerOptions);
        QNConnectionSettings settings = SettingsFor(balancer);
        settings.AuthMech = kAuthMechUserPassword;
        settings.UID = "u";
        settings.PWD = "pw";
        CapturingLogger logger;
        RESTAction rest(settings, logger);
        // The redirect loses the credentials, and the remembered gateway does not get them either
        // (with them it would answer).
        EXPECT_EQ(FailureOf([&] { OpenConnection(rest); }).key, "QNAuthError");
        EXPECT_EQ(rest.GetEndpoint(), "http://" + std::string(host) + ":" + gateway.PortText());
        EXPECT_EQ(FailureOf([&] { OpenConnection(rest); }).key, "QNAuthError");
    }
}

TEST(TransportRedirect, AFailingGatewaySendsTheNextRequestToTheLoadBalancer)
{
    auto gateway = std::make_unique<QueryServerProcess>();
    QueryServerProcess balancer({"--fault", "redirect=" + gateway->PortText() + ",count=2"});
    QNConnectionSettings settings = SettingsFor(balancer);
    settings.HTTPPath = "path";
    CapturingLogger logger;
    RESTAction rest(settings, logger);

    OpenConnection(rest);
    ASSERT_TRUE(rest.IsRedirected());
    AddFault(*gateway, "status=503");
    EXPECT_EQ(FailureOf([&] { OpenConnection(rest); }).key, "QNRestServerRetry");
    EXPECT_FALSE(rest.IsRedirected());
    EXPECT_EQ(rest.GetEndpoint(), Base(balancer) + "/path") << "scheme and path stay";

    OpenConnection(rest); // the balancer redirects again
    ASSERT_TRUE(rest.IsRedirected());
    gateway->Kill();
    EXPECT_EQ(FailureOf([&] { OpenConnection(rest); }).key, "QNRestServerRetry");
    EXPECT_EQ(rest.GetEndpoint(), Base(balancer) + "/path");
    OpenConnection(rest); // the balancer's redirects are used up: it answers itself
    EXPECT_EQ(Journal(balancer).size(), 3u);
    EXPECT_NE(logger.AllText().find("Attempting to reconnect by contacting the load balancer"), std::string::npos);
}
