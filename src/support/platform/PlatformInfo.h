// The record of the detected ODBC driver manager, logged by the ODBC driver at start-up.
#pragma once

#include <string>

namespace Orvane::Support
{
class PlatformInfo
{
public:
    static constexpr const char* kDefaultDriverManagerName = "unixODBC";
    static constexpr const char* kDefaultDriverManagerVersion = "Unknown";

    const std::string& GetDriverManagerName() const { return m_driverManagerName; }
    const std::string& GetDriverManagerVersion() const { return m_driverManagerVersion; }

private:
    std::string m_driverManagerName = kDefaultDriverManagerName;
    std::string m_driverManagerVersion = kDefaultDriverManagerVersion;
};
} // namespace Orvane::Support
