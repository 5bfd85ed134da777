/*
 * Turns a dialog exchange into lines of text and back. The encoder writes a fixed first line, the
 * single fields, one line for each setting and a closing line; the decoder takes the lines between
 * the first and the last in any order. Escaping keeps line feeds and '=' out of names and values,
 * so the decoder can cut the text at these characters first and unescape the pieces afterwards.
 * Decoding is all or nothing: one bad line refuses the whole text.
 */
#include "driver_support/DSDialogTransfer.h"

#include "support/text/NarrowStringUtils.h"

#include <array>
#include <charconv>
#include <set>

namespace Orvane::DriverSupport
{
namespace
{
constexpr std::string_view kFirstLine = "orvane-setup-dialog 1";
constexpr std::string_view kLastLine = "end";

bool NeedsEscape(unsigned char c)
{
    // The range below 0x20 covers the line feed that ends a line, and '%' is included so that a
    // literal one is not read back as an escape. Bytes from 0x80 up pass unchanged.
    return c < 0x20 || c == 0x7f || c == '%' || c == '=';
}

std::string Escape(const Support::orvane_wstring& text)
{
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string out;
    for (const char c : text.GetAsUTF8())
    {
        // A plain char may be signed, and a negative value would index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte))
        {
            out += '%';
            // For example '=' is 0x3D: the high half 3 and the low half 13 give "%3D".
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
        else
        {
            out += c;
        }
    }
    return out;
}

std::optional<Support::orvane_wstring> Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        // Two digits must follow: in "%4" the size is 2 and 0 + 2 reaches it, so it is refused,
        // while "%41" gives 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= text.size())
        {
            return std::nullopt;
        }
        const int high = Support::HexDigitValue(text[i + 1]);
        const int low = Support::HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
        {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Converted only when all bytes are together, since one character may be spread over several
    // escapes.
    return Support::orvane_wstring::FromUTF8(out);
}

std::optional<bool> ParseSwitch(std::string_view text)
{
    if (text == "1")
    {
        return true;
    }
    if (text == "0")
    {
        return false;
    }
    return std::nullopt;
}

void AppendLine(std::string& out, std::string_view name, std::string_view value)
{
    out.append(name).append("=").append(value).append("\n");
}
} // namespace

std::string EncodeDialogExchange(const DSDialogExchange& exchange)
{
    std::string out(kFirstLine);
    out += '\n';
    AppendLine(out, "request-type", std::to_string(exchange.requestType));
    AppendLine(out, "required-only", exchange.requiredOnly ? "1" : "0");
    AppendLine(out, "save-password", exchange.savePassword ? "1" : "0");
    AppendLine(out, "confirmed", exchange.confirmed ? "1" : "0");
    AppendLine(out, "driver", Escape(exchange.driverName));
    for (const auto& [key, value] : exchange.settings)
    {
        // The '=' between the two parts is the only raw one: key "A=B" with value "1" becomes
        // "setting=A%3DB=1".
        AppendLine(out, "setting", Escape(key) + "=" + Escape(value));
    }
    out.append(kLastLine).append("\n");
    return out;
}

std::optional<DSDialogExchange> DecodeDialogExchange(std::string_view text)
{
    DSDialogExchange exchange;
    // Holds views into the caller's text, which remove_prefix does not alter. Setting lines may
    // repeat and are not entered here.
    std::set<std::string_view> seen;
    bool first = true;
    bool ended = false;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos || ended)
        {
            return std::nullopt; // a line without its end, or anything after the last line
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first)
        {
            if (line != kFirstLine)
            {
                return std::nullopt;
            }
            first = false;
            continue;
        }
        if (line == kLastLine)
        {
            ended = true;
            continue;
        }
        // The first '=' ends the name, so a setting's own separator stays in the value.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
        {
            return std::nullopt;
        }
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (name == "setting")
        {
            const std::size_t split = value.find('=');
            const auto key =
                split == std::string_view::npos ? std::nullopt : Unescape(value.substr(0, split));
            const auto setting = key ? Unescape(value.substr(split + 1)) : std::nullopt;
            // A setting is present only when its key was, so key can be dereferenced here. An
            // empty key or one already in the map is refused; an empty value is accepted.
            if (!setting || key->IsEmpty() || !exchange.settings.emplace(*key, *setting).second)
            {
                return std::nullopt;
            }
            continue;
        }
        if (!seen.insert(name).second)
        {
            return std::nullopt;
        }
        if (name == "request-type")
        {
            const auto [rest, error] =
                std::from_chars(value.data(), value.data() + value.size(), exchange.requestType);
            // The number must fill the value: "1x" stops at the x and is refused. from_chars
            // accepts a minus sign, hence the test below zero, and reports a number too large for
            // int as an error.
            if (error != std::errc() || rest != value.data() + value.size() || exchange.requestType < 0 ||
                exchange.requestType > kRequestConfigure)
            {
                return std::nullopt;
            }
            continue;
        }
        if (name == "driver")
        {
            auto driver = Unescape(value);
            if (!driver)
            {
                return std::nullopt;
            }
            exchange.driverName = *driver;
            continue;
        }
        // An unknown name leaves the pointer null and refuses the text below.
        bool* flag = name == "required-only"   ? &exchange.requiredOnly
                     : name == "save-password" ? &exchange.savePassword
                     : name == "confirmed"     ? &exchange.confirmed
                                               : nullptr;
        const std::optional<bool> parsed = ParseSwitch(value);
        if (flag == nullptr || !parsed)
        {
            return std::nullopt;
        }
        *flag = *parsed;
    }
    // Reached without the last line by an empty text or one cut exactly between two lines. Fields
    // whose line did not come keep their defaults.
    if (!ended)
    {
        return std::nullopt;
    }
    return exchange;
}
} // namespace Orvane::DriverSupport
