// TLS: OpenSSL checks the server's chain against the configured CA file or the system's
// certificates and the name against the host; the only acceptances are a self-signed
// certificate when AllowSelfSignedServerCert is on without the system store (whose check decides
// alone) and a name mismatch when AllowHostNameCNMismatch is on. Every other verification error
// fails the request.
#include "TransportTestSupport.h"

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
struct TlsCase
{
    const char* name;
    const char* serverCertificate;
    // A certificate name, "ca", "system" for the system store, or "stand-in" for the system store
    // used because no TrustedCerts file is there (it serves as that file would).
    const char* trustedFile;
    bool allowSelfSigned;
    bool allowNameMismatch;
    bool accepted;
};

constexpr TlsCase kCases[] = {
    {"a chain to the trusted CA", "signed", "ca", false, false, true},
    {"a chain to a CA not trusted", "signed", "self-signed", false, false, false},
    {"an unknown CA is no self-signed certificate", "signed", "self-signed", true, false, false},
    {"self-signed refused", "self-signed", "ca", false, false, false},
    {"self-signed allowed", "self-signed", "ca", true, false, true},
    {"another name refused", "wrong-name", "ca", false, false, false},
    {"another name allowed", "wrong-name", "ca", false, true, true},
    {"another name is not excused by self-signed", "wrong-name", "ca", true, false, false},
    {"the system store does not know the test CA", "signed", "system", false, false, false},
    {"the system store refuses a self-signed certificate it does not know, even when allowed", "self-signed",
     "system", true, false, false},
    {"the store standing in for a missing bundle still allows self-signed", "self-signed", "stand-in", true, false,
     true},
    {"the store standing in for a missing bundle refuses an unknown CA", "signed", "stand-in", true, false, false},
};
} // namespace

TEST(TransportTls, OpenSslDecidesWithTheTwoNarrowAcceptances)
{
    std::map<std::string, std::unique_ptr<QueryServerProcess>> servers;
    CapturingLogger logger;
    for (const TlsCase& c : kCases)
    {
        std::unique_ptr<QueryServerProcess>& server = servers[c.serverCertificate];
        if (server == nullptr)
            server = std::make_unique<QueryServerProcess>(TlsOptions(c.serverCertificate));
        QNConnectionSettings settings = SettingsFor(*server, true);
        const std::string trusted = c.trustedFile;
        settings.UseSystemTrustStore = trusted == "system" || trusted == "stand-in";
        settings.SystemStoreStandsInForBundle = trusted == "stand-in";
        settings.TrustedCerts = std::string(c.trustedFile) == "ca" ? TestCertificates::Get().CaFile()
                                                                   : TestCertificates::Get().Certificate(c.trustedFile);
        settings.AllowSelfSignedServerCert = c.allowSelfSigned;
        settings.AllowHostNameCNMismatch = c.allowNameMismatch;
        RESTAction rest(settings, logger);
        const Failure failure = FailureOf([&] { OpenConnection(rest); });
        EXPECT_EQ(failure.thrown, !c.accepted) << c.name << ": " << failure.key;
        if (failure.thrown)
        {
            // Within the connect: unable to connect, with the transport's reason and a hint.
            EXPECT_TRUE(failure.key == "QNServerCertUntrusted" || failure.key == "QNServerCertOtherHost")
                << c.name << ": " << failure.key;
            EXPECT_EQ(failure.sqlState, "08001") << c.name;
            ASSERT_FALSE(failure.parameters.empty());
            EXPECT_FALSE(failure.parameters[0].empty()) << c.name;
        }
    }
}

TEST(TransportTls, PlainAndTlsDoNotMix)
{
    QueryServerProcess plain;
    QueryServerProcess secure(TlsOptions("signed"));
    CapturingLogger logger;
    RESTAction tlsToPlain(SettingsFor(plain, true), logger);
    EXPECT_EQ(FailureOf([&] { OpenConnection(tlsToPlain); }).key, "QNTlsNotSpoken");
    RESTAction plainToTls(SettingsFor(secure, false), logger);
    EXPECT_TRUE(FailureOf([&] { OpenConnection(plainToTls); }).thrown);
}
