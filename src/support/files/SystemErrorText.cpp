#include "support/files/SystemErrorText.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace Orvane::Support
{
namespace
{
// Both strerror_r forms: the GNU one returns its text, the XSI one fills the buffer.
[[maybe_unused]] const char* ErrorText(char* result, const char*)
{
    return result;
}
[[maybe_unused]] const char* ErrorText(int result, const char* buffer)
{
    return result == 0 ? buffer : nullptr;
}
} // namespace

orvane_wstring GetLastErrorMessage()
{
    return GetErrorMessage(errno);
}

orvane_wstring GetErrorMessage(int errorCode)
{
    char buffer[256] = {};
    const char* text = ErrorText(::strerror_r(errorCode, buffer, sizeof buffer), buffer);
    if (text == nullptr || *text == '\0')
    {
        return orvane_wstring("Unknown system error " + std::to_string(errorCode));
    }
    return orvane_wstring(std::string(text));
}
} // namespace Orvane::Support
