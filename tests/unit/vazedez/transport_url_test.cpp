// Where the transport sends its requests: the endpoint built from the settings (scheme, host,
// port, HTTPPath), bad addresses refused, the URL and header lines the server receives, and the
// bytes of the body from its position on.
#include "TransportTestSupport.h"
#include "vazedez/transport/RESTEndpoint.h"

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

TEST(TransportEndpoint, IsBuiltFromSchemeHostPortAndPath)
{
    const struct
    {
        const char* host;
        const char* port;
        bool ssl;
        const char* path;
        const char* endpoint;
    } cases[] = {
        {"h", "8765", false, "", "http://h:8765"},
        {"h", "8765", true, "vazedez", "https://h:8765/vazedez"},
        {"h", "80", false, "/a/b/", "http://h:80/a/b"},
        {"h", "1", false, "a b", "http://h:1/a%20b"},
        {"::1", "8765", false, "", "http://[::1]:8765"},
        {"[::1]", "8765", true, "", "https://[::1]:8765"},
        {"Gateway.Example", "443", true, "///", "https://Gateway.Example:443"},
    };
    for (const auto& c : cases)
    {
        QNConnectionSettings settings;
        settings.Host = c.host;
        settings.Port = c.port;
        settings.SSL = c.ssl;
        settings.HTTPPath = c.path;
        EXPECT_EQ(BuildBaseEndpoint(settings), c.endpoint) << c.host << " " << c.path;
    }
}

TEST(TransportEndpoint, AddressesThatMakeNoUrlAreRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "8765"},     {"a/b", "8765"}, {"a b", "8765"}, {"user@h", "8765"}, {"h?x", "8765"},
        {"h", ""},        {"h", "x1"},     {"h", "-1"},     {"h", "70000"},     {"h", "8765/x"},
    };
    for (const auto& [host, port] : cases)
    {
        QNConnectionSettings settings;
        settings.Host = host;
        settings.Port = port;
        const Failure failure = FailureOf([&] { BuildBaseEndpoint(settings); });
        EXPECT_EQ(failure.key, "QNInvalidServerAddress") << host << ":" << port;
        EXPECT_EQ(failure.parameters, (std::vector<std::string>{host, port}));
    }
}

TEST(TransportEndpoint, OfARedirectTargetKeepsItsPathWithoutTheRequestPath)
{
    const struct
    {
        const char* url;
        const char* endpoint;
    } cases[] = {
        {"https://gw7:8765/vazedez/", "https://gw7:8765/vazedez"},
        {"https://GW7:8765/", "https://GW7:8765"},
        {"http://gw7/x/?q=1#f", "http://gw7:80/x"},
        {"https://gw7/a/b", "https://gw7:443/a/b"},
        {"not a url", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(EndpointOfUrl(c.url, "/"), c.endpoint) << c.url;
    }
}

TEST(Transport, RequestsGoToTheHttpPathWithTheClientsHeadersAndBody)
{
    QueryServerProcess plain;
    QueryServerProcess prefixed({"--path-prefix", "vazedez"});
    QueryServerProcess secure(TlsOptions("signed", {"--path-prefix", "vz/sub"}));
    CapturingLogger logger;

    RESTAction toPlain(SettingsFor(plain), logger);
    EXPECT_EQ(toPlain.GetEndpoint(), "http://127.0.0.1:" + plain.PortText());
    EXPECT_NE(OpenConnection(toPlain).find("openConnection"), std::string::npos);

    QNConnectionSettings withPath = SettingsFor(prefixed);
    withPath.HTTPPath = "vazedez";
    RESTAction toPrefixed(withPath, logger);
    OpenConnection(toPrefixed);

    QNConnectionSettings tls = SettingsFor(secure, true);
    tls.HTTPPath = "/vz/sub/";
    RESTAction toSecure(tls, logger);
    EXPECT_EQ(toSecure.GetEndpoint(), "https://127.0.0.1:" + secure.PortText() + "/vz/sub");
    OpenConnection(toSecure);

    const std::vector<JournalEntry> plainJournal = Journal(plain);
    ASSERT_EQ(plainJournal.size(), 1u);
    EXPECT_EQ(plainJournal[0].path, "/");
    EXPECT_EQ(plainJournal[0].request, "openConnection");
    EXPECT_EQ(plainJournal[0].headers.at("User-Agent"), "Quillon");
    EXPECT_EQ(plainJournal[0].headers.at("Content-Type"), kAvaticaContentType);
    EXPECT_EQ(plainJournal[0].headers.at("Accept"), kAvaticaAccept);
    EXPECT_EQ(Journal(prefixed).at(0).path, "/vazedez/");
    EXPECT_EQ(Journal(secure, true).at(0).path, "/vz/sub/");
}

TEST(Transport, SendsTheBodyFromItsPositionAndAnEmptyBodyAsNoBytes)
{
    QueryServerProcess server;
    CapturingLogger logger;
    RESTAction rest(SettingsFor(server), logger);
    const std::string request = "SKIP!" + OpenConnectionRequest();
    std::string answer;
    rest.Post(kAvaticaContentType, kAvaticaAccept, "/", BuildDefaultHttpHeaders(), answer,
              RequestBody{request.data(), request.size(), 5});
    EXPECT_NE(answer.find("openConnection"), std::string::npos) << answer;

    // No body at all: the server reads an empty protobuf request and answers with an error, at
    // once (nothing waits for a body from standard input).
    const Failure empty = FailureOf([&] {
        rest.Post(kAvaticaContentType, kAvaticaAccept, "/", BuildDefaultHttpHeaders(), answer, RequestBody{});
    });
    EXPECT_EQ(empty.key, "QNHttpErr");
    EXPECT_EQ(empty.parameters, std::vector<std::string>{"500"});
    EXPECT_FALSE(answer.empty()) << "the server's error body is kept";
}
