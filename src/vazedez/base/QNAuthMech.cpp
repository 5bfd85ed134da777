#include "vazedez/base/QNAuthMech.h"

#include "support/exceptions/ErrorException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::Vazedez
{
namespace
{
constexpr const char* kDisplayNames[] = {"No Authentication", "User Name and Password",
                                         "Hosted Gateway Service", "Kerberos"};

bool IsAuthMech(std::int32_t code)
{
    return code >= kAuthMechNone && code <= kAuthMechKerberos;
}
} // namespace

std::optional<std::int32_t> ParseAuthMech(const Support::orvane_wstring& text)
{
    try
    {
        const std::int32_t code = Support::NumberConverter::ConvertWStringToInt32(text);
        return IsAuthMech(code) ? std::optional<std::int32_t>(code) : std::nullopt;
    }
    catch (const Support::ErrorException& e)
    {
        ORVANE_TRACE_CAUGHT(e);
        return std::nullopt;
    }
}

std::string AuthMechToString(std::int32_t code)
{
    return std::to_string(IsAuthMech(code) ? code : kAuthMechNone);
}

std::int32_t StringToAuthMech(const std::string& text)
{
    return WStringToAuthMech(Support::orvane_wstring::FromUTF8(text));
}

std::int32_t WStringToAuthMech(const Support::orvane_wstring& text)
{
    return ParseAuthMech(text).value_or(kAuthMechNone);
}

const char* GetAuthMechDisplayName(std::int32_t code)
{
    return kDisplayNames[IsAuthMech(code) ? code : kAuthMechNone];
}
} // namespace Orvane::Vazedez
