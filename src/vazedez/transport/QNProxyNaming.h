// How the driver's messages name a proxy of the environment: its host and port, the variable
// that names it, and how no_proxy makes libcurl connect to the server directly.
#pragma once

#include "driver_support/DSCURLUtils.h"
#include "support/exceptions/ErrorException.h"

namespace Orvane::Vazedez
{
// "set no_proxy=<host>"; where a no_proxy list is set already, "add <host> to no_proxy" (or to
// NO_PROXY, whichever libcurl read), so that the list the user has stays.
Support::orvane_wstring NoProxyHint(const DriverSupport::CurlProxy& proxy);

// Appends the proxy's host:port, its variable and NoProxyHint.
void AppendProxyNaming(Support::MessageParameters& parameters, const DriverSupport::CurlProxy& proxy);
} // namespace Orvane::Vazedez
