// A CA of the revocation tests' own, made with the openssl command once per process in a temporary
// folder: two server certificates for 127.0.0.1 it signed, "good" and "revoked" (which it
// revoked); its CRL; the OCSP answer it signs for each; and two trust-store folders in OpenSSL's
// hashed form, one with the CA and its CRL (".0" and ".r0") and one with the CA alone.
#pragma once

#include "../common/TempDirectory.h"
#include "TestCertificates.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace OrvaneTest
{
class RevocationCertificates
{
public:
    static const RevocationCertificates& Get()
    {
        static const RevocationCertificates certificates;
        return certificates;
    }

    // "good" or "revoked".
    std::string Certificate(const std::string& name) const { return m_folder.File(name + ".pem"); }
    std::string Key(const std::string& name) const { return m_folder.File(name + ".key"); }
    // The CA's DER-encoded OCSP answer for the certificate.
    std::string OcspAnswer(const std::string& name) const { return m_folder.Read(name + ".ocsp"); }
    std::string StoreWithCrl() const { return m_folder.File("store-with-crl"); }
    std::string StoreWithoutCrl() const { return m_folder.File("store"); }

private:
    RevocationCertificates()
    {
        using Openssl::Run;
        const std::string dir = m_folder.Path().string();
        Openssl::MakeCa(m_folder, "Orvane Revoking CA");
        for (const char* name : {"good", "revoked"})
        {
            Openssl::MakeSigned(m_folder, name, "127.0.0.1", "IP:127.0.0.1");
        }
        m_folder.Write("index.txt", "");
        m_folder.Write("crlnumber", "01\n");
        m_folder.Write("ca.cnf",
                       "[ca]\ndefault_ca = revoking\n[revoking]\ndatabase = " + dir +
                           "/index.txt\ncrlnumber = " + dir + "/crlnumber\ncertificate = " + dir +
                           "/ca.pem\nprivate_key = " + dir +
                           "/ca.key\nunique_subject = no\ndefault_md = sha256\ndefault_crl_days = 2\n");
        // Each path one word of the command line, whatever the temporary folder's name holds.
        const auto path = [&dir](const std::string& name) { return ShellQuoted(dir + "/" + name); };
        const std::string stores = ShellQuoted(StoreWithCrl()) + " " + ShellQuoted(StoreWithoutCrl());
        const std::string ca = "openssl ca -config " + path("ca.cnf");
        Run(ca + " -valid " + path("good.pem"));
        Run(ca + " -revoke " + path("revoked.pem"));
        Run(ca + " -gencrl -out " + path("ca.crl"));
        for (const std::string name : {"good", "revoked"})
        {
            Run("openssl ocsp -index " + path("index.txt") + " -rsigner " + path("ca.pem") + " -rkey " +
                path("ca.key") + " -CA " + path("ca.pem") + " -issuer " + path("ca.pem") + " -cert " +
                path(name + ".pem") + " -respout " + path(name + ".ocsp") + " -ndays 2");
        }
        Run("mkdir " + stores);
        Run("cp " + path("ca.pem") + " " + path("ca.crl") + " " + ShellQuoted(StoreWithCrl()) + " && cp " +
            path("ca.pem") + " " + ShellQuoted(StoreWithoutCrl()));
        Run("openssl rehash " + stores);
    }

    TempDirectory m_folder;
};
} // namespace OrvaneTest
