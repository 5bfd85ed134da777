// How OpenSSL's verification of the server's certificate is changed for one exchange, and the
// revocation that refused a server. With the system's trust store the store decides alone and also
// checks revocation where Linux can know it: the CRL of each issuer held in the store's folder
// (OpenSSL's hashed ".r0" files) and an OCSP answer the server staples. A revoked certificate is
// refused; a status that cannot be known (no CRL, no stapled answer, one that cannot be read or
// verified) is accepted. Without the system store a self-signed server certificate may be allowed.
// The callbacks are noexcept: nothing may unwind through libcurl's or OpenSSL's frames.
#pragma once

#include "vazedez/transport/ServerCertificateCheck.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace Orvane::Vazedez
{
// Sets up the TLS context for the check (data): the system store's verification with revocation,
// else the self-signed acceptance when allowed; otherwise OpenSSL's verification stands unchanged.
CURLcode SslContextCallback(CURL* handle, void* sslContext, void* data) noexcept;
// OpenSSL's verdict, except that a self-signed certificate (error 18 at depth 0, or 19 for a
// self-signed root in the chain) is accepted. Every other error stands.
int AcceptSelfSignedCertificate(int preverified, X509_STORE_CTX* store) noexcept;
// The system store's verdict on the chain: OpenSSL's against the store, self-signed certificates
// the store does not hold refused whatever AllowSelfSignedServerCert says; a CRL that lists a
// certificate of the chain (the root excepted) refuses it, a revocation status that cannot be
// known is no error.
int VerifyServerCertificateWithSystemStore(int preverified, X509_STORE_CTX* store) noexcept;
// The server's stapled OCSP answer, once its chain is verified: refuses the handshake when an answer
// signed for the issuer says the server's certificate is revoked; anything else lets it go on.
int CheckStapledOcspAnswer(SSL* ssl, void* check) noexcept;
} // namespace Orvane::Vazedez
