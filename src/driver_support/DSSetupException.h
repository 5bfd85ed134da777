// The failure of a DSN setup request: one code, with its text from the string table and the
// installer error the setup entry posts for it. Not an ErrorException.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>

namespace Orvane::DriverSupport
{
class DSSetupException
{
public:
    enum Code : int
    {
        kInvalidWindowHandle = 0,
        kInvalidKeywordValue = 1,
        kInvalidName = 2,
        kInvalidRequestType = 3,
        kRequestFailed = 4,
        kDriverSpecificError = 5,
        kRegistryWriteFailed = 6,
        kInvalidDsnName = 7,
        kInvalidLogFileCount = 8,
        kInvalidLogFileSize = 9,
        kMissingDsnName = 10,
    };

    explicit DSSetupException(int code) noexcept : m_code(code) {}

    int GetCode() const noexcept { return m_code; }
    Support::orvane_wstring GetErrorText() const;
    // An ODBC_ERROR_* code of the installer.
    std::uint32_t GetInstallerError() const noexcept;

private:
    int m_code;
};
} // namespace Orvane::DriverSupport
