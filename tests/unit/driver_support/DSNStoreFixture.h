// What the tests of DSN configurations stand on: unixODBC's installer on an odbc.ini of each test's
// own, a registry folder, the product names of the driver's registry key, and the odbc.ini file
// read back as its sections.
#pragma once

#include "../common/TempDirectory.h"
#include "driver_support/DSProductHelper.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>

namespace OrvaneTest
{
using IniSections = std::map<std::string, std::map<std::string, std::string>>;

// Sections and their entries as written, without empty lines and comments; names keep their case.
inline IniSections ReadIniFile(const std::string& path)
{
    IniSections sections;
    std::ifstream in(path);
    std::string section;
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line.front() == '#' || line.front() == ';')
        {
            continue;
        }
        if (line.front() == '[')
        {
            section = line.substr(1, line.find(']') - 1);
            sections[section];
            continue;
        }
        const std::size_t equals = line.find('=');
        auto trim = [](std::string text)
        {
            text.erase(0, text.find_first_not_of(" \t"));
            text.erase(text.find_last_not_of(" \t") + 1);
            return text;
        };
        sections[section][trim(line.substr(0, equals))] =
            equals == std::string::npos ? "" : trim(line.substr(equals + 1));
    }
    return sections;
}

class DSNStoreFixture : public testing::Test
{
protected:
    // The product names the driver's registry key is named after (a driver's start-up sets its
    // own).
    explicit DSNStoreFixture(std::string vendor = "Vendor", std::string driver = "Test Driver")
        : m_keyName("SOFTWARE\\" + vendor + "\\" + driver + "\\Driver"), m_iniName(NextIniName()),
          m_registry("ORVANE_REGISTRY_DIR", m_directory.File("registry").c_str()),
          m_odbcIni("ODBCINI", OdbcIni().c_str()), m_odbcSysIni("ODBCSYSINI", m_directory.Path().c_str())
    {
        m_directory.Write("odbcinst.ini", "[Test Driver]\nDriver=/nowhere/libtest.so\n");
        Orvane::DriverSupport::DSProductHelper::SetProductInfo(
            Orvane::Support::orvane_wstring("product.xml"), Orvane::Support::orvane_wstring(driver),
            Orvane::Support::orvane_wstring("1.0"), nullptr, Orvane::Support::orvane_wstring(vendor));
    }
    ~DSNStoreFixture() override { Orvane::DriverSupport::DSProductHelper::ResetForTests(); }

    std::string OdbcIni() const { return m_directory.File(m_iniName); }
    void WriteOdbcIni(const std::string& content) const { std::ofstream(OdbcIni()) << content; }
    IniSections OdbcIniSections() const { return ReadIniFile(OdbcIni()); }
    std::string OdbcIniText() const
    {
        std::ifstream in(OdbcIni());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The driver's registry key, as its machine file holds it.
    std::map<std::string, std::string> DriverKey() const
    {
        return ReadIniFile(m_directory.File("registry/machine.ini"))[m_keyName];
    }
    void WriteDriverKey(const std::string& values) const
    {
        std::filesystem::create_directories(m_directory.Path() / "registry");
        m_directory.Write("registry/machine.ini", "[" + m_keyName + "]\n" + values);
    }

    TempDirectory m_directory;
    std::string m_keyName;

private:
    // unixODBC keeps what it read of a file: every test has an odbc.ini of its own name.
    static std::string NextIniName()
    {
        static int files = 0;
        return "odbc-" + std::to_string(++files) + ".ini";
    }

    std::string m_iniName;
    ScopedEnvironment m_registry;
    ScopedEnvironment m_odbcIni;
    ScopedEnvironment m_odbcSysIni;
};
} // namespace OrvaneTest
