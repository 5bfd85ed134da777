// The HTTP transport of every Avatica dialect: one POST per request, the answer body returned as
// bytes. It wraps one libcurl handle, reset and reused for each exchange so that the connection
// to the server stays open, and holds the connection's TLS policy (OpenSSL checks the server's
// chain against the system's or the configured certificates), its HTTP authentication (Basic or
// Negotiate), the redirect rule that remembers a gateway behind a load balancer, the time limits,
// and the optional wire-level debug log. Its lock makes each exchange atomic, so the keep-alive
// thread and the application share one transport.
#pragma once

#include "driver_support/DSCURLUtils.h"
#include "support/logging/ILogger.h"
#include "support/platform/threading/CriticalSection.h"
#include "vazedez/base/ParseFromNetwork.h"
#include "vazedez/base/QNAnswerDeadline.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/transport/RESTDebugText.h"
#include "vazedez/transport/ServerCertificateCheck.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef void CURL;
typedef void CURLSH;
struct curl_slist;

namespace Orvane::Vazedez
{
class QNNegotiateLogin;

// The bytes sent are those from data + position to data + size; the caller owns them.
struct RequestBody
{
    const char* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

// What one exchange may add to the connection's rules.
struct ExchangeControl
{
    // Asked on the transferring thread while the exchange runs (at least once a second, also while
    // the server is silent); true ends it with "QNRequestCanceled" (HY008). A statement passes its
    // canceled flag, a worker thread its stop request. It must not block; what it throws counts
    // as true.
    std::function<bool()> isAborted;
    // Seconds the whole exchange may take (a statement's query timeout); 0 takes the connection
    // timeout of the settings. Ends with "QNRequestTimedOut".
    std::uint32_t timeoutSeconds = 0;
    // Called on the transferring thread when the exchange ends at its time limit or through
    // isAborted: the server may still be working on the request. It must not block or throw.
    std::function<void()> abandoned;
    // A request that only tidies up (closing a statement or the connection): the connection
    // timeout bounds it too, and without one it still ends after kCloseExchangeTimeoutSeconds.
    bool tidiesUp = false;
    // A request that changes nothing on the server (a read or a sync to the same state): when the
    // kept-alive connection dies before any byte of the answer, libcurl may send it once more on a
    // fresh connection. Any other request is never sent twice: that failure is a lost link.
    bool changesNothing = false;
    // The largest answer body this exchange takes; 0 takes the transport's bound. An answer that
    // carries rows the driver asked for may be allowed more than other answers.
    std::size_t maxAnswerBytes = 0;
    // Set by the transport as the exchange begins: the end of its time limit (none without one),
    // which the reading of the answer keeps to as well; it calls abandoned when it ends there.
    mutable QNAnswerDeadline answerDeadline;
};

// Request types of an exchange.
enum RESTRequestType : std::int32_t
{
    kRestDelete = 0,
    kRestGet = 1,
    kRestPost = 2,
    kRestPut = 3,
};

inline constexpr const char* kAvaticaContentType = "application/octet-stream";
inline constexpr const char* kAvaticaAccept = "text/html, image/gif, image/jpeg, *; q=.2, */*; q=.2";
// Requests that only tidy up (closing a statement or the connection) should not wait long for a
// server that has gone silent.
inline constexpr std::uint32_t kCloseExchangeTimeoutSeconds = 30;

// The control of a close request.
inline ExchangeControl CloseExchangeControl()
{
    ExchangeControl control;
    control.tidiesUp = true;
    return control;
}

// The control of a request that changes nothing on the server (see changesNothing).
inline ExchangeControl ChangingNothing(ExchangeControl control = {})
{
    control.changesNothing = true;
    return control;
}

// "User-Agent: Quillon" and "Connection: keep-alive": the header lines every client sends.
const std::vector<std::string>& BuildDefaultHttpHeaders();

// The state of one exchange that libcurl's callbacks share with the transport. The callbacks run
// inside curl_easy_perform on the calling thread; none lets an exception out: a failure is kept
// here and raised once libcurl has returned.
struct RESTExchange
{
    std::string* answer = nullptr;
    std::size_t maxAnswerBytes = 0;
    const ExchangeControl* control = nullptr;
    Support::ILogger* debugLogger = nullptr; // set while CurlDebugLogging is on
    std::string redirectLocation;            // the last "Location" of a redirecting response
    std::string negotiateToken;              // the Negotiate token of the last response's headers
    bool aborted = false;
    bool answerTooLarge = false;
    bool loginLimited = false; // the connect's login deadline is the exchange's limit
    // The login timeout bounds the making of the connection, no shorter limit of the exchange.
    bool loginBoundsConnecting = false;
    // The requests libcurl sent in this exchange (redirects and authentication rounds send again
    // after an answer), whether the last one got any byte of an answer, and whether libcurl's own
    // resend of an unanswered request was let through or refused (RESTResendRule.h).
    int sends = 0;
    bool answerStarted = false;
    bool resent = false;
    bool resendRefused = false;
    std::exception_ptr failure;
    char errorText[256] = {};
    // Pieces of libcurl's text, incoming and outgoing headers (by curl_infotype) that wait for
    // their line's end, while CurlDebugLogging is on.
    DebugLines debugLines[3];
    // What the debug log and libcurl's error text mask wherever it stands.
    RESTLogSecrets secrets;
    ServerCertificateCheck certificateCheck; // SSL on: the TLS policy and a revocation found
};

class RESTAction
{
public:
    // Takes a copy of the settings. Fails with "QNInvalidServerAddress" for a host or port that
    // makes no URL and with "QNKerberosUnavailable" when AuthMech 3 is asked for and the linked
    // libcurl has no Negotiate support. maxAnswerBytes bounds every answer body an exchange's
    // control does not bound itself.
    RESTAction(const QNConnectionSettings& settings, Support::ILogger& logger,
               std::size_t maxAnswerBytes = Protobuf::kMaxAnswerBytes);
    ~RESTAction();
    RESTAction(const RESTAction&) = delete;
    RESTAction& operator=(const RESTAction&) = delete;

    // One HTTP POST to the endpoint followed by the request path. On return the answer holds the
    // whole body; on failure (an ErrorException) whatever arrived, the server's error body when an
    // HTTP status failed. Success is a status of 200-299, 301, 302, 303, 307 or 308 after any
    // redirect was followed.
    void Post(const std::string& contentType, const std::string& accept, const std::string& requestPath,
              const std::vector<std::string>& headerLines, std::string& answer, const RequestBody& body = {},
              const ExchangeControl& control = {});

    // Where requests go now: the base endpoint, or the gateway a redirect led to.
    std::string GetEndpoint() const;
    const std::string& GetBaseEndpoint() const { return m_baseEndpoint; }
    bool IsRedirected() const;
    // Status of the last response; 0 before the first.
    std::int32_t GetHttpStatus() const;
    // True when the last exchange failed in TLS: the handshake, or the server's certificate.
    bool LastFailureWasTls() const;
    // The connect is over: its login deadline no longer bounds the exchanges, and a transport
    // failure from now on is a lost link (08S01).
    void EndLogin()
    {
        m_loginDeadline = kNoDeadline;
        m_established = true;
    }
    // Bounds the exchanges that begin from now on (0: no limit); safe while another thread
    // exchanges.
    void SetConnectionTimeout(std::uint32_t seconds) { m_connectionTimeout = seconds; }

private:
    // Resets the handle, sets every per-connection option and stores the request path.
    void SetEndpoint(const std::string& requestPath);
    // Every authentication option, in one place.
    void SetAuthenticationOptions();
    bool MaySendCredentials() const;
    void DoAction(RESTRequestType type, const std::string& contentType, const std::string& accept,
                  const std::vector<std::string>& headerLines, const RequestBody& body, bool notFoundIsError,
                  const ExchangeControl& control);
    void SetRequestBody(RESTRequestType type, const RequestBody& body);
    // Seconds an exchange may take: the statement's timeout, else the connection timeout, else
    // for a request that tidies up kCloseExchangeTimeoutSeconds; 0 for no limit.
    std::uint32_t ExchangeSeconds(const ExchangeControl& control) const;
    // The limits of the curl transfer of an exchange that began at start.
    void SetTimeLimits(const ExchangeControl& control, std::chrono::steady_clock::time_point start);
    // The Negotiate header line of a Kerberos transport's login exchange with host; empty once
    // logged in there.
    std::string KerberosLoginLine(const ExchangeControl& control, const std::string& host);
    // curl_easy_perform, logged.
    int Perform();
    // A Kerberos transport's redirect (a 3xx answer with a place to go): the URL of the next hop,
    // after the endpoint moved there and a login that is not of its host was dropped; empty for
    // an answer that is no redirect or another transport.
    std::string OwnRedirect(int result, long hop);
    void CheckOutcome(int result, bool notFoundIsError, const ExchangeControl& control);
    void RememberRedirect();
    [[noreturn]] void FailOverToBaseEndpoint(long status);
    // Within the connect, the failing request is the first: the server has not answered yet.
    bool IsFirstRequestOfConnect() const;
    [[noreturn]] void ThrowTransferError(int result, const ExchangeControl& control);
    // A transfer that ended at its time limit: HYT00 naming the login timeout where that limit
    // ended it, else HYT00 (a query timeout) or HYT01 (the connection timeout) with the reason.
    [[noreturn]] void ThrowTimeout(const std::string& reason, const ExchangeControl& control);
    // The proxy of the environment that requests to the endpoint go through, if any.
    std::optional<DriverSupport::CurlProxy> ProxyOfEndpoint() const;
    // 08S01 once the connect is over, 08001 within it.
    [[noreturn]] void ThrowLinkFailure(const char* reason);

    static constexpr std::chrono::steady_clock::rep kNoDeadline = 0;

    const QNConnectionSettings m_settings;
    std::atomic<std::uint32_t> m_connectionTimeout;
    std::atomic<std::chrono::steady_clock::rep> m_loginDeadline; // kNoDeadline: none
    std::atomic<bool> m_established{false};
    Support::ILogger& m_logger;
    const std::size_t m_maxAnswerBytes;
    std::string m_baseEndpoint;
    CURL* m_curl = nullptr;
    CURLSH* m_cookies = nullptr; // the cookie store of a Negotiate transport
    mutable Support::CriticalSection m_lock; // held for the whole of each exchange

    // Guarded by the lock.
    std::string m_endpoint;
    std::string m_requestPath;
    bool m_redirected = false;
    std::int32_t m_httpStatus = 0;
    bool m_tlsFailure = false;
    bool m_answered = false; // some exchange got an HTTP answer
    // AuthMech 3: the login in progress, until an exchange has authenticated both sides; from then
    // on libcurl answers the server's Negotiate challenges.
    std::unique_ptr<QNNegotiateLogin> m_kerberosLogin;
    bool m_kerberosLoggedIn = false;
    // What libcurl's callbacks of the exchange in progress read and write.
    RESTExchange m_exchange;
};
} // namespace Orvane::Vazedez
