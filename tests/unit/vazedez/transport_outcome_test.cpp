// What an exchange ends with: HTTP statuses as diagnostics (401 and 403 are 28000), Basic and
// Negotiate authentication, time limits, cancel from another thread, the answer cap, large
// chunked answers, room made for an announced body within the cap, a peer that drops its TLS
// connection (no SIGPIPE), and a debug log that shows the wire without its secrets.
#include "../common/TempDirectory.h"
#include "ProxyEnvironment.h"
#include "TransportTestSupport.h"
#include "vazedez/transport/RESTCallbacks.h"
#include "vazedez/transport/RESTDebugText.h"

#include <chrono>
#include <csignal>
#include <thread>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
double SecondsOf(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QNConnectionSettings WithBasic(QNConnectionSettings settings, const char* user, const char* password)
{
    settings.AuthMech = kAuthMechUserPassword;
    settings.UID = user;
    settings.PWD = password;
    return settings;
}

// A request whose answer is a result set with one text value of the given length.
std::string LongTextRequests(RESTAction& rest, std::size_t length)
{
    const std::string open = OpenConnectionRequest();
    const std::string id = open.substr(open.find("\"connectionId\":\"") + 16, open.find("\",\"info") - open.find("\"connectionId\":\"") - 16);
    PostRequest(rest, open);
    const std::string created = PostRequest(rest, "{\"request\":\"createStatement\",\"connectionId\":\"" + id + "\"}");
    const std::size_t at = created.find("\"statementId\":");
    const std::string statement = created.substr(at + 14, created.find_first_of(",}", at) - at - 14);
    return "{\"request\":\"prepareAndExecute\",\"connectionId\":\"" + id + "\",\"statementId\":" + statement +
           ",\"sql\":\"SELECT replace(hex(zeroblob(" + std::to_string(length / 2) +
           ")), '00', 'xy') AS t\",\"maxRowsTotal\":-1,\"maxRowsInFirstFrame\":10}";
}
} // namespace

TEST(TransportOutcome, StatusesBecomeDiagnosticsWithTheServersBodyKept)
{
    QueryServerProcess server;
    CapturingLogger logger;
    RESTAction rest(SettingsFor(server), logger);
    const struct
    {
        const char* status;
        const char* key;
        const char* sqlState;
    } cases[] = {
        {"401", "QNCredentialsAsked", "28000"}, {"403", "QNAuthError", "28000"}, {"404", "QNHttpErr", "HY000"},
        {"304", "QNHttpErr", "HY000"},   {"500", "QNHttpErr", "HY000"},   {"503", "QNHttpErr", "HY000"},
    };
    for (const auto& c : cases)
    {
        AddFault(server, std::string("status=") + c.status);
        std::string answer;
        const Failure failure = FailureOf([&] {
            const std::string request = OpenConnectionRequest();
            rest.Post(kAvaticaContentType, kAvaticaAccept, "/", BuildDefaultHttpHeaders(), answer,
                      RequestBody{request.data(), request.size(), 0});
        });
        EXPECT_EQ(failure.key, c.key) << c.status;
        EXPECT_EQ(failure.sqlState, c.sqlState) << c.status;
        EXPECT_EQ(failure.parameters, std::vector<std::string>{c.status});
        EXPECT_EQ(rest.GetHttpStatus(), std::stoi(c.status));
        if (std::string(c.status) == "500")
        {
            EXPECT_NE(answer.find("\"error\""), std::string::npos) << answer;
        }
    }
    EXPECT_NO_THROW(OpenConnection(rest)) << "the transport stays usable";
}

TEST(TransportOutcome, BasicCredentialsAreCheckedAndNegotiateSendsNone)
{
    QueryServerProcess server({"--user", "u\xc3\xa9", "--password", "p:w\xc3\xa9"});
    CapturingLogger logger;
    RESTAction right(WithBasic(SettingsFor(server), "u\xc3\xa9", "p:w\xc3\xa9"), logger);
    EXPECT_NO_THROW(OpenConnection(right));
    RESTAction wrong(WithBasic(SettingsFor(server), "u\xc3\xa9", "nope"), logger);
    EXPECT_EQ(FailureOf([&] { OpenConnection(wrong); }).sqlState, "28000");
    // Without AuthMech no credentials were sent: the server asks for them, it refused none.
    RESTAction none(SettingsFor(server), logger);
    EXPECT_EQ(FailureOf([&] { OpenConnection(none); }).key, "QNCredentialsAsked");
    QNConnectionSettings kerberos = WithBasic(SettingsFor(server), "u\xc3\xa9", "p:w\xc3\xa9");
    kerberos.AuthMech = kAuthMechKerberos;
    RESTAction negotiate(kerberos, logger);
    EXPECT_EQ(FailureOf([&] { OpenConnection(negotiate); }).key, "QNKerberosAuthError")
        << "a Basic-only server gets no user name or password from Negotiate";
    EXPECT_EQ(Journal(server).front().user, "u\xc3\xa9");
}

// The login's token comes before the request: without a ticket nothing is sent, also to a server
// that would not have asked for Negotiate (the session cookie of a real login: the Kerberos
// end-to-end tests).
TEST(TransportOutcome, NegotiateWithoutATicketSendsNoRequest)
{
    QueryServerProcess server({"--set-cookie", "session=s1; Path=/"});
    CapturingLogger logger;
    const ScopedEnvironment noTicket("KRB5CCNAME", "FILE:/nonexistent/orvane-no-ticket.cache");
    QNConnectionSettings settings = SettingsFor(server);
    settings.AuthMech = kAuthMechKerberos;
    RESTAction rest(settings, logger);
    const Failure failure = FailureOf([&] { OpenConnection(rest); });
    EXPECT_EQ(failure.key, "QNKerberosAuthError");
    EXPECT_EQ(failure.sqlState, "28000");
    EXPECT_TRUE(Journal(server).empty());
}

TEST(TransportOutcome, TimeLimitsEndAnExchangeWithASilentServer)
{
    QueryServerProcess server({"--fault", "delay=30,count=always"});
    CapturingLogger logger;
    QNConnectionSettings settings = SettingsFor(server);
    settings.ConnectionTimeout = 1;
    RESTAction rest(settings, logger);
    Failure failure;
    EXPECT_LT(SecondsOf([&] { failure = FailureOf([&] { OpenConnection(rest); }); }), 15.0);
    EXPECT_EQ(failure.key, "QNRequestTimedOut");
    EXPECT_EQ(failure.sqlState, "HYT01") << "the connection's own limit";

    ExchangeControl query;
    query.timeoutSeconds = 1;
    failure = FailureOf([&] { PostRequest(rest, OpenConnectionRequest(), query); });
    EXPECT_EQ(failure.key, "QNRequestTimedOut");
    EXPECT_EQ(failure.sqlState, "HYT00") << "a statement's query timeout";
}

TEST(TransportOutcome, ACancelFromAnotherThreadEndsTheWait)
{
    QueryServerProcess server({"--fault", "delay=30"});
    CapturingLogger logger;
    RESTAction rest(SettingsFor(server), logger);
    std::atomic<bool> canceled{false};
    ExchangeControl control;
    control.isAborted = [&] { return canceled.load(); };
    std::thread canceler([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        canceled = true;
    });
    Failure failure;
    const double seconds = SecondsOf([&] { failure = FailureOf([&] { PostRequest(rest, OpenConnectionRequest(), control); }); });
    canceler.join();
    EXPECT_LT(seconds, 15.0);
    EXPECT_EQ(failure.key, "QNRequestCanceled");
    EXPECT_EQ(failure.sqlState, "HY008");

    // A stop question that throws counts as a stop, and the exception stays inside.
    ExchangeControl throwing;
    throwing.isAborted = []() -> bool { throw std::runtime_error("no"); };
    EXPECT_EQ(FailureOf([&] { PostRequest(rest, OpenConnectionRequest(), throwing); }).key, "QNRequestCanceled");
}

TEST(TransportOutcome, LargeAnswersArriveWholeAndAnswersBeyondTheCapAreRefused)
{
    QueryServerProcess server;
    CapturingLogger logger;
    RESTAction rest(SettingsFor(server), logger);
    const std::string request = LongTextRequests(rest, 300000);
    const std::string answer = PostRequest(rest, request);
    EXPECT_GT(answer.size(), 300000u);
    std::string pairs;
    for (int i = 0; i < 150000; ++i)
        pairs += "xy";
    EXPECT_NE(answer.find(pairs), std::string::npos);

    RESTAction capped(SettingsFor(server), logger, 100000);
    const Failure failure = FailureOf([&] { PostRequest(capped, LongTextRequests(capped, 300000)); });
    EXPECT_EQ(failure.key, "QNAnswerTooLarge");
    EXPECT_EQ(failure.parameters, std::vector<std::string>{"100000"});
    EXPECT_NO_THROW(OpenConnection(capped));
}

TEST(TransportOutcome, AnAnnouncedBodyGetsRoomWithinTheCapOnly)
{
    const struct
    {
        const char* line;
        std::size_t room; // at least this much capacity afterwards; 0: none made
    } cases[] = {
        {"Content-Length: 200000\r\n", 200000},
        {"content-length:\t250000\r\n", 250000},
        {"Content-Length: 300000\r\n", 300000}, // the cap itself
        {"Content-Length: 300001\r\n", 0},
        {"Content-Length: 99999999999999999999999\r\n", 0},
        {"Content-Length: -5\r\n", 0},
        {"Content-Length: \r\n", 0},
        {"Content-Type: 200000\r\n", 0},
    };
    for (const auto& c : cases)
    {
        std::string answer;
        RESTExchange exchange;
        exchange.answer = &answer;
        exchange.maxAnswerBytes = 300000;
        std::string line = c.line;
        EXPECT_EQ(WriteHeaderToString(line.data(), 1, line.size(), &exchange), line.size()) << c.line;
        if (c.room != 0)
            EXPECT_GE(answer.capacity(), c.room) << c.line;
        else
            EXPECT_LT(answer.capacity(), 1000u) << c.line;
        EXPECT_TRUE(answer.empty());
    }
}

TEST(TransportOutcome, APeerDroppingItsTlsConnectionRaisesNoSigpipe)
{
    // The default action of SIGPIPE ends the process: this test dies if one reaches it.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    CapturingLogger logger;
    {
        QueryServerProcess server(TlsOptions("signed"));
        RESTAction rest(SettingsFor(server, true), logger);
        OpenConnection(rest);
        // A kept connection that dies before the answer ends the exchange; nothing is sent again.
        AddFault(server, "drop", true);
        EXPECT_EQ(FailureOf([&] { OpenConnection(rest); }).key, "QNAvaticaAPIErr");
        OpenConnection(rest);
        server.Kill();
        EXPECT_EQ(FailureOf([&] { OpenConnection(rest); }).key, "QNAvaticaAPIErr");
        const std::string big(4 << 20, ' ');
        EXPECT_TRUE(FailureOf([&] { PostRequest(rest, big + OpenConnectionRequest()); }).thrown);
    }
    std::signal(SIGPIPE, previous);
}

TEST(TransportOutcome, TheDebugLogShowsTheWireWithoutSecrets)
{
    QueryServerProcess server({"--user", "someone", "--password", "s3cr3t-pw"});
    CapturingLogger logger;
    QNConnectionSettings settings = WithBasic(SettingsFor(server), "someone", "s3cr3t-pw");
    settings.CurlDebugLogging = true;
    RESTAction rest(settings, logger);
    std::string answer;
    // A body that holds the password (a statement may): the connection's secrets catch it there.
    std::string request = OpenConnectionRequest();
    request.replace(request.find("\"info\":{}"), 9, "\"info\":{\"note\":\"s3cr3t-pw\"}");
    rest.Post(kAvaticaContentType, kAvaticaAccept, "/",
              {"User-Agent: Quillon", "Cookie: session=abc123", "Connection: keep-alive"}, answer,
              RequestBody{request.data(), request.size(), 0});
    const std::string log = logger.AllText();
    EXPECT_NE(log.find("Infor type: CURLINFO_HEADER_OUT"), std::string::npos);
    EXPECT_NE(log.find("Authorization: *****"), std::string::npos);
    EXPECT_NE(log.find("Cookie: *****"), std::string::npos);
    EXPECT_NE(log.find("openConnection"), std::string::npos) << "the body is logged";
    EXPECT_EQ(log.find("s3cr3t-pw"), std::string::npos);
    EXPECT_EQ(log.find("c29tZW9uZTpzM2NyM3QtcHc="), std::string::npos) << "no Basic token";
    EXPECT_EQ(log.find("abc123"), std::string::npos);
    EXPECT_NE(log.find("with user '*****'"), std::string::npos) << "libcurl's own text";
    EXPECT_EQ(log.find("someone"), std::string::npos) << "no user name";
}

TEST(TransportOutcome, MaskedHeaderTextKeepsLinesAndHidesCredentialValues)
{
    EXPECT_EQ(MaskedHeaderText("POST / HTTP/1.1\r\nauthorization: Basic eDp5\r\nHost: h\r\n"
                               "Proxy-Authorization : x\r\nSet-Cookie: a=b\r\nX-Cookie: c\r\n\r\n"),
              "POST / HTTP/1.1\r\nauthorization: *****\r\nHost: h\r\nProxy-Authorization : *****\r\n"
              "Set-Cookie: *****\r\nX-Cookie: c\r\n\r\n");
    EXPECT_EQ(MaskedHeaderText(std::string_view("A: \x01\0b\n", 7)), std::string("A: ..b\n"));
    EXPECT_EQ(MaskedHeaderText("Cookie: no line end"), "Cookie: *****");
    EXPECT_EQ(MaskedHeaderText("Location: http://u:pw@127.0.0.1:9/x\r\n"), "Location: http://*****@127.0.0.1:9/x\r\n");
}

TEST(TransportOutcome, LibcurlsTextHidesUserNamesAndTheUserInformationOfEveryUrl)
{
    const std::string longPassword(300, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"Server auth using Basic with user 'alice'\n", "Server auth using Basic with user '*****'\n"},
        {"Proxy auth using Basic with user 'o'brien'\n", "Proxy auth using Basic with user '*****'\n"},
        {"Connected to 127.0.0.1\nServer auth using Basic with user 'bob'",
         "Connected to 127.0.0.1\nServer auth using Basic with user '*****'"},
        {"with user 'unterminated\n", "with user '*****\n"},
        {"Connection #0 left intact\n", "Connection #0 left intact\n"},
        // libcurl names the proxy of the environment as the variable holds it.
        {"Uses proxy env variable http_proxy == 'http://user:s3cret@127.0.0.1:9'\n",
         "Uses proxy env variable http_proxy == 'http://*****@127.0.0.1:9'\n"},
        {"Uses proxy env variable HTTPS_PROXY == 'https://us%40er:p%3Aw%20d@proxy.example:3128/'\n",
         "Uses proxy env variable HTTPS_PROXY == 'https://*****@proxy.example:3128/'\n"},
        // libcurl takes a value without a scheme for an HTTP proxy.
        {"Uses proxy env variable all_proxy == 'user:pw@127.0.0.1:9'", "Uses proxy env variable all_proxy == '*****@127.0.0.1:9'"},
        {"Proxy user:pw@[::1]:9 refused", "Proxy *****@[::1]:9 refused"},
        // A password with quotes, blanks and "@" in it, which libcurl refuses as it is.
        {"Unsupported proxy syntax in 'http://u:pa'ss w@rd@127.0.0.1:9'", "Unsupported proxy syntax in 'http://*****@127.0.0.1:9'"},
        {"Uses proxy env variable http_proxy == 'u:pa ss@h:9'", "Uses proxy env variable http_proxy == '*****@h:9'"},
        // Several URLs on a line: each keeps its host.
        {"from 'http://a:b@h1:1' to 'c:d@h2:2' and ftp://e:f@h3", "from 'http://*****@h1:1' to '*****@h2:2' and ftp://*****@h3"},
        // A line libcurl cut at its limit within a password.
        {"Uses proxy env variable http_proxy == 'http://u:" + longPassword, "Uses proxy env variable http_proxy == 'http://*****"},
        {"Unsupported proxy syntax in 'u:" + longPassword, "Unsupported proxy syntax in '*****"},
        // URLs without user information stay, a long line's closed URL too.
        {"Issue another request to this URL: 'http://127.0.0.1:8765/x'\n",
         "Issue another request to this URL: 'http://127.0.0.1:8765/x'\n"},
        {"Establish HTTP proxy tunnel to 127.0.0.1:8765\n", "Establish HTTP proxy tunnel to 127.0.0.1:8765\n"},
        {longPassword + " http://h:9/p", longPassword + " http://h:9/p"},
    };
    for (const auto& [text, masked] : cases)
    {
        EXPECT_EQ(MaskedInfoText(text), masked);
    }
    // libcurl's error text, which a diagnostic carries.
    EXPECT_EQ(MaskedUrlUserInfo("Unsupported proxy scheme for 'foo://u:secret@127.0.0.1:9'"),
              "Unsupported proxy scheme for 'foo://*****@127.0.0.1:9'");
}

TEST(TransportOutcome, LibcurlsLineOfEachHttp2HeaderAndOfACookieItTookHideTheirValues)
{
    const std::pair<std::string, std::string> cases[] = {
        // libcurl 7.88 shows each header of an HTTP/2 request so, later ones with the protocol
        // and the stream.
        {"h2h3 [authorization: Basic YWxpY2U6czNjcjN0LXB3]\n", "h2h3 [authorization: *****]\n"},
        {"h2h3 [proxy-authorization: Basic dTpw]", "h2h3 [proxy-authorization: *****]"},
        {"h2h3 [cookie: VQSSESSION=0c97; b=[x]]", "h2h3 [cookie: *****]"},
        {"[HTTP/2] [1] [authorization: Negotiate YIIC4gYGKwYB]", "[HTTP/2] [1] [authorization: *****]"},
        {"[HTTP/3] [0] [Set-Cookie : s=1]", "[HTTP/3] [0] [Set-Cookie : *****]"},
        {"h2h3 [Authorization:x]", "h2h3 [Authorization: *****]"},
        // Any other line that names a credential header: its value to the line's end.
        {"header Proxy-Authorization: Basic dTpw refused\n", "header Proxy-Authorization: *****\n"},
        // The cookie engine names the cookie it took with its value.
        {"Added cookie VQSSESSION=\"0c975f7e\" for domain localhost, path /, expire 0\n",
         "Added cookie VQSSESSION=***** for domain localhost, path /, expire 0\n"},
        {"Replaced cookie s=\"a for domain b\" for domain h, path /, expire 0",
         "Replaced cookie s=***** for domain h, path /, expire 0"},
        // Other headers and names that only hold a credential header's name stay.
        {"h2h3 [:authority: 127.0.0.1:48444]", "h2h3 [:authority: 127.0.0.1:48444]"},
        {"h2h3 [x-cookie: c]", "h2h3 [x-cookie: c]"},
        {"h2h3 [cookies: c]", "h2h3 [cookies: c]"},
        {"skipped cookie with bad tailmatch domain: example.com", "skipped cookie with bad tailmatch domain: example.com"},
        {"Server auth using Negotiate with user ''", "Server auth using Negotiate with user '*****'"},
    };
    for (const auto& [text, masked] : cases)
    {
        EXPECT_EQ(MaskedInfoText(text), masked);
    }
}

TEST(TransportOutcome, APasswordHoldingSchemesLineBreaksOrAnAtBeforeABlankIsMaskedWhole)
{
    const std::string longPassword(300, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"Unsupported proxy syntax in 'http://user:pa://ss@127.0.0.1:9'",
         "Unsupported proxy syntax in 'http://*****@127.0.0.1:9'"},
        {"Uses proxy env variable http_proxy == 'http://user:pa\nss@127.0.0.1:9'\n",
         "Uses proxy env variable http_proxy == 'http://*****@127.0.0.1:9'\n"},
        {"Unsupported proxy syntax in 'u:pa\r\nss@127.0.0.1:9'\r\nnext 'line'",
         "Unsupported proxy syntax in '*****@127.0.0.1:9'\r\nnext 'line'"},
        {"Unsupported proxy syntax in 'http://user:p@a b@127.0.0.1:9'",
         "Unsupported proxy syntax in 'http://*****@127.0.0.1:9'"},
        {"Uses proxy env variable all_proxy == 'u:p@a b@h:9'", "Uses proxy env variable all_proxy == '*****@h:9'"},
        {"Proxy user:p@a b@h:9 refused", "Proxy *****@h:9 refused"},
        // Cut at the limit within a password that holds "://".
        {"Unsupported proxy syntax in 'http://u:pa://" + longPassword, "Unsupported proxy syntax in 'http://*****"},
    };
    for (const auto& [text, masked] : cases)
    {
        EXPECT_EQ(MaskedUrlUserInfo(text), masked);
        EXPECT_EQ(MaskedInfoText(text), masked);
    }
    // A user name with a line break in it.
    EXPECT_EQ(MaskedInfoText("Server auth using Basic with user 'al\nice'\nConnected\n"),
              "Server auth using Basic with user '*****'\nConnected\n");
}

TEST(TransportOutcome, TheConnectionsOwnSecretsAreMaskedWhereverTheyStand)
{
    RESTLogSecrets secrets;
    {
        const ProxyEnvironment proxies({{"https_proxy", "http://proxy-user:pr0xy%21pw@127.0.0.1:3128"},
                                        {"all_proxy", "x:two\nlines@h:1"}});
        secrets.AddBasicCredentials("alice", "s3cr3t/pw");
        secrets.AddProxyCredentials();
    }
    const std::pair<std::string, std::string> infoCases[] = {
        {"text s3cr3t/pw and s3cr3t%2Fpw\n", "text ***** and *****\n"},
        {"the value YWxpY2U6czNjcjN0L3B3 here", "the value ***** here"},
        {"ab:pr0xy!pw:cd pr0xy%21pw", "ab:*****:cd *****"},
        {"Basic cHJveHktdXNlcjpwcjB4eSFwdw==", "Basic *****"},
        {"two\nlines", "*****"},
    };
    for (const auto& [text, masked] : infoCases)
    {
        EXPECT_EQ(MaskedInfoText(text, secrets), masked);
        EXPECT_EQ(MaskedUrlUserInfo(text, secrets), masked);
    }
    EXPECT_EQ(MaskedHeaderText("X-Echo: pr0xy!pw\r\n", secrets), "X-Echo: *****\r\n");
    std::string body = "{\"x\":\"s3cr3t/pw\"}";
    body.push_back('\0');
    EXPECT_EQ(MaskedDataText(body, secrets), "{\"x\":\"*****\"}.");
    // A secret that stands in a header's name leaves the header's value masked.
    RESTLogSecrets name;
    name.Add("Cookie");
    EXPECT_EQ(MaskedHeaderText("Cookie: session=abc\r\n", name), "*****: *****\r\n");
    // A short password is masked where a rule finds it, not wherever it stands.
    RESTLogSecrets shortOne;
    shortOne.AddBasicCredentials("u", "pw");
    EXPECT_EQ(MaskedInfoText("HTTP/1.1 pw 'http://u:pw@h'", shortOne), "HTTP/1.1 pw 'http://*****@h'");
    EXPECT_EQ(MaskedInfoText("dTpwdw==", shortOne), "*****");

    // The debug callback masks them in every kind of libcurl's text.
    CapturingLogger logger;
    RESTExchange exchange;
    exchange.debugLogger = &logger;
    exchange.secrets = secrets;
    const auto hand = [&](curl_infotype type, std::string piece)
    { HMDebugCallback(nullptr, type, piece.data(), piece.size(), &exchange); };
    hand(CURLINFO_TEXT, "echo s3cr3t/pw\n");
    hand(CURLINFO_HEADER_IN, "X-Echo: pr0xy!pw\r\n");
    hand(CURLINFO_DATA_OUT, "{\"password\":\"s3cr3t/pw\"}");
    const std::string log = logger.AllText();
    for (const char* secret : {"s3cr3t", "pr0xy"})
    {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
    }
}

TEST(TransportOutcome, LibcurlsErrorTextInADiagnosticShowsNoPartOfAProxyPassword)
{
    // Values libcurl cannot use: its error text names them whole.
    const struct
    {
        std::string value;
        std::string shown;
    } cases[] = {
        {"http://proxy-user:pr0xy-pw@127.0.0.1:1:2", "'http://*****@127.0.0.1:1:2'"},
        {"http://proxy-user:pr0xy://pw@127.0.0.1:9", "'http://*****@127.0.0.1:9'"},
        {"http://proxy-user:pr0xy\npw@127.0.0.1:9", "'http://*****@127.0.0.1:9'"},
        {"http://proxy-user:pr0xy@a b-pw@127.0.0.1:9", "'http://*****@127.0.0.1:9'"},
        // A quote after a blank looks like the start of a value: the connection's secrets catch it.
        {"http://proxy-user:pr0xy 'pw@127.0.0.1:9", "'http://*****@127.0.0.1:9'"},
    };
    CapturingLogger logger;
    for (const auto& c : cases)
    {
        const ProxyEnvironment proxy({{"http_proxy", c.value}});
        QNConnectionSettings settings;
        settings.Host = "127.0.0.1";
        settings.Port = "9";
        RESTAction rest(settings, logger);
        const Failure failure = FailureOf([&] { OpenConnection(rest); });
        ASSERT_TRUE(failure.thrown) << c.value;
        std::string text;
        for (const std::string& parameter : failure.parameters)
        {
            text += parameter + "\n";
        }
        EXPECT_NE(text.find("Unsupported proxy syntax in " + c.shown), std::string::npos) << c.value << ": " << text;
        for (const char* part : {"proxy-user", "pr0xy", "pw"})
        {
            EXPECT_EQ(text.find(part), std::string::npos) << part << " of " << c.value << " in " << text;
        }
    }
}

TEST(TransportOutcome, ADebugLineLibcurlHandsOverInPartsIsMaskedWhole)
{
    CapturingLogger logger;
    RESTExchange exchange;
    exchange.debugLogger = &logger;
    const auto hand = [&](curl_infotype type, std::string piece)
    { HMDebugCallback(nullptr, type, piece.data(), piece.size(), &exchange); };
    // A request head sent in two writes, its credentials cut in two.
    hand(CURLINFO_HEADER_OUT, "POST http://127.0.0.1:8765/ HTTP/1.1\r\nProxy-Authorization: Basic dXNlcjpw");
    hand(CURLINFO_TEXT, "Uses proxy env variable http_proxy == 'http://user:pass");
    hand(CURLINFO_HEADER_OUT, "YXNzd29yZA==\r\nHost: 127.0.0.1:8765\r\n\r\n");
    hand(CURLINFO_TEXT, "word@127.0.0.1:9'\n");
    // Left without its end when the transfer is over.
    hand(CURLINFO_HEADER_IN, "Set-Cookie: session=");
    LogWaitingDebugText(exchange);
    const std::string log = logger.AllText();
    EXPECT_NE(log.find("Proxy-Authorization: *****\r\nHost: 127.0.0.1:8765"), std::string::npos) << log;
    EXPECT_NE(log.find("http_proxy == 'http://*****@127.0.0.1:9'"), std::string::npos) << log;
    EXPECT_NE(log.find("Set-Cookie: *****"), std::string::npos) << log;
    for (const char* secret : {"dXNlcjpw", "YXNzd29yZA", "user:pass", "word@", "session="})
    {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
    }
}
