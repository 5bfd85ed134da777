// The TLS policy of one exchange and the revocation its verification found: the data the
// certificate callbacks (ServerCertificateCallbacks.h) share with the transport.
#pragma once

#include "support/exceptions/ErrorException.h"

#include <string>

namespace Orvane::Vazedez
{
// Who said that a certificate of the server's chain is revoked.
enum class RevokedBy
{
    kNobody,
    kIssuersCrl,
    kStapledOcspAnswer,
};

// The policy of one exchange, and what the verification found; SslContextCallback's data.
struct ServerCertificateCheck
{
    bool useSystemTrustStore = false;
    bool allowSelfSigned = false;
    RevokedBy revokedBy = RevokedBy::kNobody;
    std::string revokedSubject; // the revoked certificate's subject, OpenSSL's one-line form
};

// The failure of an exchange the check refused as revoked.
Support::ErrorException RevokedCertificateError(const ServerCertificateCheck& check,
                                                Support::DiagState state = Support::DIAG_GENERAL_ERROR);
} // namespace Orvane::Vazedez
