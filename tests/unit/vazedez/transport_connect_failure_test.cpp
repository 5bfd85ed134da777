// A link that fails on the first request of a connect says what to change: nothing accepted the
// connection at Host and Port, or a server that speaks only TLS closed it on a request in plain
// HTTP. Later requests, a later dialect's attempt, a connection already made and a request a
// proxy of the environment took keep the plain failure; the proxy rule is the one libcurl
// follows (its reason names the port it could not reach).
#include "LoopbackPort.h"
#include "TransportTestSupport.h"

#include <cstdlib>
#include <optional>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
QNConnectionSettings SettingsAt(const std::string& port, bool ssl = false)
{
    QNConnectionSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = port;
    settings.SSL = ssl;
    settings.UseSystemTrustStore = false;
    settings.TrustedCerts = TestCertificates::Get().CaFile();
    return settings;
}

constexpr const char* kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                           "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// The proxy variables of the environment as given for as long as the object lives; the others
// unset.
class ProxyEnvironment
{
public:
    explicit ProxyEnvironment(const std::map<std::string, std::string>& variables)
    {
        for (const char* name : kProxyVariables)
        {
            const char* value = std::getenv(name);
            m_saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
        for (const auto& [name, value] : variables)
        {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ProxyEnvironment()
    {
        for (const auto& [name, value] : m_saved)
        {
            if (value)
            {
                ::setenv(name.c_str(), value->c_str(), 1);
            }
            else
            {
                ::unsetenv(name.c_str());
            }
        }
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};
} // namespace

TEST(TransportConnectFailure, TheFirstRequestOfAConnectSaysWhatToChange)
{
    const ProxyEnvironment direct({});
    QueryServerProcess secure(TlsOptions("signed"));
    const LoopbackPort unheard(LoopbackPort::Kind::kRefusing);
    CapturingLogger logger;
    const struct
    {
        const char* name;
        std::string port;
        bool ssl;
        bool established;
        bool answeredBefore; // an earlier dialect's attempt got an answer
        const char* key;
        const char* sqlState;
    } cases[] = {
        {"plain HTTP to a TLS server", secure.PortText(), false, false, false, "QNClosedUnanswered", "08001"},
        {"a later dialect's first request", secure.PortText(), false, false, true, "QNAvaticaAPIErr",
         "08001"},
        {"a connection made", secure.PortText(), false, true, false, "QNCommunicationLinkFailure", "08S01"},
        {"nothing listening", unheard.PortText(), false, false, false, "QNNoServerAtAddress", "08001"},
        {"nothing listening, over HTTPS", unheard.PortText(), true, false, false, "QNNoServerAtAddress", "08001"},
    };
    for (const auto& c : cases)
    {
        QNConnectionSettings settings = SettingsAt(c.port, c.ssl);
        settings.ServerAnsweredConnect = c.answeredBefore;
        RESTAction rest(settings, logger);
        if (c.established)
        {
            rest.EndLogin();
        }
        const Failure failure = FailureOf([&] { OpenConnection(rest); });
        EXPECT_EQ(failure.key, c.key) << c.name;
        EXPECT_EQ(failure.sqlState, c.sqlState) << c.name;
        ASSERT_FALSE(failure.parameters.empty()) << c.name;
        // libcurl's reason comes first, then, for a hint, Host and Port.
        EXPECT_FALSE(failure.parameters[0].empty()) << c.name;
        if (std::string(c.key) != "QNAvaticaAPIErr" && std::string(c.key) != "QNCommunicationLinkFailure")
        {
            EXPECT_EQ(failure.parameters,
                      (std::vector<std::string>{failure.parameters[0], "127.0.0.1", c.port}))
                << c.name;
        }
    }
}

TEST(TransportConnectFailure, OnceTheServerAnsweredALostServerIsThePlainFailure)
{
    const ProxyEnvironment direct({});
    CapturingLogger logger;
    QueryServerProcess server;
    RESTAction rest(SettingsFor(server), logger);
    OpenConnection(rest);
    server.Kill();
    const Failure failure = FailureOf([&] { OpenConnection(rest); });
    EXPECT_EQ(failure.key, "QNAvaticaAPIErr");
    EXPECT_EQ(failure.sqlState, "08001");
}

TEST(TransportConnectFailure, AProxyOfTheEnvironmentGetsNoHintAsLibcurlTakesIt)
{
    const LoopbackPort target(LoopbackPort::Kind::kRefusing);
    const LoopbackPort proxy(LoopbackPort::Kind::kRefusing);
    const std::string proxyUrl = "http://127.0.0.1:" + proxy.PortText();
    const struct
    {
        const char* name;
        std::map<std::string, std::string> variables;
        bool ssl;
        bool proxied;
    } cases[] = {
        {"no proxy", {}, false, false},
        {"http_proxy", {{"http_proxy", proxyUrl}}, false, true},
        {"HTTP_PROXY is not read", {{"HTTP_PROXY", proxyUrl}}, false, false},
        {"https_proxy serves HTTPS only", {{"https_proxy", proxyUrl}}, false, false},
        {"HTTPS_PROXY for HTTPS", {{"HTTPS_PROXY", proxyUrl}}, true, true},
        {"all_proxy", {{"all_proxy", proxyUrl}}, false, true},
        {"ALL_PROXY", {{"ALL_PROXY", proxyUrl}}, true, true},
        {"an empty http_proxy", {{"http_proxy", ""}}, false, false},
        {"no_proxy names the host",
         {{"http_proxy", proxyUrl}, {"no_proxy", "localhost, 127.0.0.1"}},
         false,
         false},
        {"NO_PROXY *", {{"all_proxy", proxyUrl}, {"NO_PROXY", "*"}}, false, false},
        {"no_proxy names others",
         {{"http_proxy", proxyUrl}, {"no_proxy", "example.com,.0.0.1,27.0.0.1"}},
         false,
         true},
        {"no_proxy wins over NO_PROXY",
         {{"http_proxy", proxyUrl}, {"no_proxy", "example.com"}, {"NO_PROXY", "*"}},
         false,
         true},
    };
    CapturingLogger logger;
    for (const auto& c : cases)
    {
        const ProxyEnvironment environment(c.variables);
        RESTAction rest(SettingsAt(target.PortText(), c.ssl), logger);
        const Failure failure = FailureOf([&] { OpenConnection(rest); });
        EXPECT_EQ(failure.key, c.proxied ? "QNAvaticaAPIErr" : "QNNoServerAtAddress") << c.name;
        EXPECT_EQ(failure.sqlState, "08001") << c.name;
        ASSERT_FALSE(failure.parameters.empty()) << c.name;
        // libcurl's own reason names the port it could not reach: the proxy's or the server's.
        const std::string& reason = failure.parameters[0];
        EXPECT_NE(reason.find("port " + (c.proxied ? proxy.PortText() : target.PortText())), std::string::npos)
            << c.name << ": " << reason;
    }
}
