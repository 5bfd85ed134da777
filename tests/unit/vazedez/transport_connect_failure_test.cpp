// A link that fails on the first request of a connect says what to change: nothing accepted the
// connection at Host and Port, or a server that speaks only TLS closed it on a request in plain
// HTTP. Later requests, a later dialect's attempt and a connection already made keep the plain
// failure. A request a proxy of the environment took and that failed at the proxy names the
// proxy's variable, host and port, never its password, and how no_proxy connects directly; a
// value libcurl cannot use names the variable; a SOCKS proxy that cannot reach the server names
// the server. The proxy rule is the one libcurl follows (checked against libcurl itself: its
// reason names the port it could not reach, or the value it cannot use).
#include "LoopbackPort.h"
#include "ProxyEnvironment.h"
#include "TransportTestSupport.h"
#include "driver_support/DSCURLUtils.h"
#include "vazedez/transport/QNConnectLinkFailure.h"

#include <chrono>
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

// libcurl's own failure of a request to url with the proxies of the environment, a name resolved
// as the entry of CURLOPT_RESOLVE says (none where it is empty).
std::string LibcurlFailure(const std::string& url, const std::string& resolveEntry)
{
    CURL* curl = curl_easy_init();
    curl_slist* resolve = resolveEntry.empty() ? nullptr : curl_slist_append(nullptr, resolveEntry.c_str());
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    curl_slist_free_all(resolve);
    return error;
}

// The port libcurl's own failure names when it sends a request to host and port (a name is
// taken to be 127.0.0.1) with the proxies of the environment: the proxy's, or the server's.
std::string PortLibcurlTried(bool https, const std::string& host, const std::string& port)
{
    const bool v6 = host.find(':') != std::string::npos;
    const std::string url =
        std::string(https ? "https" : "http") + "://" + (v6 ? "[" + host + "]" : host) + ":" + port + "/";
    const std::string text = LibcurlFailure(url, v6 ? "" : host + ":" + port + ":127.0.0.1");
    const std::size_t at = text.find(" port ");
    return at == std::string::npos ? text : text.substr(at + 6, text.find_first_not_of("0123456789", at + 6) - at - 6);
}

TEST(TransportConnectFailure, TheProxyRuleIsTheOneLibcurlFollows)
{
    const LoopbackPort target(LoopbackPort::Kind::kRefusing);
    // A refusing port of its own for each variable: the port libcurl tries tells which it took.
    std::map<std::string, std::unique_ptr<LoopbackPort>> proxies;
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    {
        proxies[name] = std::make_unique<LoopbackPort>(LoopbackPort::Kind::kRefusing);
    }
    const auto url = [&](const char* name) { return "http://127.0.0.1:" + proxies[name]->PortText(); };
    // The variables names pointing at their proxies, and others as given.
    const auto set = [&](std::initializer_list<const char*> names, std::map<std::string, std::string> others = {})
    {
        for (const char* name : names)
        {
            others[name] = url(name);
        }
        return others;
    };
    const struct
    {
        const char* name;
        std::map<std::string, std::string> variables;
        bool https;
        std::string host;
        const char* proxy; // the variable libcurl takes; null: none
    } cases[] = {
        {"no proxy", {}, false, "127.0.0.1", nullptr},
        {"http_proxy", set({"http_proxy"}), false, "127.0.0.1", "http_proxy"},
        {"HTTP_PROXY is not read", set({"HTTP_PROXY"}), false, "127.0.0.1", nullptr},
        {"https_proxy serves HTTPS only", set({"https_proxy"}), false, "127.0.0.1", nullptr},
        {"HTTPS_PROXY for HTTPS", set({"HTTPS_PROXY", "HTTP_PROXY"}), true, "127.0.0.1", "HTTPS_PROXY"},
        {"https_proxy before HTTPS_PROXY", set({"https_proxy", "HTTPS_PROXY", "all_proxy"}), true, "127.0.0.1",
         "https_proxy"},
        {"all_proxy for HTTP", set({"all_proxy", "ALL_PROXY", "https_proxy"}), false, "127.0.0.1", "all_proxy"},
        {"ALL_PROXY for HTTPS", set({"ALL_PROXY", "http_proxy"}), true, "127.0.0.1", "ALL_PROXY"},
        {"an empty http_proxy", set({"all_proxy"}, {{"http_proxy", ""}}), false, "127.0.0.1", "all_proxy"},
        {"no_proxy names the host", set({"http_proxy"}, {{"no_proxy", "localhost, 127.0.0.1"}}), false, "127.0.0.1",
         nullptr},
        {"NO_PROXY *", set({"all_proxy"}, {{"NO_PROXY", "*"}}), false, "127.0.0.1", nullptr},
        {"* among others is no wildcard", set({"all_proxy"}, {{"no_proxy", "localhost,*"}}), false, "127.0.0.1",
         "all_proxy"},
        {"no_proxy names others", set({"http_proxy"}, {{"no_proxy", "example.com,.0.0.1,27.0.0.1,127.0.0.1."}}),
         false, "127.0.0.1", "http_proxy"},
        {"no_proxy wins over NO_PROXY", set({"http_proxy"}, {{"no_proxy", "example.com"}, {"NO_PROXY", "*"}}), false,
         "127.0.0.1", "http_proxy"},
        {"the host as libcurl writes it", set({"http_proxy"}, {{"no_proxy", "127.0.0.1"}}), false, "127.1",
         nullptr},
        // Address ranges name IPv4 hosts.
        {"a range holding the host", set({"http_proxy"}, {{"no_proxy", "10.0.0.0/8 127.0.0.0/8"}}), false,
         "127.0.0.1", nullptr},
        {"a range's first bits", set({"https_proxy"}, {{"no_proxy", "127.9.9.9/8"}}), true, "127.0.0.1", nullptr},
        {"a range without the host", set({"http_proxy"}, {{"no_proxy", "10.0.0.0/8,127.0.0.0/32,128.0.0.0/1"}}),
         false, "127.0.0.1", "http_proxy"},
        {"0 bits are all 32", set({"http_proxy"}, {{"no_proxy", "0.0.0.0/0"}}), false, "127.0.0.1", "http_proxy"},
        {"bits beyond 32", set({"http_proxy"}, {{"no_proxy", "127.0.0.1/33,127.0.0.1/-1"}}), false, "127.0.0.1",
         "http_proxy"},
        {"bits that are no number", set({"http_proxy"}, {{"no_proxy", "127.0.0.1/any"}}), false, "127.0.0.1",
         nullptr},
        // An IPv6 host is compared as text: the entry without brackets, in its short form.
        {"::1", set({"http_proxy"}, {{"no_proxy", "::1"}}), false, "::1", nullptr},
        {"::1 as libcurl writes it", set({"http_proxy"}, {{"no_proxy", "::1"}}), false, "0:0:0:0:0:0:0:1", nullptr},
        {"[::1] is no entry for ::1", set({"http_proxy"}, {{"no_proxy", "[::1]"}}), false, "::1", "http_proxy"},
        {"the long form of ::1", set({"https_proxy"}, {{"no_proxy", "0:0:0:0:0:0:0:1"}}), true, "::1", "https_proxy"},
        {"no range names an IPv6 host", set({"http_proxy"}, {{"no_proxy", "::1/128,::/0"}}), false, "::1",
         "http_proxy"},
        {"localhost is not ::1", set({"http_proxy"}, {{"no_proxy", "localhost,127.0.0.1"}}), false, "::1",
         "http_proxy"},
        // Names: the host or a domain it is in, in any letter case, leading and trailing dots aside.
        {".example.com", set({"http_proxy"}, {{"no_proxy", ".example.com"}}), false, "db.example.com", nullptr},
        {"example.com", set({"https_proxy"}, {{"no_proxy", "example.com"}}), true, "db.example.com", nullptr},
        {".example.com names example.com", set({"http_proxy"}, {{"no_proxy", ".example.com"}}), false, "example.com",
         nullptr},
        {"EXAMPLE.COM.", set({"http_proxy"}, {{"no_proxy", "other.org\tEXAMPLE.COM."}}), false, "db.example.com",
         nullptr},
        {"a top-level domain", set({"http_proxy"}, {{"no_proxy", "com"}}), false, "db.example.com", nullptr},
        {"a name's tail", set({"http_proxy"}, {{"no_proxy", "ample.com,*.example.com,..example.com"}}), false,
         "db.example.com", "http_proxy"},
        {"a port is no part of an entry", set({"http_proxy"}, {{"no_proxy", "db.example.com:80"}}), false,
         "db.example.com", "http_proxy"},
    };
    for (const auto& c : cases)
    {
        const ProxyEnvironment environment(c.variables);
        const std::optional<DriverSupport::CurlProxy> proxy = DriverSupport::CurlProxiesRequest(c.https, c.host);
        EXPECT_EQ(proxy ? proxy->variable : "none", c.proxy != nullptr ? c.proxy : "none") << c.name;
        if (proxy && c.proxy != nullptr)
        {
            EXPECT_EQ(proxy->address, "127.0.0.1:" + proxies[c.proxy]->PortText()) << c.name;
        }
        EXPECT_EQ(PortLibcurlTried(c.https, c.host, target.PortText()),
                  c.proxy != nullptr ? proxies[c.proxy]->PortText() : target.PortText())
            << c.name << ": libcurl itself";
    }
}

// libcurl's own failure for a request to a port where nothing listens, through the proxy of
// the environment (proxy.example.com is 127.0.0.1).
std::string LibcurlFailureThroughProxy()
{
    const LoopbackPort target(LoopbackPort::Kind::kRefusing);
    return LibcurlFailure("http://127.0.0.1:" + target.PortText() + "/", "proxy.example.com:1080:127.0.0.1");
}

TEST(TransportConnectFailure, AProxyIsNamedByHostAndPortAsLibcurlReadsItNeverByItsCredentials)
{
    const struct
    {
        std::string value;
        std::string address; // empty: libcurl cannot use the value
        std::string scheme;
        bool atInUserInfo;
    } cases[] = {
        {"http://user:pw@127.0.0.1:3128/", "127.0.0.1:3128", "http", false},
        {"user:pw@proxy.example.com", "proxy.example.com:1080", "http", false},
        {"https://us%40er:p%3Aw@[::1]", "[::1]:443", "https", false},
        {"socks5h://127.0.0.1", "127.0.0.1:1080", "socks5h", false},
        {"SOCKS://127.0.0.1:1081", "127.0.0.1:1081", "socks", false},
        {"http://u:p@127.0.0.1:1:2", "", "", false},
        // Schemes libcurl takes for no proxy, also where it guesses them from the host's name.
        {"foo://127.0.0.1:3128", "", "foo", false},
        {"socks6://127.0.0.1:1080", "", "socks6", false},
        {"ftp.example:21", "", "ftp", false},
        // An "@" of the user or the password not written %40.
        {"http://us@er:p@ss@127.0.0.1:3128", "", "", true},
        {"user:p@ss@127.0.0.1", "", "", true},
    };
    for (const auto& c : cases)
    {
        const ProxyEnvironment environment({{"all_proxy", c.value}});
        const std::optional<DriverSupport::CurlProxy> proxy = DriverSupport::CurlProxiesRequest(false, "Db.Example.COM.");
        ASSERT_TRUE(proxy.has_value()) << c.value;
        EXPECT_EQ(proxy->address, c.address) << c.value;
        EXPECT_EQ(proxy->scheme, c.scheme) << c.value;
        EXPECT_EQ(proxy->atInUserInfo, c.atInUserInfo) << c.value;
        EXPECT_EQ(proxy->bypassEntry, "db.example.com") << c.value;
        const std::string libcurl = LibcurlFailureThroughProxy();
        EXPECT_EQ(libcurl.rfind("Unsupported proxy", 0) == 0, c.address.empty())
            << c.value << ": libcurl says " << libcurl;
    }
}

TEST(TransportConnectFailure, ARequestThroughAProxyFailedWhereItCouldGoNoFurther)
{
    const DriverSupport::CurlProxy http{"http_proxy", "127.0.0.1:3128", "http", false, "127.0.0.1", ""};
    const DriverSupport::CurlProxy socks{"all_proxy", "127.0.0.1:1080", "socks5h", false, "127.0.0.1", ""};
    using Place = QNProxyPlace;
    const struct
    {
        const char* name;
        const DriverSupport::CurlProxy& proxy;
        int result;
        bool firstRequest;
        bool https;
        long tunnelStatus;
        long proxyError;
        Place place;
    } cases[] = {
        {"nothing listens at the proxy", http, CURLE_COULDNT_CONNECT, false, false, 0, 0, Place::kAtProxy},
        {"the proxy's name does not resolve", socks, CURLE_COULDNT_RESOLVE_PROXY, false, true, 0, 0,
         Place::kAtProxy},
        {"libcurl cannot use the value", http, CURLE_COULDNT_CONNECT, true, false, 0, 0, Place::kAtProxy},
        {"the proxy refused the tunnel", http, CURLE_RECV_ERROR, false, true, 502, 0, Place::kAtProxy},
        {"the proxy asked for credentials", http, CURLE_RECV_ERROR, false, true, 407, 0, Place::kAtProxy},
        {"the proxy closed on the CONNECT of the first request", http, CURLE_RECV_ERROR, true, true, 0, 0,
         Place::kAtProxy},
        // A plain HTTP request that an HTTP proxy closed: its own failure or the server's close.
        {"the first request closed unanswered", http, CURLE_GOT_NOTHING, true, false, 0, 0,
         Place::kProxyOrServer},
        {"the first request reset", http, CURLE_RECV_ERROR, true, false, 0, 0, Place::kProxyOrServer},
        // Beyond the proxy.
        {"a close after an answer may be the server's", http, CURLE_GOT_NOTHING, false, false, 0, 0,
         Place::kNone},
        {"a close through the tunnel is the server's", http, CURLE_RECV_ERROR, true, true, 200, 0,
         Place::kNone},
        {"a TLS failure through the tunnel is the server's", http, CURLE_SSL_CONNECT_ERROR, true, true, 200,
         0, Place::kNone},
        {"a close after SOCKS connected is the server's", socks, CURLE_GOT_NOTHING, true, false, 0, 0,
         Place::kNone},
        {"over HTTPS too", socks, CURLE_RECV_ERROR, true, true, 0, 0, Place::kNone},
    };
    for (const auto& c : cases)
    {
        // As numbers: kNone 0, kAtProxy 1, kServerUnreachable 2, kProxyOrServer 3.
        const QNLinkFailure through{c.result,       "why",        c.firstRequest, c.proxy,
                                    c.tunnelStatus, c.proxyError, c.https};
        EXPECT_EQ(static_cast<int>(PlaceOfFailure(through)), static_cast<int>(c.place)) << c.name;
        QNLinkFailure direct = through;
        direct.proxy.reset();
        EXPECT_EQ(static_cast<int>(PlaceOfFailure(direct)), static_cast<int>(Place::kNone)) << c.name;
    }
    // What libcurl made of a SOCKS proxy's answer: the server out of its reach (SOCKS5 replies 3 to
    // 6, SOCKS4 91, the server's name not resolved for it), or a failure of the proxy's own.
    const std::pair<std::vector<long>, Place> replies[] = {
        {{CURLPX_REPLY_NETWORK_UNREACHABLE, CURLPX_REPLY_HOST_UNREACHABLE, CURLPX_REPLY_CONNECTION_REFUSED,
          CURLPX_REPLY_TTL_EXPIRED, CURLPX_REQUEST_FAILED, CURLPX_RESOLVE_HOST},
         Place::kServerUnreachable},
        {{CURLPX_CLOSED, CURLPX_NO_AUTH, CURLPX_REPLY_GENERAL_SERVER_FAILURE, CURLPX_REPLY_NOT_ALLOWED,
          CURLPX_REPLY_COMMAND_NOT_SUPPORTED},
         Place::kAtProxy},
    };
    for (const auto& [errors, place] : replies)
    {
        for (const long error : errors)
        {
            for (const bool https : {false, true})
            {
                EXPECT_EQ(
                    static_cast<int>(PlaceOfFailure({CURLE_PROXY, "why", true, socks, 0, error, https})),
                    static_cast<int>(place))
                    << "CURLPX " << error;
            }
        }
    }
}

TEST(TransportConnectFailure, AFailureAtTheProxyNamesItsVariableHostAndPortAndNoProxy)
{
    const LoopbackPort target(LoopbackPort::Kind::kRefusing);
    const LoopbackPort proxy(LoopbackPort::Kind::kRefusing);
    const std::string password = "pr0xy-s3cret"; // "s3cret" also where an "@" stands for its "-"
    const std::string address = "127.0.0.1:" + proxy.PortText();
    const std::string at = "http://user:" + password + "@" + address;
    const std::string set = "set no_proxy=127.0.0.1";
    const struct
    {
        const char* name;
        std::map<std::string, std::string> variables;
        bool ssl;
        const char* key;
        std::vector<std::string> parameters; // after libcurl's reason
        const char* reason;                 // words of libcurl's reason
    } cases[] = {
        // clang-format off
        {"nothing listens at the proxy", {{"http_proxy", at}}, false, "QNProxyFailed",
         {address, "http_proxy", set}, "port"},
        {"over HTTPS", {{"HTTPS_PROXY", address}}, true, "QNProxyFailed", {address, "HTTPS_PROXY", set},
         "port"},
        // A no_proxy list the user has is added to, not replaced: no_proxy, else NO_PROXY, as libcurl
        // reads them.
        {"no_proxy holds a list",
         {{"http_proxy", at}, {"no_proxy", "localhost,.example.com"}, {"NO_PROXY", "*"}}, false,
         "QNProxyFailed", {address, "http_proxy", "add 127.0.0.1 to no_proxy"}, "port"},
        {"NO_PROXY holds a list", {{"https_proxy", at}, {"no_proxy", ""}, {"NO_PROXY", "10.0.0.0/8"}}, true,
         "QNProxyFailed", {address, "https_proxy", "add 127.0.0.1 to NO_PROXY"}, "port"},
        {"a name that does not resolve",
         {{"all_proxy", "http://user:" + password + "@no-such-proxy.invalid:3128"}}, false, "QNProxyFailed",
         {"no-such-proxy.invalid:3128", "all_proxy", set},
         "Could not resolve proxy: no-such-proxy.invalid"},
        {"a value libcurl cannot use", {{"http_proxy", "http://user:" + password + "@127.0.0.1:1:2"}}, false,
         "QNProxyUnreadable", {"http_proxy", set}, "http://*****@127.0.0.1:1:2"},
        // The request never left: libcurl takes these schemes for no proxy.
        {"a scheme of no proxy", {{"http_proxy", "foo://" + address}}, false, "QNProxyUnreadable",
         {"http_proxy", set}, "Unsupported proxy scheme"},
        {"socks6", {{"all_proxy", "socks6://" + address}}, true, "QNProxyUnreadable", {"all_proxy", set},
         "Unsupported proxy scheme"},
        {"a scheme libcurl guesses from the name",
         {{"http_proxy", "ftp.example:21"}, {"no_proxy", "localhost"}}, false, "QNProxyUnreadable",
         {"http_proxy", "add 127.0.0.1 to no_proxy"}, "Unsupported proxy scheme"},
        {"an @ in the password", {{"http_proxy", "http://user:pr0xy@s3cret@" + address}}, false,
         "QNProxyUnreadableAt", {"http_proxy", set}, "Unsupported proxy syntax"},
        // clang-format on
    };
    CapturingLogger logger;
    for (const auto& c : cases)
    {
        const ProxyEnvironment environment(c.variables);
        QNConnectionSettings settings = SettingsAt(target.PortText(), c.ssl);
        settings.CurlDebugLogging = true;
        RESTAction rest(settings, logger);
        const Failure failure = FailureOf([&] { OpenConnection(rest); });
        EXPECT_EQ(failure.key, c.key) << c.name;
        EXPECT_EQ(failure.sqlState, "08001") << c.name;
        ASSERT_EQ(failure.parameters.size(), c.parameters.size() + 1) << c.name;
        EXPECT_EQ(std::vector<std::string>(failure.parameters.begin() + 1, failure.parameters.end()), c.parameters)
            << c.name;
        EXPECT_NE(failure.parameters[0].find(c.reason), std::string::npos) << c.name << ": " << failure.parameters[0];
        for (const std::string& parameter : failure.parameters)
        {
            EXPECT_EQ(parameter.find("s3cret"), std::string::npos) << c.name << ": " << parameter;
        }
    }
    EXPECT_EQ(logger.AllText().find("s3cret"), std::string::npos) << "the wire log";
    EXPECT_NE(logger.AllText().find("Uses proxy env variable http_proxy == 'http://*****@127.0.0.1:"),
              std::string::npos);
}

TEST(TransportConnectFailure, TheLoginTimeoutThroughAProxyNamesTheProxy)
{
    const LoopbackPort silentProxy(LoopbackPort::Kind::kSilent);
    const LoopbackPort target(LoopbackPort::Kind::kRefusing);
    const ProxyEnvironment environment({{"http_proxy", "http://user:pw@127.0.0.1:" + silentProxy.PortText()}});
    CapturingLogger logger;
    QNConnectionSettings settings = SettingsAt(target.PortText());
    settings.LoginTimeout = 1;
    settings.LoginDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    RESTAction rest(settings, logger);
    const Failure failure = FailureOf([&] { OpenConnection(rest); });
    EXPECT_EQ(failure.key, "QNLoginTimedOutThroughProxyOneSecond");
    EXPECT_EQ(failure.sqlState, "HYT00");
    ASSERT_EQ(failure.parameters.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(failure.parameters.begin() + 1, failure.parameters.end()),
              (std::vector<std::string>{"1", "127.0.0.1", target.PortText(), "127.0.0.1:" + silentProxy.PortText(),
                                        "http_proxy"}));
    EXPECT_NE(failure.parameters[0].find("timed out"), std::string::npos) << failure.parameters[0];

    // A deadline gone before the exchange begins.
    settings.LoginDeadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    RESTAction late(settings, logger);
    EXPECT_EQ(FailureOf([&] { OpenConnection(late); }).key, "QNLoginTimedOutThroughProxyOneSecond");
}
