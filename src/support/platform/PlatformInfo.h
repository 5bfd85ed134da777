// The record of the detected ODBC driver manager, logged by the ODBC driver at start-up.
#pragma once

#include <string>

namespace Orvane::Support
{
class PlatformInfo
{
public:
    static constexpr const char* DEFAULT_DRIVER_MANAGER_NAME = "unixODBC";
    static constexpr const char* DEFAULT_DRIVER_MANAGER_VERSION = "Unknown";

    const std::string& GetDriverManagerName() const { return m_driverManagerName; }
    const std::string& GetDriverManagerVersion() const { return m_driverManagerVersion; }

private:
    std::string m_driverManagerName = DEFAULT_DRIVER_MANAGER_NAME;
    std::string m_driverManagerVersion = DEFAULT_DRIVER_MANAGER_VERSION;
};
} // namespace Orvane::Support
