// Why the TLS connection of a connect failed, and what to change where the cause is plain: the
// server speaks no TLS, the TrustedCerts bundle does not exist, the certificate's issuer is not
// trusted or it is made out to another host. Always "unable to connect" (08001): no connection
// was established.
#pragma once

#include "support/exceptions/ErrorException.h"

#include <string>

namespace Orvane::Vazedez
{
struct QNConnectionSettings;

// What libcurl said of the failed transfer: its result, its reason, and OpenSSL's verdict on the
// server's chain.
struct QNTlsFailure
{
    int curlResult = 0;
    std::string reason;
    long chainVerdict = 0;
};

Support::ErrorException TlsConnectFailure(const QNTlsFailure& failure, const QNConnectionSettings& settings);
} // namespace Orvane::Vazedez
