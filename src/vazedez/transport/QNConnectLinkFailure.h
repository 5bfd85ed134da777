// Why the link failed within a connect, and what to change where the cause is plain: the proxy
// of the environment that took the request failed, nothing accepted the connection at Host and
// Port, or the server closed it without an answer to a request in plain HTTP, as a server that
// speaks only TLS does. Always "unable to connect" (08001), libcurl's reason kept in the text; no
// hint where the server has answered within the connect, or where a proxy took the request and
// the failure may lie beyond it.
#pragma once

#include "driver_support/DSCURLUtils.h"
#include "support/exceptions/ErrorException.h"

#include <optional>
#include <string>

namespace Orvane::Vazedez
{
struct QNConnectionSettings;

// The HTTP status of a proxy that asks for its own credentials.
inline constexpr long kProxyAuthenticationRequired = 407;

// What libcurl said of the failed transfer, and what the transport knows of the connect.
struct QNLinkFailure
{
    int curlResult = 0;
    std::string reason;
    // No answer came from the server in the connect so far: this was its first request.
    bool firstRequest = false;
    // The proxy of the environment the request went to, if any.
    std::optional<DriverSupport::CurlProxy> proxy;
    // The proxy's answer to the CONNECT of an HTTPS request (CURLINFO_HTTP_CONNECTCODE); 0 for none.
    long tunnelStatus = 0;
};

// Whether a request through a proxy failed at the proxy: it could not be reached (its name did
// not resolve, nothing listened, libcurl cannot use the variable's value) or failed its SOCKS
// handshake; it answered the CONNECT of an HTTPS request with anything but success (a 407, a
// 5xx); or, on the connect's first request, it closed the connection without an answer (over
// HTTPS before the tunnel was made). A link that fails later, or through a tunnel made, may have
// failed at the server.
bool FailedAtProxy(const QNLinkFailure& failure);

Support::ErrorException ConnectLinkFailure(const QNLinkFailure& failure,
                                           const QNConnectionSettings& settings);

// A plain HTTP request that the proxy answered with 407 within the connect: it asks for
// credentials, which the proxy variable's user information gives.
Support::ErrorException ProxyCredentialsAsked(const DriverSupport::CurlProxy& proxy);
} // namespace Orvane::Vazedez
