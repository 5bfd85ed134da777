// Why the link failed on the first request of a connect, and what to change where the cause is
// plain: nothing accepted the connection at Host and Port, or the server closed it without an
// answer to a request in plain HTTP, as a server that speaks only TLS does. Always "unable to
// connect" (08001), libcurl's reason kept in the text; no hint where a proxy took the request
// (the proxy is what failed) or where the server has answered within the connect.
#pragma once

#include "support/exceptions/ErrorException.h"

#include <string>

namespace Orvane::Vazedez
{
struct QNConnectionSettings;

// What libcurl said of the failed transfer, and what the transport knows of the connect.
struct QNLinkFailure
{
    int curlResult = 0;
    std::string reason;
    // No answer came from the server in the connect so far: this was its first request.
    bool firstRequest = false;
    // The request went to a proxy of the environment.
    bool proxied = false;
};

Support::ErrorException ConnectLinkFailure(const QNLinkFailure& failure,
                                           const QNConnectionSettings& settings);
} // namespace Orvane::Vazedez
