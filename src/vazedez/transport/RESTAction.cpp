#include "vazedez/transport/RESTAction.h"

#include "driver_support/DSCURLUtils.h"
#include "driver_support/DSLog.h"
#include "support/numbers/NumberConverter.h"
#include "support/platform/SigpipeBlock.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/transport/QNConnectLinkFailure.h"
#include "vazedez/transport/QNKerberosRefusal.h"
#include "vazedez/transport/QNLoginTimeout.h"
#include "vazedez/transport/QNNegotiateLogin.h"
#include "vazedez/transport/QNTlsConnectFailure.h"
#include "vazedez/transport/RESTCallbacks.h"
#include "vazedez/transport/RESTCurlOptions.h"
#include "vazedez/transport/RESTDebugText.h"
#include "vazedez/transport/RESTEndpoint.h"
#include "vazedez/transport/RESTResendRule.h"
#include "vazedez/transport/ServerCertificateCallbacks.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <curl/curl.h>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
constexpr const char* kNamespace = "Orvane::Vazedez";
constexpr const char* kClass = "RESTAction";
constexpr long kMaxRedirects = 50;
// Where OpenSSL finds the system's trusted certificates (hashed names).
constexpr const char* kSystemCertificateDirectory = "/etc/ssl/certs";
constexpr const char* kUnansweredRequest =
    "the connection closed after the request was sent and before any answer; whether the server ran it "
    "is not known, and it was not sent again";

// The variables through which OpenSSL's default locations move (a container's own store, a test's
// CA), as they do for every OpenSSL program.
const char* FromEnvironment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

orvane_wstring Decimal(long value)
{
    return Support::NumberConverter::ConvertInt64ToWString(value);
}

// Failures of the link itself: refused, reset, closed before the answer was whole.
bool IsLinkFailure(int result)
{
    switch (result)
    {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return true;
    default:
        return false;
    }
}

bool IsSuccessStatus(long status)
{
    return (status >= 200 && status <= 299) || status == 301 || status == 302 || status == 303 || status == 307 ||
           status == 308;
}
} // namespace

const std::vector<std::string>& BuildDefaultHttpHeaders()
{
    static const std::vector<std::string> kHeaders{"User-Agent: Quillon", "Connection: keep-alive"};
    return kHeaders;
}

RESTAction::RESTAction(const QNConnectionSettings& settings, Support::ILogger& logger, std::size_t maxAnswerBytes)
    : m_settings(settings), m_connectionTimeout(settings.ConnectionTimeout),
      m_loginDeadline(settings.LoginDeadline.time_since_epoch().count()), m_logger(logger),
      m_maxAnswerBytes(maxAnswerBytes)
{
    DriverSupport::InitializeCurl();
    m_baseEndpoint = BuildBaseEndpoint(m_settings);
    if (m_settings.AuthMech == kAuthMechKerberos && !DriverSupport::CurlHasNegotiate())
    {
        ORVANE_THROW(MakeVazedezError("QNKerberosUnavailable"));
    }
    m_curl = curl_easy_init();
    if (m_curl == nullptr)
    {
        ThrowApiError(curl_easy_strerror(CURLE_FAILED_INIT));
    }
    if (m_settings.AuthMech == kAuthMechKerberos)
    {
        // The session cookie a Negotiate login earns is kept for the transport's later requests.
        m_cookies = curl_share_init();
        if (m_cookies == nullptr || curl_share_setopt(m_cookies, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK)
        {
            curl_share_cleanup(m_cookies);
            curl_easy_cleanup(m_curl);
            ThrowApiError(curl_easy_strerror(CURLE_OUT_OF_MEMORY));
        }
    }
    DriverSupport::LogCurlVersionInfo(m_logger);
    m_endpoint = m_baseEndpoint;
    // What the log and the diagnostics never show of this connection's credentials.
    m_exchange.secrets.Add(m_settings.PWD);
    if (m_settings.AuthMech == kAuthMechUserPassword || m_settings.AuthMech == kAuthMechHostedGateway)
    {
        m_exchange.secrets.AddBasicCredentials(m_settings.UID, m_settings.PWD);
    }
}

RESTAction::~RESTAction()
{
    curl_easy_cleanup(m_curl);
    curl_share_cleanup(m_cookies);
}

std::string RESTAction::GetEndpoint() const
{
    Support::CriticalSectionLock lock(m_lock);
    return m_endpoint;
}

bool RESTAction::IsRedirected() const
{
    Support::CriticalSectionLock lock(m_lock);
    return m_redirected;
}

std::int32_t RESTAction::GetHttpStatus() const
{
    Support::CriticalSectionLock lock(m_lock);
    return m_httpStatus;
}

bool RESTAction::LastFailureWasTls() const
{
    Support::CriticalSectionLock lock(m_lock);
    return m_tlsFailure;
}

void RESTAction::Post(const std::string& contentType, const std::string& accept, const std::string& requestPath,
                      const std::vector<std::string>& headerLines, std::string& answer, const RequestBody& body,
                      const ExchangeControl& control)
{
    DriverSupport::LogEntrance(&m_logger, DS_LOG_SITE(kNamespace, kClass, "Post"));
    Support::CriticalSectionLock lock(m_lock);
    m_exchange.maxAnswerBytes = control.maxAnswerBytes != 0 ? control.maxAnswerBytes : m_maxAnswerBytes;
    SetEndpoint(requestPath);
    SetFunction(m_curl, CURLOPT_WRITEFUNCTION, &WriteResponseToString);
    answer.clear();
    m_exchange.answer = &answer;
    SetPointer(m_curl, CURLOPT_WRITEDATA, &m_exchange);
    DoAction(kRestPost, contentType, accept, headerLines, body, true, control);
}

void RESTAction::SetEndpoint(const std::string& requestPath)
{
    if (m_cookies != nullptr)
    {
        // libcurl's reset would lose the list the cookie option made; the cookies themselves
        // stay in the share.
        curl_easy_setopt(m_curl, CURLOPT_COOKIEFILE, static_cast<char*>(nullptr));
    }
    curl_easy_reset(m_curl);
    m_exchange.errorText[0] = '\0';
    SetPointer(m_curl, CURLOPT_ERRORBUFFER, m_exchange.errorText);
    if (m_settings.SSL)
    {
        SetLong(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
        if (m_settings.UseSystemTrustStore)
        {
            SetText(m_curl, CURLOPT_CAPATH, FromEnvironment("SSL_CERT_DIR", kSystemCertificateDirectory));
            if (const char* file = FromEnvironment("SSL_CERT_FILE", nullptr); file != nullptr)
            {
                SetText(m_curl, CURLOPT_CAINFO, file);
            }
        }
        else
        {
            SetText(m_curl, CURLOPT_CAINFO, m_settings.TrustedCerts.c_str());
        }
        SetLong(m_curl, CURLOPT_SSL_VERIFYHOST, m_settings.AllowHostNameCNMismatch ? 0L : 2L);
        // The system store asked for decides alone, revocation included, whatever
        // AllowSelfSignedServerCert says; standing in for a missing bundle it serves as the bundle.
        const bool storeDecides = m_settings.UseSystemTrustStore && !m_settings.SystemStoreStandsInForBundle;
        m_exchange.certificateCheck = ServerCertificateCheck{};
        m_exchange.certificateCheck.useSystemTrustStore = storeDecides;
        m_exchange.certificateCheck.allowSelfSigned = m_settings.AllowSelfSignedServerCert;
        if (storeDecides || m_settings.AllowSelfSignedServerCert)
        {
            SetFunction(m_curl, CURLOPT_SSL_CTX_FUNCTION, &SslContextCallback);
            SetPointer(m_curl, CURLOPT_SSL_CTX_DATA, &m_exchange.certificateCheck);
        }
    }
    else
    {
        SetLong(m_curl, CURLOPT_SSL_VERIFYPEER, 0L);
        SetLong(m_curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    // Requests and redirects keep the scheme the settings chose: with SSL on nothing ever goes
    // over plain HTTP, and with SSL off no unverified TLS connection is taken for a verified one.
    const char* protocols = m_settings.SSL ? "https" : "http";
    SetText(m_curl, CURLOPT_PROTOCOLS_STR, protocols);
    SetText(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    SetLong(m_curl, CURLOPT_NOSIGNAL, 1L);
    SetText(m_curl, CURLOPT_USERAGENT, "Vazedez");
    SetLong(m_curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    SetLong(m_curl, CURLOPT_TCP_KEEPALIVE, 1L);
    SetLong(m_curl, CURLOPT_HTTPGET, 1L);
    // A Kerberos transport follows redirects itself: each hop's login is made for the host that
    // hop goes to, and none is sent to a host it was not made for.
    SetLong(m_curl, CURLOPT_FOLLOWLOCATION, m_settings.AuthMech == kAuthMechKerberos ? 0L : 1L);
    // A 301, 302 or 303 would otherwise turn the POST into a GET without its body.
    SetLong(m_curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    SetOffset(m_curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_exchange.maxAnswerBytes));
    m_exchange.debugLogger = nullptr;
    // The proxy variables libcurl reads for this exchange.
    m_exchange.secrets.AddProxyCredentials();
    if (m_settings.CurlDebugLogging)
    {
        m_exchange.debugLogger = &m_logger;
        SetFunction(m_curl, CURLOPT_DEBUGFUNCTION, &HMDebugCallback);
        SetPointer(m_curl, CURLOPT_DEBUGDATA, &m_exchange);
        SetLong(m_curl, CURLOPT_VERBOSE, 1L);
    }
    SetAuthenticationOptions();
    m_exchange.redirectLocation.clear();
    m_httpStatus = 0;
    m_tlsFailure = false;
    m_requestPath = requestPath;
}

bool RESTAction::MaySendCredentials() const
{
    // Over HTTPS every hop is verified; over plain HTTP only the scheme, host and port the
    // settings name are: another port of the same host may be another program.
    return m_settings.SSL || OriginOfUrl(m_endpoint) == OriginOfUrl(m_baseEndpoint);
}

void RESTAction::SetAuthenticationOptions()
{
    switch (m_settings.AuthMech)
    {
    case kAuthMechUserPassword:
    case kAuthMechHostedGateway:
        if (MaySendCredentials())
        {
            SetText(m_curl, CURLOPT_USERNAME, m_settings.UID.c_str());
            SetText(m_curl, CURLOPT_PASSWORD, m_settings.PWD.c_str());
            SetLong(m_curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            // Along redirects only when every hop is HTTPS; libcurl's own rule (same host, port
            // and scheme) holds otherwise.
            SetLong(m_curl, CURLOPT_UNRESTRICTED_AUTH, m_settings.SSL ? 1L : 0L);
        }
        break;
    case kAuthMechKerberos:
        // The login exchange carries the driver's own Negotiate token (KerberosLoginLine); later
        // ones take libcurl's, with the credentials of the current GSSAPI login (the empty user
        // name only switches authentication on). The cookie engine keeps the session cookie.
        if (m_kerberosLoggedIn)
        {
            SetText(m_curl, CURLOPT_USERNAME, "");
            SetText(m_curl, CURLOPT_PASSWORD, "");
            SetLong(m_curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_NEGOTIATE));
        }
        SetPointer(m_curl, CURLOPT_SHARE, m_cookies);
        SetText(m_curl, CURLOPT_COOKIEFILE, "");
        break;
    default:
        break;
    }
}

void RESTAction::SetRequestBody(RESTRequestType type, const RequestBody& body)
{
    // Never a null pointer: libcurl would then read the body from standard input.
    const std::size_t position = body.position <= body.size ? body.position : body.size;
    const char* data = body.data != nullptr ? body.data + position : "";
    const auto length = static_cast<curl_off_t>(body.data != nullptr ? body.size - position : 0);
    switch (type)
    {
    case kRestDelete:
        SetText(m_curl, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    case kRestGet:
        SetLong(m_curl, CURLOPT_HTTPGET, 1L);
        break;
    case kRestPost:
        SetLong(m_curl, CURLOPT_POST, 1L);
        SetPointer(m_curl, CURLOPT_POSTFIELDS, const_cast<char*>(data));
        SetOffset(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, length);
        break;
    case kRestPut:
        SetLong(m_curl, CURLOPT_UPLOAD, 1L);
        SetFunction(m_curl, CURLOPT_SEEKFUNCTION, &SeekRequestBody);
        SetPointer(m_curl, CURLOPT_SEEKDATA, const_cast<RequestBody*>(&body));
        SetFunction(m_curl, CURLOPT_READFUNCTION, &ReadRequestBody);
        SetPointer(m_curl, CURLOPT_READDATA, const_cast<RequestBody*>(&body));
        SetOffset(m_curl, CURLOPT_INFILESIZE_LARGE, length);
        break;
    default:
        ORVANE_THROW(MakeVazedezError("QNAPIUnknownRequestType", {Decimal(type)}));
    }
}

std::uint32_t RESTAction::ExchangeSeconds(const ExchangeControl& control) const
{
    const std::uint32_t seconds =
        control.timeoutSeconds != 0 ? control.timeoutSeconds : m_connectionTimeout.load();
    return seconds == 0 && control.tidiesUp ? kCloseExchangeTimeoutSeconds : seconds;
}

void RESTAction::SetTimeLimits(const ExchangeControl& control, std::chrono::steady_clock::time_point start)
{
    using std::chrono::milliseconds;
    const std::uint32_t seconds = ExchangeSeconds(control);
    long limit = static_cast<long>(seconds) * 1000;
    if (limit != 0)
    {
        // Every hop of a redirected exchange shares its limit; a hop gets at least a moment.
        const auto spent = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
        limit = std::max(limit - static_cast<long>(spent.count()), 1L);
    }
    long connectLimit = static_cast<long>(m_settings.LoginTimeout) * 1000;
    m_exchange.loginLimited = false;
    const std::chrono::steady_clock::rep deadline = m_loginDeadline.load();
    if (deadline != kNoDeadline)
    {
        // During the connect the whole of it, every dialect tried, has the login timeout.
        const auto left = std::chrono::duration_cast<milliseconds>(
            std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(deadline)) -
            std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            ORVANE_THROW(LoginTimedOut(m_settings, ProxyOfEndpoint(), curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)));
        }
        const long leftMs = static_cast<long>(left.count());
        if (limit == 0 || leftMs <= limit)
        {
            limit = leftMs;
            m_exchange.loginLimited = true;
        }
        connectLimit = connectLimit == 0 ? leftMs : std::min(connectLimit, leftMs);
    }
    control.answerDeadline = QNAnswerDeadline();
    if (limit != 0)
    {
        SetLong(m_curl, CURLOPT_TIMEOUT_MS, limit);
        // The answer is read within the same limit, which names the same state as a transfer
        // that hits it (an answer came, so the server was reached).
        const bool connectionLimit =
            !m_exchange.loginLimited && control.timeoutSeconds == 0 && m_connectionTimeout != 0;
        control.answerDeadline = QNAnswerDeadline(
            std::chrono::steady_clock::now() + milliseconds(limit),
            connectionLimit ? Support::DIAG_CONN_TIMEOUT_EXPIRED : Support::DIAG_TIMEOUT_EXPIRED, control.abandoned);
    }
    if (connectLimit != 0)
    {
        SetLong(m_curl, CURLOPT_CONNECTTIMEOUT_MS, connectLimit);
    }
    // The login timeout bounds making the connection (within the connect and after it) unless the
    // exchange's own limit ends first.
    m_exchange.loginBoundsConnecting =
        m_settings.LoginTimeout != 0 && connectLimit != 0 && (limit == 0 || connectLimit <= limit);
    // The progress callback is also how a canceled statement or a stopping thread ends the wait.
    SetFunction(m_curl, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
    SetPointer(m_curl, CURLOPT_XFERINFODATA, &m_exchange);
    SetLong(m_curl, CURLOPT_NOPROGRESS, 0L);
}

void RESTAction::DoAction(RESTRequestType type, const std::string& contentType, const std::string& accept,
                          const std::vector<std::string>& headerLines, const RequestBody& body, bool notFoundIsError,
                          const ExchangeControl& given)
{
    // Until the connect is over, a cancel of the connection ends each of its exchanges too.
    ExchangeControl guarded;
    const std::shared_ptr<const std::atomic<bool>>& connectCanceled = m_settings.ConnectCanceled;
    const bool cancelable = !m_established && connectCanceled != nullptr;
    if (cancelable)
    {
        if (connectCanceled->load())
        {
            ORVANE_THROW(MakeVazedezError("QNRequestCanceled", {}, Support::DIAG_OPERATION_CANCELED));
        }
        guarded = given;
        guarded.isAborted = [connectCanceled, own = given.isAborted] { return connectCanceled->load() || (own && own()); };
    }
    const ExchangeControl& control = cancelable ? guarded : given;
    m_exchange.redirectLocation.clear();
    m_exchange.aborted = false;
    m_exchange.answerTooLarge = false;
    m_exchange.failure = nullptr;
    m_exchange.sends = 0;
    m_exchange.answerStarted = false;
    m_exchange.resent = false;
    m_exchange.resendRefused = false;
    SetFunction(m_curl, CURLOPT_HEADERFUNCTION, &WriteHeaderToString);
    SetPointer(m_curl, CURLOPT_HEADERDATA, &m_exchange);
    SetFunction(m_curl, CURLOPT_PREREQFUNCTION, &RefuseUnansweredResend);
    SetPointer(m_curl, CURLOPT_PREREQDATA, &m_exchange);

    std::string url = m_endpoint + m_requestPath;
    if (type == kRestGet && body.data != nullptr && body.position < body.size)
    {
        url += "?";
        url.append(body.data + body.position, body.size - body.position);
    }
    SetRequestBody(type, body);
    const auto start = std::chrono::steady_clock::now();
    for (long hop = 0;; ++hop)
    {
        m_exchange.control = &control;
        SetText(m_curl, CURLOPT_URL, url.c_str());
        const std::string loginLine = KerberosLoginLine(control, HostOfUrl(url));
        SetTimeLimits(control, start);

        HeaderList headers;
        AppendHeader(headers, "Content-Type: " + contentType);
        AppendHeader(headers, "Accept: " + accept);
        for (const std::string& line : headerLines)
        {
            AppendHeader(headers, line);
        }
        if (!loginLine.empty())
        {
            AppendHeader(headers, loginLine);
        }
        SetPointer(m_curl, CURLOPT_HTTPHEADER, headers.get());

        const int result = Perform();
        if (m_exchange.failure)
        {
            std::rethrow_exception(std::exchange(m_exchange.failure, nullptr));
        }
        if (std::string next = OwnRedirect(result, hop); !next.empty())
        {
            url = std::move(next);
            continue;
        }
        CheckOutcome(result, notFoundIsError, control);
        if (!loginLine.empty())
        {
            m_kerberosLogin->Complete(m_exchange.negotiateToken);
            m_kerberosLoggedIn = true;
        }
        return;
    }
}

int RESTAction::Perform()
{
    const auto site = DS_LOG_SITE(kNamespace, kClass, "DoAction");
    DriverSupport::LogDebugLine(&m_logger, site, "Send REST request.");
    const auto start = std::chrono::steady_clock::now();
    CURLcode result;
    {
        const Support::SigpipeBlock noSigpipe;
        result = curl_easy_perform(m_curl);
    }
    LogWaitingDebugText(m_exchange);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    DriverSupport::LogDebugLine(&m_logger, site, "Received REST response in %f seconds.", elapsed.count());
    if (m_exchange.resent)
    {
        DriverSupport::LogDebugLine(&m_logger, site,
                                    "The connection closed before the server answered; the request, which "
                                    "changes nothing, was sent once more on a new connection.");
    }
    m_exchange.control = nullptr;
    return result;
}

std::string RESTAction::OwnRedirect(int result, long hop)
{
    long status = 0;
    char* target = nullptr;
    if (m_settings.AuthMech != kAuthMechKerberos || result != CURLE_OK ||
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 300 || status > 399 ||
        !IsSuccessStatus(status) || curl_easy_getinfo(m_curl, CURLINFO_REDIRECT_URL, &target) != CURLE_OK ||
        target == nullptr)
    {
        return {};
    }
    std::string url(target);
    // As libcurl's own following: the scheme the settings chose, and a bounded number of hops.
    if (SchemeOfUrl(url) != SchemeOfUrl(m_baseEndpoint))
    {
        ORVANE_THROW(MakeVazedezError("QNRedirectRefused", {orvane_wstring::FromUTF8(m_exchange.redirectLocation)}));
    }
    if (hop + 1 >= kMaxRedirects)
    {
        ThrowApiError(curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS));
    }
    // The server did not take the request: it goes to the new place, where a login of its own
    // is made for that host, unless the session there is already logged in.
    if (const std::string endpoint = EndpointOfUrl(url, m_requestPath); !endpoint.empty())
    {
        m_redirected = true;
        m_endpoint = endpoint;
        DriverSupport::LogDebugLine(&m_logger, DS_LOG_SITE(kNamespace, kClass, "DoAction"),
                                    "\n    Request being redirected to %s", m_endpoint.c_str());
    }
    if (!m_kerberosLoggedIn || m_kerberosLogin == nullptr || m_kerberosLogin->Host() != HostOfUrl(url))
    {
        m_kerberosLogin.reset();
        m_kerberosLoggedIn = false;
    }
    m_exchange.answer->clear();
    m_exchange.redirectLocation.clear();
    return url;
}

std::string RESTAction::KerberosLoginLine(const ExchangeControl& control, const std::string& host)
{
    if (m_settings.AuthMech != kAuthMechKerberos)
    {
        return {};
    }
    if (m_kerberosLogin != nullptr && m_kerberosLogin->Host() != host)
    {
        // A login, or a session, belongs to the host it was made with.
        m_kerberosLogin.reset();
        m_kerberosLoggedIn = false;
    }
    if (m_kerberosLoggedIn)
    {
        return {};
    }
    if (m_kerberosLogin == nullptr)
    {
        // Over HTTPS with the certificate checked in full the TLS check stands for the server.
        const bool tlsChecked =
            m_settings.SSL && !m_settings.AllowSelfSignedServerCert && !m_settings.AllowHostNameCNMismatch;
        m_kerberosLogin = std::make_unique<QNNegotiateLogin>(host, tlsChecked);
    }
    // Getting the service ticket may wait on the KDC: the exchange's limits bound that wait too.
    using Clock = std::chrono::steady_clock;
    Support::SecurityWait wait;
    wait.isAborted = control.isAborted;
    Support::DiagState state = Support::DIAG_TIMEOUT_EXPIRED;
    const std::uint32_t seconds = ExchangeSeconds(control);
    if (seconds != 0)
    {
        wait.deadline = Clock::now() + std::chrono::seconds(seconds);
        state = control.timeoutSeconds != 0 ? Support::DIAG_TIMEOUT_EXPIRED : Support::DIAG_CONN_TIMEOUT_EXPIRED;
    }
    bool loginEnds = false;
    if (const Clock::rep login = m_loginDeadline.load(); login != kNoDeadline)
    {
        const Clock::time_point loginDeadline{Clock::duration(login)};
        if (!wait.deadline || loginDeadline <= *wait.deadline)
        {
            wait.deadline = loginDeadline;
            loginEnds = true;
        }
    }
    std::string line = m_kerberosLogin->AuthorizationLine(
        wait,
        [&](const std::string& target)
        {
            return loginEnds ? KerberosTicketLoginTimedOut(m_settings, target)
                             : MakeVazedezError("QNKerberosTicketTimedOut", {orvane_wstring::FromUTF8(target)}, state);
        });
    // The token: libcurl shows the header line once more in its own text over HTTP/2.
    m_exchange.secrets.Add(line.substr(line.rfind(' ') + 1));
    return line;
}

void RESTAction::RememberRedirect()
{
    long redirects = 0;
    char* effective = nullptr;
    if (curl_easy_getinfo(m_curl, CURLINFO_REDIRECT_COUNT, &redirects) != CURLE_OK || redirects <= 0 ||
        curl_easy_getinfo(m_curl, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK || effective == nullptr)
    {
        return;
    }
    const std::string url(effective);
    if (SchemeOfUrl(url) != SchemeOfUrl(m_baseEndpoint))
    {
        return;
    }
    const std::string endpoint = EndpointOfUrl(url, m_requestPath);
    if (endpoint.empty())
    {
        return;
    }
    m_redirected = true;
    m_endpoint = endpoint;
    DriverSupport::LogDebugLine(&m_logger, DS_LOG_SITE(kNamespace, kClass, "WriteHeaderToString"),
                                "\n    Request being redirected to %s", m_endpoint.c_str());
}

void RESTAction::FailOverToBaseEndpoint(long status)
{
    const auto site = DS_LOG_SITE(kNamespace, kClass, "DoAction");
    if (status == 0)
    {
        DriverSupport::LogDebugLine(&m_logger, site,
                                    "\n    Failed to connected to REST gateway %s.             \n    Attempting to "
                                    "reconnect by contacting the load balancer %s again.",
                                    m_endpoint.c_str(), m_baseEndpoint.c_str());
    }
    else
    {
        DriverSupport::LogDebugLine(&m_logger, site,
                                    "\n    Request to REST gateway %s results in HTTP status code %ld.            "
                                    "\n    Attempting to reconnect by contacting the load balancer %s again.",
                                    m_endpoint.c_str(), status, m_baseEndpoint.c_str());
    }
    m_endpoint = m_baseEndpoint;
    m_redirected = false;
    ORVANE_THROW(MakeVazedezError("QNRestServerRetry"));
}

void RESTAction::ThrowLinkFailure(const char* reason)
{
    if (!m_established)
    {
        // Within the connect the application could not connect.
        ORVANE_THROW(MakeVazedezError("QNAvaticaAPIErr", {orvane_wstring::FromUTF8(reason)},
                                      Support::DIAG_UNABLE_TO_CONNECT));
    }
    // A connection pool drops a connection on this state.
    ORVANE_THROW(MakeVazedezError("QNCommunicationLinkFailure", {orvane_wstring::FromUTF8(reason)},
                                  Support::DIAG_COMM_LINK_FAILURE));
}

bool RESTAction::IsFirstRequestOfConnect() const
{
    // No earlier exchange, no earlier round of this one (a redirect, an authentication) and no
    // earlier dialect's attempt got an answer, nor did this request.
    return !m_established && !m_answered && !m_settings.ServerAnsweredConnect && m_exchange.sends <= 1 &&
           !m_exchange.answerStarted;
}

std::optional<DriverSupport::CurlProxy> RESTAction::ProxyOfEndpoint() const
{
    return DriverSupport::CurlProxiesRequest(m_settings.SSL, HostOfUrl(m_endpoint));
}

void RESTAction::ThrowTimeout(const std::string& reason, const ExchangeControl& control)
{
    // A limit of the statement is a query timeout. The login timeout says so where it ended the
    // wait: its deadline was the exchange's limit, or the server was never reached while it bounded
    // the making of the connection. The connection's own limit is a connection timeout.
    curl_off_t connectedAfter = 0;
    const bool reached =
        curl_easy_getinfo(m_curl, CURLINFO_CONNECT_TIME_T, &connectedAfter) == CURLE_OK && connectedAfter > 0;
    const bool statementLimit = control.timeoutSeconds != 0;
    if (!statementLimit && (m_exchange.loginLimited || (!reached && m_exchange.loginBoundsConnecting)))
    {
        ORVANE_THROW(LoginTimedOut(m_settings, ProxyOfEndpoint(), reason));
    }
    const bool connectionLimit = !m_exchange.loginLimited && !statementLimit && m_connectionTimeout != 0 &&
                                 (reached || m_settings.LoginTimeout == 0);
    ORVANE_THROW(MakeVazedezError(
        "QNRequestTimedOut", {orvane_wstring::FromUTF8(reason)},
        connectionLimit ? Support::DIAG_CONN_TIMEOUT_EXPIRED : Support::DIAG_TIMEOUT_EXPIRED));
}

void RESTAction::ThrowTransferError(int result, const ExchangeControl& control)
{
    if (m_exchange.resendRefused)
    {
        // The server may have run the request: the caller decides whether to send it again.
        ThrowLinkFailure(kUnansweredRequest);
    }
    if ((m_exchange.aborted || result == CURLE_OPERATION_TIMEDOUT) && control.abandoned)
    {
        control.abandoned();
    }
    if (m_exchange.aborted)
    {
        ORVANE_THROW(MakeVazedezError("QNRequestCanceled", {}, Support::DIAG_OPERATION_CANCELED));
    }
    if (m_exchange.answerTooLarge || result == CURLE_FILESIZE_EXCEEDED)
    {
        ORVANE_THROW(AnswerTooLargeError(m_exchange.maxAnswerBytes));
    }
    // libcurl's text may name the proxy of the environment with its password.
    const std::string text = MaskedUrlUserInfo(
        m_exchange.errorText[0] != '\0' ? m_exchange.errorText : curl_easy_strerror(static_cast<CURLcode>(result)),
        m_exchange.secrets);
    if (result == CURLE_OPERATION_TIMEDOUT)
    {
        ThrowTimeout(text, control);
    }
    switch (result)
    {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        m_tlsFailure = true;
        break;
    default:
        break;
    }
    if (m_exchange.certificateCheck.revokedBy != RevokedBy::kNobody)
    {
        m_tlsFailure = true;
        ORVANE_THROW(RevokedCertificateError(m_exchange.certificateCheck, m_established
                                                                              ? Support::DIAG_GENERAL_ERROR
                                                                              : Support::DIAG_UNABLE_TO_CONNECT));
    }
    if (result == CURLE_UNSUPPORTED_PROTOCOL && !m_exchange.redirectLocation.empty())
    {
        ORVANE_THROW(MakeVazedezError("QNRedirectRefused", {orvane_wstring::FromUTF8(m_exchange.redirectLocation)}));
    }
    if (m_tlsFailure && !m_established)
    {
        // Within the connect no connection could be established.
        long verdict = 0;
        if (curl_easy_getinfo(m_curl, CURLINFO_SSL_VERIFYRESULT, &verdict) != CURLE_OK)
        {
            verdict = 0;
        }
        ORVANE_THROW(TlsConnectFailure({result, text, verdict}, m_settings));
    }
    long tunnelStatus = 0;
    if (curl_easy_getinfo(m_curl, CURLINFO_HTTP_CONNECTCODE, &tunnelStatus) != CURLE_OK)
    {
        tunnelStatus = 0;
    }
    long proxyError = 0;
    if (curl_easy_getinfo(m_curl, CURLINFO_PROXY_ERROR, &proxyError) != CURLE_OK)
    {
        proxyError = 0;
    }
    const QNLinkFailure failure{
        result, text, IsFirstRequestOfConnect(), ProxyOfEndpoint(), tunnelStatus, proxyError, m_settings.SSL};
    const bool unreachable =
        result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_RESOLVE_PROXY;
    if ((unreachable && !m_answered) || (IsLinkFailure(result) && !m_established) ||
        (PlaceOfFailure(failure) != QNProxyPlace::kNone && !m_established))
    {
        // No connection was ever made, or the link failed within the connect: the application
        // could not connect, and hears why where the failure makes it plain.
        ORVANE_THROW(ConnectLinkFailure(failure, m_settings));
    }
    if (IsLinkFailure(result))
    {
        ThrowLinkFailure(text.c_str());
    }
    ThrowApiError(text.c_str());
}

void RESTAction::CheckOutcome(int result, bool notFoundIsError, const ExchangeControl& control)
{
    RememberRedirect();
    if (m_redirected && result == CURLE_COULDNT_CONNECT)
    {
        FailOverToBaseEndpoint(0);
    }
    if (result != CURLE_OK)
    {
        ThrowTransferError(result, control);
    }
    long status = 0;
    if (curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
    {
        ThrowApiError(curl_easy_strerror(CURLE_BAD_FUNCTION_ARGUMENT));
    }
    m_httpStatus = static_cast<std::int32_t>(status);
    m_answered = m_answered || status != 0;
    if (m_redirected && status >= 500 && status <= 599)
    {
        FailOverToBaseEndpoint(status);
    }
    if (IsSuccessStatus(status) || (status == 404 && !notFoundIsError))
    {
        return;
    }
    if (status == kProxyAuthenticationRequired && !m_established)
    {
        // Only a proxy asks for its own credentials: a plain HTTP request's answer is the proxy's.
        const std::optional<DriverSupport::CurlProxy> proxy = ProxyOfEndpoint();
        if (proxy && proxy->MayAnswerItself(m_settings.SSL))
        {
            ORVANE_THROW(ProxyCredentialsAsked(*proxy));
        }
    }
    if ((status == 401 || status == 403) && m_settings.AuthMech == kAuthMechKerberos)
    {
        ORVANE_THROW(KerberosRefusal(m_kerberosLogin != nullptr ? m_kerberosLogin->Host() : HostOfUrl(m_endpoint),
                                     status, m_logger));
    }
    if (status == 401 && m_settings.AuthMech == kAuthMechNone)
    {
        ORVANE_THROW(MakeVazedezError("QNCredentialsAsked", {Decimal(status)}, Support::DIAG_INVALID_AUTH_SPEC));
    }
    if (status == 401 || status == 403)
    {
        ORVANE_THROW(MakeVazedezError("QNAuthError", {Decimal(status)}, Support::DIAG_INVALID_AUTH_SPEC));
    }
    ORVANE_THROW(MakeVazedezError("QNHttpErr", {Decimal(status)}));
}
} // namespace Orvane::Vazedez
