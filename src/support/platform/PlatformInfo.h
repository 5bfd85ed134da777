// The record of the ODBC driver manager found in the process, logged by the ODBC driver at
// start-up. unixODBC is recognised by symbols only it exports; its version cannot be read from
// the process and stays "Unknown".
#pragma once

#include <string>

namespace Orvane::Support
{
class PlatformInfo
{
public:
    static constexpr const char* kDefaultDriverManagerName = "unixODBC";
    static constexpr const char* kDefaultDriverManagerVersion = "Unknown";
    static constexpr const char* kUnknownDriverManagerName = "Unknown";

    // Looks for the driver manager among the libraries the process has loaded.
    PlatformInfo();

    const std::string& GetDriverManagerName() const { return m_driverManagerName; }
    const std::string& GetDriverManagerVersion() const { return m_driverManagerVersion; }

    // Whether a loaded library exports the unixODBC driver manager's own symbols.
    static bool IsUnixOdbcLoaded();

private:
    std::string m_driverManagerName;
    std::string m_driverManagerVersion = kDefaultDriverManagerVersion;
};
} // namespace Orvane::Support
