// Why the link failed within a connect, and what to change where the cause is plain: the proxy
// of the environment that took the request failed, or answered that the server cannot be reached
// through it; nothing accepted the connection at Host and Port; or the server closed it without an
// answer to a request in plain HTTP, as a server that speaks only TLS does (through an HTTP proxy
// that close may as well be the proxy's). Always "unable to connect" (08001), libcurl's reason
// kept in the text; no hint where the server has answered within the connect, or where the
// failure lies beyond the proxy and is not plain.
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
    // What libcurl made of a SOCKS proxy's answer (CURLINFO_PROXY_ERROR, a CURLPX_ code); 0 for none.
    long proxyError = 0;
    // The request went over HTTPS: an HTTP proxy took it into the tunnel its CONNECT asked for.
    bool https = false;
};

// Where a request through a proxy of the environment failed, as far as the driver can tell.
enum class QNProxyPlace
{
    // No proxy took the request, or it failed beyond the proxy (after a SOCKS proxy connected it,
    // inside a tunnel, after an answer): the failure is the server's or the link's.
    kNone,
    // The proxy could not be reached (its name did not resolve, nothing listened, libcurl cannot
    // use the variable's value), failed its SOCKS handshake, answered the CONNECT of an HTTPS
    // request with anything but success (a 407, a 5xx) or closed the connection before it.
    kAtProxy,
    // The SOCKS proxy answered that the server refused the connection or cannot be reached
    // (SOCKS5 replies 3 to 6, SOCKS4 91), or the server's name did not resolve for it.
    kServerUnreachable,
    // The connect's first request in plain HTTP, closed without an answer by an HTTP proxy: the
    // proxy failed, or it passed on the close of the server behind it.
    kProxyOrServer,
};

QNProxyPlace PlaceOfFailure(const QNLinkFailure& failure);

Support::ErrorException ConnectLinkFailure(const QNLinkFailure& failure,
                                           const QNConnectionSettings& settings);

// A plain HTTP request that the proxy answered with 407 within the connect: it asks for
// credentials, which the proxy variable's user information gives.
Support::ErrorException ProxyCredentialsAsked(const DriverSupport::CurlProxy& proxy);
} // namespace Orvane::Vazedez
