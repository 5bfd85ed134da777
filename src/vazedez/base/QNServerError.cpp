#include "vazedez/base/QNServerError.h"

#include "vazedez/base/QNErrors.h"

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
bool IsRealSqlState(std::string_view state)
{
    if (state.size() != 5 || state == "00000")
    {
        return false;
    }
    for (const char c : state)
    {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
        {
            return false;
        }
    }
    return true;
}
} // namespace

std::string CapText(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
    {
        return std::string(text);
    }
    std::size_t end = maxBytes;
    // Back to the first byte of a character (continuation bytes are 10xxxxxx).
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    {
        --end;
    }
    return std::string(text.substr(0, end)) + "...";
}

Support::ErrorException MakeServerError(std::string_view message, std::string_view sqlState, std::int64_t errorCode)
{
    const Support::MessageParameters params{orvane_wstring::FromUTF8(CapText(message, kMaxAnswerTextInMessage))};
    Support::ErrorException error =
        errorCode == kConnectionLostErrorCode
            ? MakeVazedezError("QNConnectionLost", params, Support::DIAG_COMM_LINK_FAILURE)
        : IsRealSqlState(sqlState)
            ? Support::ErrorException(Support::SqlState(sqlState), kVazedezComponent, orvane_wstring("QNServerError"),
                                      params)
            : MakeVazedezError("QNServerError", params);
    error.SetNativeErrorCode(static_cast<std::int32_t>(static_cast<std::uint32_t>(errorCode)));
    return error;
}

std::string DescribeAnswerBytes(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t i = 0;
    for (; i < bytes.size() && out.size() < kMaxAnswerTextInMessage; ++i)
    {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\')
        {
            out += "\\\\";
        }
        else if (c >= 0x20 && c < 0x7F)
        {
            out += static_cast<char>(c);
        }
        else
        {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    if (i < bytes.size())
    {
        out += "... (" + std::to_string(bytes.size()) + " bytes)";
    }
    return out;
}
} // namespace Orvane::Vazedez
