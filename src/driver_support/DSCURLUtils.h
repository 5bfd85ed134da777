// The process's use of libcurl: its one global start-up, what the linked build can do, and the
// build information for the log.
#pragma once

#include "support/logging/ILogger.h"

#include <string>

namespace Orvane::DriverSupport
{
// curl_global_init, once per process, whoever calls first. libcurl is never cleaned up: the
// library stays loaded with the driver, and the host may use libcurl itself. Nor is OpenSSL when
// the driver starts it: its state stays for threads still in the driver while the process exits.
// The driver calls it at start-up; the transport calls it again as a guard.
void InitializeCurl();
bool IsCurlInitialized();

// The linked libcurl can authenticate with HTTP Negotiate over GSSAPI (Kerberos).
bool CurlHasNegotiate();

// Whether libcurl sends a request over HTTPS (else HTTP) to host through a proxy named in the
// environment, as it reads it: https_proxy or HTTPS_PROXY (for HTTP only http_proxy), else
// all_proxy or ALL_PROXY; none where no_proxy (or NO_PROXY) is "*" or lists the host or a domain
// it is in. The driver sets no proxy of its own. An entry this does not read (an address range)
// counts as not naming the host: a proxy is then taken to be in use.
bool CurlProxiesRequest(bool https, const std::string& host);

// One line per item of the libcurl build information.
void LogCurlVersionInfo(Support::ILogger& logger);
} // namespace Orvane::DriverSupport
