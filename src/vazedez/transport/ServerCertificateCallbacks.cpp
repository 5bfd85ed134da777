#include "vazedez/transport/ServerCertificateCallbacks.h"

#include <memory>
#include <openssl/err.h>
#include <openssl/ocsp.h>

namespace Orvane::Vazedez
{
namespace
{
// The slot of a TLS context that holds its exchange's check.
int CheckIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

ServerCertificateCheck* CheckOf(X509_STORE_CTX* store)
{
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    if (ssl == nullptr)
    {
        return nullptr;
    }
    return static_cast<ServerCertificateCheck*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), CheckIndex()));
}

void NoteRevoked(ServerCertificateCheck* check, RevokedBy revokedBy, X509* certificate)
{
    if (check == nullptr)
    {
        return;
    }
    check->revokedBy = revokedBy;
    char subject[256] = {};
    if (certificate != nullptr)
    {
        X509_NAME_oneline(X509_get_subject_name(certificate), subject, sizeof subject);
    }
    check->revokedSubject = subject;
}

// The CRL errors that only say that the status cannot be known: no CRL of the issuer, or one that
// cannot be used (expired, not yet valid, badly signed, of another scope).
bool IsUnknownRevocationStatus(int error)
{
    switch (error)
    {
    case X509_V_ERR_UNABLE_TO_GET_CRL:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CRL_SIGNATURE:
    case X509_V_ERR_CRL_SIGNATURE_FAILURE:
    case X509_V_ERR_CRL_NOT_YET_VALID:
    case X509_V_ERR_CRL_HAS_EXPIRED:
    case X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD:
    case X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD:
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
    case X509_V_ERR_KEYUSAGE_NO_CRL_SIGN:
    case X509_V_ERR_UNHANDLED_CRITICAL_CRL_EXTENSION:
    case X509_V_ERR_DIFFERENT_CRL_SCOPE:
    case X509_V_ERR_CRL_PATH_VALIDATION_ERROR:
        return true;
    default:
        return false;
    }
}

template <typename T, void (*Free)(T*)> struct Freer
{
    void operator()(T* object) const { Free(object); }
};
using OcspResponse = std::unique_ptr<OCSP_RESPONSE, Freer<OCSP_RESPONSE, &OCSP_RESPONSE_free>>;
using OcspBasicResponse = std::unique_ptr<OCSP_BASICRESP, Freer<OCSP_BASICRESP, &OCSP_BASICRESP_free>>;
using OcspCertificateId = std::unique_ptr<OCSP_CERTID, Freer<OCSP_CERTID, &OCSP_CERTID_free>>;

// Whether a stapled answer, verified against the trust store, says the leaf is revoked.
bool StapledAnswerSaysRevoked(SSL* ssl, X509*& leaf)
{
    const unsigned char* bytes = nullptr;
    const long length = SSL_get_tlsext_status_ocsp_resp(ssl, &bytes);
    if (bytes == nullptr || length <= 0)
    {
        return false;
    }
    const OcspResponse response(d2i_OCSP_RESPONSE(nullptr, &bytes, length));
    if (response == nullptr || OCSP_response_status(response.get()) != OCSP_RESPONSE_STATUS_SUCCESSFUL)
    {
        return false;
    }
    const OcspBasicResponse basic(OCSP_response_get1_basic(response.get()));
    STACK_OF(X509)* chain = SSL_get0_verified_chain(ssl);
    if (basic == nullptr || chain == nullptr || sk_X509_num(chain) < 2)
    {
        return false;
    }
    // Only an answer signed by the issuer, or by a responder it named, speaks for the certificate.
    X509_STORE* trusted = SSL_CTX_get_cert_store(SSL_get_SSL_CTX(ssl));
    if (OCSP_basic_verify(basic.get(), chain, trusted, 0) <= 0)
    {
        return false;
    }
    leaf = sk_X509_value(chain, 0);
    const OcspCertificateId id(OCSP_cert_to_id(nullptr, leaf, sk_X509_value(chain, 1)));
    int status = V_OCSP_CERTSTATUS_UNKNOWN;
    int reason = 0;
    ASN1_GENERALIZEDTIME* revokedAt = nullptr;
    ASN1_GENERALIZEDTIME* thisUpdate = nullptr;
    ASN1_GENERALIZEDTIME* nextUpdate = nullptr;
    // A revocation is for good: an answer past its next update still tells it.
    return id != nullptr &&
           OCSP_resp_find_status(basic.get(), id.get(), &status, &reason, &revokedAt, &thisUpdate,
                                 &nextUpdate) == 1 &&
           status == V_OCSP_CERTSTATUS_REVOKED;
}
} // namespace

CURLcode SslContextCallback(CURL*, void* sslContext, void* data) noexcept
{
    auto* context = static_cast<SSL_CTX*>(sslContext);
    auto* check = static_cast<ServerCertificateCheck*>(data);
    if (check->useSystemTrustStore)
    {
        // The flags go on the context, not on the store, which libcurl may share between handles.
        X509_VERIFY_PARAM_set_flags(SSL_CTX_get0_param(context),
                                    X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
        SSL_CTX_set_ex_data(context, CheckIndex(), check);
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, &VerifyServerCertificateWithSystemStore);
        SSL_CTX_set_tlsext_status_type(context, TLSEXT_STATUSTYPE_ocsp);
        SSL_CTX_set_tlsext_status_cb(context, &CheckStapledOcspAnswer);
        SSL_CTX_set_tlsext_status_arg(context, check);
    }
    else if (check->allowSelfSigned)
    {
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, &AcceptSelfSignedCertificate);
    }
    return CURLE_OK;
}

int AcceptSelfSignedCertificate(int preverified, X509_STORE_CTX* store) noexcept
{
    const int error = X509_STORE_CTX_get_error(store);
    if (error == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT || error == X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN)
    {
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    return preverified;
}

int VerifyServerCertificateWithSystemStore(int preverified, X509_STORE_CTX* store) noexcept
{
    if (preverified != 0)
    {
        return 1;
    }
    const int error = X509_STORE_CTX_get_error(store);
    const int depth = X509_STORE_CTX_get_error_depth(store);
    STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(store);
    const bool atRoot = chain != nullptr && depth == sk_X509_num(chain) - 1;
    // Linux has no revocation service to ask: a status no CRL tells is accepted, and the root's
    // own status is not checked.
    if (IsUnknownRevocationStatus(error) || (error == X509_V_ERR_CERT_REVOKED && atRoot))
    {
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    if (error == X509_V_ERR_CERT_REVOKED)
    {
        NoteRevoked(CheckOf(store), RevokedBy::kIssuersCrl, X509_STORE_CTX_get_current_cert(store));
    }
    return 0;
}

int CheckStapledOcspAnswer(SSL* ssl, void* check) noexcept
{
    X509* leaf = nullptr;
    const bool revoked = StapledAnswerSaysRevoked(ssl, leaf);
    // An answer that cannot be read or verified leaves OpenSSL's errors behind: they are no
    // failure of the handshake.
    ERR_clear_error();
    if (!revoked)
    {
        return 1;
    }
    NoteRevoked(static_cast<ServerCertificateCheck*>(check), RevokedBy::kStapledOcspAnswer, leaf);
    return 0;
}
} // namespace Orvane::Vazedez
