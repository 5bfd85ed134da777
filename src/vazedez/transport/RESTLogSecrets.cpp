#include "vazedez/transport/RESTLogSecrets.h"

#include "vazedez/base/QNBase64.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Orvane::Vazedez
{
namespace
{
// The variables libcurl takes a proxy from, for one scheme or another.
constexpr const char* kProxyVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                           "ALL_PROXY"};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// "%XX" as the byte it stands for; any other "%" stays, as libcurl leaves it.
std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0)
        {
            decoded.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        }
        else
        {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

// Every byte but letters, digits and "-._~" as "%XX", as a URL writes a password.
std::string PercentEncoded(std::string_view text)
{
    constexpr const char* kHex = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~')
        {
            encoded.push_back(c);
        }
        else
        {
            encoded.push_back('%');
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0xF]);
        }
    }
    return encoded;
}

std::string BasicValue(std::string_view userInfo)
{
    return EncodeBase64(userInfo.data(), userInfo.size());
}

// The user information of a proxy value: what stands between its scheme's "://" (or its start,
// without a scheme) and its last "@"; empty without an "@".
std::string_view UserInfoOf(std::string_view value)
{
    const std::size_t scheme = value.find("://");
    if (scheme != std::string_view::npos && scheme > 0 &&
        std::all_of(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(scheme),
                    [](char c) {
                        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' ||
                               c == '.';
                    }))
    {
        value.remove_prefix(scheme + 3);
    }
    const std::size_t at = value.rfind('@');
    return at == std::string_view::npos ? std::string_view() : value.substr(0, at);
}
} // namespace

void RESTLogSecrets::Add(std::string_view secret)
{
    if (secret.size() >= kMinLength &&
        std::find(m_secrets.begin(), m_secrets.end(), secret) == m_secrets.end())
    {
        m_secrets.emplace_back(secret);
    }
}

void RESTLogSecrets::AddBasicCredentials(const std::string& user, const std::string& password)
{
    Add(password);
    Add(PercentEncoded(password));
    Add(BasicValue(user + ":" + password));
}

void RESTLogSecrets::AddProxyCredentials()
{
    for (const char* name : kProxyVariables)
    {
        const char* value = std::getenv(name);
        const std::string_view userInfo = UserInfoOf(value != nullptr ? value : "");
        if (userInfo.empty())
        {
            continue;
        }
        const std::string decoded = PercentDecoded(userInfo);
        Add(userInfo);
        Add(decoded);
        if (const std::size_t colon = userInfo.find(':'); colon != std::string_view::npos)
        {
            Add(userInfo.substr(colon + 1));
            Add(PercentDecoded(userInfo.substr(colon + 1)));
        }
        Add(BasicValue(decoded));
    }
}

std::vector<std::pair<std::size_t, std::size_t>> RESTLogSecrets::Occurrences(std::string_view text) const
{
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (const std::string& secret : m_secrets)
    {
        for (std::size_t at = text.find(secret); at != std::string_view::npos; at = text.find(secret, at + 1))
        {
            found.emplace_back(at, at + secret.size());
        }
    }
    return found;
}
} // namespace Orvane::Vazedez
