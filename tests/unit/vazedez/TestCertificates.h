// Certificates made for a test run with the openssl command: a CA, a server certificate it signed
// for 127.0.0.1, one it signed for another name, and a self-signed one for 127.0.0.1 (EC keys,
// valid for two days). Made once per process, in a temporary folder.
#pragma once

#include "../common/TempDirectory.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace OrvaneTest
{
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
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        Run("openssl req -x509" + key + " -keyout " + dir + "/ca.key -out " + dir +
            "/ca.pem -days 2 -subj '/CN=Orvane Test CA' -addext basicConstraints=critical,CA:TRUE"
            " -addext keyUsage=critical,keyCertSign,cRLSign");
        Signed("signed", "127.0.0.1", "IP:127.0.0.1");
        Signed("wrong-name", "wrong.example", "DNS:wrong.example");
        Run("openssl req -x509" + key + " -keyout " + dir + "/self-signed.key -out " + dir +
            "/self-signed.pem -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1");
    }

    void Signed(const std::string& name, const std::string& commonName, const std::string& altName) const
    {
        const std::string dir = m_folder.Path().string();
        m_folder.Write(name + ".ext", "subjectAltName=" + altName + "\n");
        Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + dir + "/" + name +
            ".key -out " + dir + "/" + name + ".csr -subj /CN=" + commonName);
        Run("openssl x509 -req -in " + dir + "/" + name + ".csr -CA " + dir + "/ca.pem -CAkey " + dir +
            "/ca.key -CAcreateserial -days 2 -out " + dir + "/" + name + ".pem -extfile " + dir + "/" + name +
            ".ext");
    }

    static void Run(const std::string& command)
    {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        {
            throw std::runtime_error("failed: " + command);
        }
    }

    TempDirectory m_folder;
};
} // namespace OrvaneTest
