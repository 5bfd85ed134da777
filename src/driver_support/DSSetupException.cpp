#include "driver_support/DSSetupException.h"

#include "driver_support/DSDialogUtils.h"

#include <odbcinst.h>

namespace Orvane::DriverSupport
{
namespace
{
struct CodeFacts
{
    int stringId;
    std::uint32_t installerError;
};

// By code.
constexpr CodeFacts kCodes[] = {
    {9102, ODBC_ERROR_INVALID_HWND},   {9103, ODBC_ERROR_INVALID_KEYWORD_VALUE},
    {9104, ODBC_ERROR_INVALID_NAME},   {9105, ODBC_ERROR_INVALID_REQUEST_TYPE},
    {9106, ODBC_ERROR_REQUEST_FAILED}, {9107, ODBC_ERROR_REQUEST_FAILED},
    {9110, ODBC_ERROR_REQUEST_FAILED}, {9109, ODBC_ERROR_REQUEST_FAILED},
    {9111, ODBC_ERROR_REQUEST_FAILED}, {9112, ODBC_ERROR_REQUEST_FAILED},
    {9108, ODBC_ERROR_INVALID_DSN},
};

// An unknown code reads as "Request failed.".
const CodeFacts& FactsOf(int code)
{
    return code >= 0 && code < static_cast<int>(std::size(kCodes)) ? kCodes[code] : kCodes[4];
}
} // namespace

Support::orvane_wstring DSSetupException::GetErrorText() const
{
    return DSDialogUtils::LoadResourceString(FactsOf(m_code).stringId);
}

std::uint32_t DSSetupException::GetInstallerError() const noexcept
{
    return FactsOf(m_code).installerError;
}
} // namespace Orvane::DriverSupport
