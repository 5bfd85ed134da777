// The HYT00 of a connect that its login timeout (SQL_ATTR_LOGIN_TIMEOUT) ended: it names the
// seconds, the Host and Port being connected to and the proxy of the environment the requests
// went through, so that it reads as the application's limit and not the server's failure.
#pragma once

#include "driver_support/DSCURLUtils.h"
#include "support/exceptions/ErrorException.h"

#include <optional>
#include <string>

namespace Orvane::Vazedez
{
struct QNConnectionSettings;

// libcurl's reason last.
Support::ErrorException LoginTimedOut(const QNConnectionSettings& settings,
                                      const std::optional<DriverSupport::CurlProxy>& proxy,
                                      const std::string& reason);

// The connect waited for the Kerberos service ticket for target (a GSSAPI name, HTTP@host).
Support::ErrorException KerberosTicketLoginTimedOut(const QNConnectionSettings& settings,
                                                    const std::string& target);
} // namespace Orvane::Vazedez
