// Why the server refused a Kerberos (Negotiate) login, in GSSAPI's own words: a 401 answer only
// says that it did, and libcurl keeps the GSSAPI failure to itself.
#pragma once

#include "support/exceptions/ErrorException.h"

#include <string>

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::Vazedez
{
// The 28000 error of a refused Negotiate login to the host: tries to make the first token for
// the host's HTTP service with the current credentials, and names what failed (no ticket, an
// expired one, an unknown service), or that the server refused a ticket that could be made.
Support::ErrorException KerberosRefusal(const std::string& host, long httpStatus, Support::ILogger& logger);
// The 28000 error of a failed Kerberos step, with GSSAPI's reason that the failure carries.
Support::ErrorException KerberosAuthError(const Support::ErrorException& failure);
} // namespace Orvane::Vazedez
