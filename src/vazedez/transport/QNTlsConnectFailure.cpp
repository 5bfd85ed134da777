#include "vazedez/transport/QNTlsConnectFailure.h"

#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
// OpenSSL's verdicts on a chain whose issuer the trusted certificates do not hold.
bool IssuerUntrusted(long verdict)
{
    switch (verdict)
    {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        return true;
    default:
        return false;
    }
}

// The key of the hint that fits the failure; the plain TLS failure where none is plain.
const char* KeyOf(const QNTlsFailure& failure, const QNConnectionSettings& settings)
{
    const bool bundleNamed = !settings.UseSystemTrustStore && !settings.TrustedCerts.empty();
    if (failure.curlResult == CURLE_SSL_CACERT_BADFILE && bundleNamed &&
        ::access(settings.TrustedCerts.c_str(), F_OK) != 0)
    {
        return "QNTrustedCertsMissing";
    }
    // OpenSSL reads an HTTP answer to its greeting as a TLS record of an unknown version.
    if (failure.curlResult == CURLE_SSL_CONNECT_ERROR && failure.reason.find("wrong version number") != std::string::npos)
    {
        return "QNTlsNotSpoken";
    }
    if (failure.curlResult == CURLE_PEER_FAILED_VERIFICATION)
    {
        if (IssuerUntrusted(failure.chainVerdict))
        {
            return "QNServerCertUntrusted";
        }
        // libcurl checks the host name itself, before it reads OpenSSL's verdict on the chain.
        if (failure.reason.find("target host name") != std::string::npos)
        {
            return "QNServerCertOtherHost";
        }
    }
    return "QNTlsConnectFailed";
}
} // namespace

Support::ErrorException TlsConnectFailure(const QNTlsFailure& failure, const QNConnectionSettings& settings)
{
    return MakeVazedezError(KeyOf(failure, settings),
                            {orvane_wstring::FromUTF8(failure.reason), orvane_wstring::FromUTF8(settings.TrustedCerts),
                             orvane_wstring::FromUTF8(settings.Host)},
                            Support::DIAG_UNABLE_TO_CONNECT);
}
} // namespace Orvane::Vazedez
