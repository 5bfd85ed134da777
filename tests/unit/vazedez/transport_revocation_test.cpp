// Revocation with the system's trust store, against a CA of the test's own that revoked one of two
// server certificates: a CRL of the issuer in the store's folder or an OCSP answer the server
// staples refuses the revoked one with a message that says so; where neither tells the status,
// the certificate is accepted. Without the system store nothing checks revocation.
#include "RevocationCertificates.h"
#include "StaplingTlsServer.h"
#include "TransportTestSupport.h"

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
struct RevocationCase
{
    const char* name;
    const char* serverCertificate; // "good" or "revoked"
    bool storeHasCrl;
    const char* stapled; // the OCSP answer the server staples: "good", "revoked", or "" for none
    bool systemStore;
    const char* refusal; // the message key of the refusal; null when accepted
};

constexpr RevocationCase kCases[] = {
    {"the CRL lists the certificate", "revoked", true, "", true, "QNServerCertRevokedInCrl"},
    {"the CRL does not list it", "good", true, "", true, nullptr},
    {"no CRL and nothing stapled: the status cannot be known", "revoked", false, "", true, nullptr},
    {"a stapled answer says revoked", "revoked", false, "revoked", true, "QNServerCertRevokedByOcsp"},
    {"a stapled answer says good", "good", false, "good", true, nullptr},
    {"a stapled answer for another certificate tells nothing", "revoked", false, "good", true, nullptr},
    {"the CRL decides before the stapled answer is read", "revoked", true, "good", true,
     "QNServerCertRevokedInCrl"},
    {"with the CA file revocation is not checked", "revoked", true, "revoked", false, nullptr},
};

std::vector<std::string> ServerOptions(const std::string& certificate)
{
    const RevocationCertificates& certificates = RevocationCertificates::Get();
    return {"--tls-cert", certificates.Certificate(certificate), "--tls-key", certificates.Key(certificate)};
}
} // namespace

TEST(TransportRevocation, ARevokedCertificateIsRefusedAndAnUnknownStatusAccepted)
{
    const RevocationCertificates& certificates = RevocationCertificates::Get();
    CapturingLogger logger;
    ScopedEnvironment noFile("SSL_CERT_FILE", nullptr);
    for (const RevocationCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ScopedEnvironment store(
            "SSL_CERT_DIR",
            (c.storeHasCrl ? certificates.StoreWithCrl() : certificates.StoreWithoutCrl()).c_str());
        const std::string stapled = *c.stapled != '\0' ? certificates.OcspAnswer(c.stapled) : std::string();
        StaplingTlsServer server(certificates.Certificate(c.serverCertificate),
                                 certificates.Key(c.serverCertificate), stapled);
        QNConnectionSettings settings;
        settings.Host = "127.0.0.1";
        settings.Port = server.PortText();
        settings.SSL = true;
        settings.UseSystemTrustStore = c.systemStore;
        settings.TrustedCerts = c.systemStore ? "" : certificates.StoreWithCrl() + "/ca.pem";
        RESTAction rest(settings, logger);
        const Failure failure = FailureOf([&] { OpenConnection(rest); });
        ASSERT_EQ(failure.thrown, c.refusal != nullptr) << failure.key;
        if (c.refusal != nullptr)
        {
            EXPECT_EQ(failure.key, c.refusal);
            ASSERT_EQ(failure.parameters.size(), 1u);
            EXPECT_EQ(failure.parameters[0], "/CN=127.0.0.1");
            EXPECT_TRUE(rest.LastFailureWasTls());
        }
        // The driver asks for the status whenever the system store decides.
        EXPECT_EQ(server.StatusRequests() > 0, c.systemStore);
    }
}

// The local query server's TLS, with the CRL in the store: the same refusal, and the transport
// serves the next request after it.
TEST(TransportRevocation, TheQueryServerWithARevokedCertificateIsRefusedByItsIssuersCrl)
{
    const RevocationCertificates& certificates = RevocationCertificates::Get();
    CapturingLogger logger;
    ScopedEnvironment noFile("SSL_CERT_FILE", nullptr);
    ScopedEnvironment store("SSL_CERT_DIR", certificates.StoreWithCrl().c_str());
    QueryServerProcess revoked(ServerOptions("revoked"));
    QueryServerProcess good(ServerOptions("good"));
    for (QueryServerProcess* server : {&revoked, &good})
    {
        QNConnectionSettings settings = SettingsFor(*server, true);
        settings.UseSystemTrustStore = true;
        settings.AllowSelfSignedServerCert = true; // no excuse for a revoked certificate
        RESTAction rest(settings, logger);
        const Failure failure = FailureOf([&] { OpenConnection(rest); });
        EXPECT_EQ(failure.thrown, server == &revoked) << failure.key;
        EXPECT_EQ(failure.key, server == &revoked ? "QNServerCertRevokedInCrl" : "");
    }
}
