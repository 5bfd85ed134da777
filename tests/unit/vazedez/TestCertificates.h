// Certificates made for a test run with the openssl command: a CA, a server certificate it signed
// for 127.0.0.1, one it signed for another name, and a self-signed one for 127.0.0.1 (EC keys,
// valid for two days). Made once per process, in a temporary folder.
#pragma once

#include "../common/ShellQuoted.h"
#include "../common/TempDirectory.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace OrvaneTest
{
// The openssl steps the tests' certificates are made with: EC keys, valid for two days.
namespace Openssl
{
inline void Run(const std::string& command)
{
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
    {
        throw std::runtime_error("failed: " + command);
    }
}

inline const std::string kNewKey = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

// A CA in the folder: ca.key and ca.pem.
inline void MakeCa(const TempDirectory& folder, const std::string& commonName)
{
    const std::string dir = folder.Path().string();
    Run("openssl req -x509" + kNewKey + " -keyout " + ShellQuoted(dir + "/ca.key") + " -out " +
        ShellQuoted(dir + "/ca.pem") + " -days 2" +
        " -subj '/CN=" + commonName + "' -addext basicConstraints=critical,CA:TRUE" +
        " -addext keyUsage=critical,keyCertSign,cRLSign");
}

// A server certificate the folder's CA signed: <name>.key and <name>.pem.
inline void MakeSigned(const TempDirectory& folder, const std::string& name, const std::string& commonName,
                       const std::string& altName)
{
    const std::string dir = folder.Path().string();
    folder.Write(name + ".ext", "subjectAltName=" + altName + "\n");
    const std::string base = dir + "/" + name;
    Run("openssl req" + kNewKey + " -keyout " + ShellQuoted(base + ".key") + " -out " + ShellQuoted(base + ".csr") +
        " -subj /CN=" + commonName);
    Run("openssl x509 -req -in " + ShellQuoted(base + ".csr") + " -CA " + ShellQuoted(dir + "/ca.pem") + " -CAkey " +
        ShellQuoted(dir + "/ca.key") + " -CAcreateserial -days 2 -out " + ShellQuoted(base + ".pem") + " -extfile " +
        ShellQuoted(base + ".ext"));
}
} // namespace Openssl

class TestCertificates
{
public:
    static const TestCertificates& Get()
    {
        static const TestCertificates certificates;
        return certificates;
    }

    std::string CaFile() const { return m_folder.File("ca.pem"); }
    // Certificate and key of a server, by name: "signed", "wrong-name", "self-signed".
    std::string Certificate(const std::string& name) const { return m_folder.File(name + ".pem"); }
    std::string Key(const std::string& name) const { return m_folder.File(name + ".key"); }

private:
    TestCertificates()
    {
        const std::string dir = m_folder.Path().string();
        Openssl::MakeCa(m_folder, "Orvane Test CA");
        Openssl::MakeSigned(m_folder, "signed", "127.0.0.1", "IP:127.0.0.1");
        Openssl::MakeSigned(m_folder, "wrong-name", "wrong.example", "DNS:wrong.example");
        Openssl::Run("openssl req -x509" + Openssl::kNewKey + " -keyout " + ShellQuoted(dir + "/self-signed.key") +
                     " -out " + ShellQuoted(dir + "/self-signed.pem") + " -days 2 -subj /CN=127.0.0.1" +
                     " -addext subjectAltName=IP:127.0.0.1");
    }

    TempDirectory m_folder;
};
} // namespace OrvaneTest
