// The SSL part of a connection's settings: whether to talk HTTPS and how the server's certificate
// is checked.
#pragma once

#include <string>

namespace Orvane::DriverSupport
{
struct DSSSLSettings
{
    // UseSystemTrustStore starts as the product's default (DSProductHelper).
    DSSSLSettings();

    // The certificate-authority file (PEM) the server's chain must lead to; bytes of a path.
    std::string TrustedCerts;
    bool SSL = false;
    // Accept a self-signed server certificate (and a self-signed root in its chain).
    bool AllowSelfSignedServerCert = false;
    // Skip the check that the certificate names the host.
    bool AllowHostNameCNMismatch = false;
    // Check against the system's trusted certificates (/etc/ssl/certs) instead of TrustedCerts.
    bool UseSystemTrustStore = false;
    // The system's store is used only because there is no TrustedCerts file: it then serves as
    // that file would (AllowSelfSignedServerCert still counts), not as the store that decides alone.
    bool SystemStoreStandsInForBundle = false;
};
} // namespace Orvane::DriverSupport
