// The process's use of libcurl: its one global start-up, what the linked build can do, and the
// build information for the log.
#pragma once

#include "support/logging/ILogger.h"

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

// One line per item of the libcurl build information.
void LogCurlVersionInfo(Support::ILogger& logger);
} // namespace Orvane::DriverSupport
