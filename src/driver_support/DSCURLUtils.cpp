#include "driver_support/DSCURLUtils.h"

#include "driver_support/DSLog.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <curl/curl.h>
#include <initializer_list>
#include <mutex>
#include <openssl/crypto.h>
#include <string_view>
#include <utility>

namespace Orvane::DriverSupport
{
namespace
{
struct Feature
{
    const char* format;
    int bit;
};

constexpr Feature kFeatures[] = {
    {"CURL_VERSION_IPV6: %s", CURL_VERSION_IPV6},
    {"CURL_VERSION_KERBEROS4: %s", CURL_VERSION_KERBEROS4},
    {"CURL_VERSION_SSL: %s", CURL_VERSION_SSL},
    {"CURL_VERSION_LIBZ: %s", CURL_VERSION_LIBZ},
    {"CURL_VERSION_NTLM: %s", CURL_VERSION_NTLM},
    {"CURL_VERSION_GSSNEGOTIATE: %s", CURL_VERSION_GSSNEGOTIATE},
    {"CURL_VERSION_DEBUG: %s", CURL_VERSION_DEBUG},
    {"CURL_VERSION_ASYNCHDNS: %s", CURL_VERSION_ASYNCHDNS},
    {"CURL_VERSION_SPNEGO: %s", CURL_VERSION_SPNEGO},
    {"CURL_VERSION_LARGEFILE: %s", CURL_VERSION_LARGEFILE},
    {"CURL_VERSION_IDN: %s", CURL_VERSION_IDN},
    {"CURL_VERSION_SSPI: %s", CURL_VERSION_SSPI},
    {"CURL_VERSION_CONV: %s", CURL_VERSION_CONV},
    {"CURL_VERSION_CURLDEBUG: %s", CURL_VERSION_CURLDEBUG},
    {"CURL_VERSION_TLSAUTH_SRP: %s", CURL_VERSION_TLSAUTH_SRP},
    {"CURL_VERSION_NTLM_WB: %s", CURL_VERSION_NTLM_WB},
    {"CURL_VERSION_HTTP2: %s", CURL_VERSION_HTTP2},
    {"CURL_VERSION_GSSAPI: %s", CURL_VERSION_GSSAPI},
    {"CURL_VERSION_KERBEROS5: %s", CURL_VERSION_KERBEROS5},
    {"CURL_VERSION_UNIX_SOCKETS: %s", CURL_VERSION_UNIX_SOCKETS},
    {"CURL_VERSION_PSL: %s", CURL_VERSION_PSL},
};

const char* AgeName(CURLversion age)
{
    switch (age)
    {
    case CURLVERSION_FIRST:
        return "CURLVERSION_FIRST";
    case CURLVERSION_SECOND:
        return "CURLVERSION_SECOND";
    case CURLVERSION_THIRD:
        return "CURLVERSION_THIRD";
    case CURLVERSION_FOURTH:
        return "CURLVERSION_FOURTH";
    case CURLVERSION_LAST:
        return "CURLVERSION_LAST";
    default:
        return "UNKNOWN";
    }
}

std::atomic<bool> g_curlInitialized{false};

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// The name and value of the first of the variables that is set and not empty; null when none is.
std::pair<const char*, const char*> FirstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
        {
            return {name, value};
        }
    }
    return {nullptr, nullptr};
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// libcurl's URL parser, freed with the object.
class ParsedUrl
{
public:
    ParsedUrl(const std::string& url, unsigned int flags) : m_url(curl_url())
    {
        m_parsed = m_url != nullptr && curl_url_set(m_url, CURLUPART_URL, url.c_str(), flags) == CURLUE_OK;
    }
    ~ParsedUrl() { curl_url_cleanup(m_url); }
    ParsedUrl(const ParsedUrl&) = delete;
    ParsedUrl& operator=(const ParsedUrl&) = delete;

    bool Parsed() const { return m_parsed; }
    // The part as libcurl writes it; empty when the URL has none.
    std::string Part(CURLUPart part) const
    {
        char* text = nullptr;
        if (!m_parsed || curl_url_get(m_url, part, &text, 0) != CURLUE_OK || text == nullptr)
        {
            return {};
        }
        std::string value(text);
        curl_free(text);
        return value;
    }

private:
    CURLU* m_url;
    bool m_parsed = false;
};

// The host as libcurl compares it with no_proxy: as its URL parser writes it, without the
// brackets of an IPv6 address, in lower case and without a trailing dot.
std::string HostAsLibcurlReadsIt(const std::string& host)
{
    if (host.empty())
    {
        return host;
    }
    const bool v6 = host.find(':') != std::string::npos && host.front() != '[';
    const ParsedUrl url("http://" + (v6 ? "[" + host + "]" : host) + "/", 0);
    std::string name = url.Parsed() ? url.Part(CURLUPART_HOST) : host;
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
    {
        name = name.substr(1, name.size() - 2);
    }
    if (!name.empty() && name.back() == '.')
    {
        name.pop_back();
    }
    return Lower(name);
}

// The number a text begins with, as C's atoi reads it (an optional sign, then digits); 0 when it
// begins with none, -1 for one beyond any bit count.
long LeadingNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long number = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
        {
            break;
        }
        number = number * 10 + (c - '0');
        if (number > 1000)
        {
            return -1;
        }
    }
    return negative ? -number : number;
}

// Whether an entry (address, or address/bits) holds the IPv4 address host.
bool EntryHoldsAddress(std::string_view entry, const in_addr& host)
{
    const std::size_t slash = entry.find('/');
    const std::string address(entry.substr(0, slash));
    in_addr network{};
    if (::inet_pton(AF_INET, address.c_str(), &network) != 1)
    {
        return false;
    }
    long bits = slash == std::string_view::npos ? 32 : LeadingNumber(entry.substr(slash + 1));
    if (bits == 0)
    {
        bits = 32;
    }
    if (bits < 0 || bits > 32)
    {
        return false;
    }
    const std::uint32_t mask = bits == 32 ? 0xffffffffU : ~(0xffffffffU >> bits);
    return (ntohl(network.s_addr) & mask) == (ntohl(host.s_addr) & mask);
}

// Whether an entry is the name or a domain it is in, without regard to case.
bool EntryHoldsName(std::string_view entry, std::string_view name)
{
    if (!entry.empty() && entry.front() == '.')
    {
        entry.remove_prefix(1);
    }
    if (!entry.empty() && entry.back() == '.')
    {
        entry.remove_suffix(1);
    }
    if (entry.empty() || entry.size() > name.size())
    {
        return false;
    }
    const std::size_t tail = name.size() - entry.size();
    return Lower(name.substr(tail)) == Lower(entry) && (tail == 0 || name[tail - 1] == '.');
}

// The schemes libcurl takes for a proxy ("socks" is SOCKS4); it refuses any other.
bool IsProxyScheme(const std::string& scheme)
{
    for (const char* known : {"http", "https", "socks", "socks4", "socks4a", "socks5", "socks5h"})
    {
        if (scheme == known)
        {
            return true;
        }
    }
    return false;
}

// Whether the user information of a value that is no URL holds an "@": one before the last.
bool UserInfoHoldsAt(std::string_view value)
{
    const std::size_t scheme = value.find("://");
    if (scheme != std::string_view::npos)
    {
        value.remove_prefix(scheme + 3);
    }
    const std::size_t last = value.rfind('@');
    return last != std::string_view::npos && value.find('@') < last;
}

// The proxy a variable's value names as libcurl reads it (its scheme guessed where it names
// none), the request's host bypassed by no entry of the no_proxy list in bypassVariable.
CurlProxy ProxyOf(const char* variable, const char* value, const std::string& host,
                  const char* bypassVariable)
{
    CurlProxy proxy{
        variable, {}, {}, false, HostAsLibcurlReadsIt(host), bypassVariable != nullptr ? bypassVariable : ""};
    const ParsedUrl url(value, CURLU_NON_SUPPORT_SCHEME | CURLU_GUESS_SCHEME);
    if (!url.Parsed())
    {
        proxy.atInUserInfo = UserInfoHoldsAt(value);
        return proxy;
    }
    proxy.scheme = Lower(url.Part(CURLUPART_SCHEME));
    const std::string name = url.Part(CURLUPART_HOST);
    if (name.empty() || !IsProxyScheme(proxy.scheme))
    {
        return proxy;
    }
    std::string port = url.Part(CURLUPART_PORT);
    if (port.empty())
    {
        port = proxy.scheme == "https" ? "443" : "1080";
    }
    proxy.address = name + ":" + port;
    return proxy;
}
} // namespace

void InitializeCurl()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // OpenSSL frees its global state from an exit handler of its own, which runs while threads
        // may still be in the driver (its keep-alive and read-ahead threads, an application's
        // thread still connecting): one that then asks OpenSSL for random bytes or a TLS record
        // ends the process with a crash. Started first by the driver, OpenSSL keeps that state to
        // the process's end; a host that started it before keeps its own choice.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        curl_global_init(CURL_GLOBAL_DEFAULT);
        g_curlInitialized = true;
    });
}

bool IsCurlInitialized()
{
    return g_curlInitialized;
}

bool CurlHasNegotiate()
{
    InitializeCurl();
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr && (info->features & CURL_VERSION_SPNEGO) != 0 &&
           (info->features & CURL_VERSION_GSSAPI) != 0;
}

bool ProxyBypassNames(std::string_view list, const std::string& host)
{
    if (list == "*")
    {
        return true;
    }
    const std::string name = HostAsLibcurlReadsIt(host);
    in_addr address{};
    const bool v4 = ::inet_pton(AF_INET, name.c_str(), &address) == 1;
    std::size_t at = 0;
    while (at < list.size())
    {
        const std::size_t end = std::min(list.find_first_of(", \t", at), list.size());
        const std::string_view entry = list.substr(at, end - at);
        at = end + 1;
        if (!entry.empty() && (v4 ? EntryHoldsAddress(entry, address) : EntryHoldsName(entry, name)))
        {
            return true;
        }
    }
    return false;
}

std::optional<CurlProxy> CurlProxiesRequest(bool https, const std::string& host)
{
    static constexpr std::initializer_list<const char*> kHttps = {"https_proxy", "HTTPS_PROXY", "all_proxy",
                                                                   "ALL_PROXY"};
    static constexpr std::initializer_list<const char*> kHttp = {"http_proxy", "all_proxy", "ALL_PROXY"};
    const auto [variable, value] = FirstSet(https ? kHttps : kHttp);
    if (value == nullptr)
    {
        return std::nullopt;
    }
    const auto [bypassVariable, bypass] = FirstSet({"no_proxy", "NO_PROXY"});
    if (bypass != nullptr && ProxyBypassNames(bypass, host))
    {
        return std::nullopt;
    }
    return ProxyOf(variable, value, host, bypassVariable);
}

void LogCurlVersionInfo(Support::ILogger& logger)
{
    const auto site = DS_LOG_SITE("Orvane::DriverSupport", "DSCURLUtils", "LogCurlVersionInfo");
    const curl_version_info_data* info = curl_version_info(CURLVERSION_FOURTH);
    if (info == nullptr)
    {
        LogDebugLine(&logger, site, "cURL version info unavailable.");
        return;
    }
    LogDebugLine(&logger, site, "age: %s", AgeName(info->age));
    LogDebugLine(&logger, site, "version: %s", TextOrEmpty(info->version));
    LogDebugLine(&logger, site, "version_num: %u", info->version_num);
    LogDebugLine(&logger, site, "host: %s", TextOrEmpty(info->host));
    for (const Feature& feature : kFeatures)
    {
        LogDebugLine(&logger, site, feature.format, (info->features & feature.bit) != 0 ? "ENABLED" : "DISABLED");
    }
    LogDebugLine(&logger, site, "ssl_version: %s", TextOrEmpty(info->ssl_version));
    LogDebugLine(&logger, site, "ssl_version_num: %ld", info->ssl_version_num);
    LogDebugLine(&logger, site, "libz_version: %s", TextOrEmpty(info->libz_version));
    LogDebugLine(&logger, site, "ares: %s", TextOrEmpty(info->ares));
    LogDebugLine(&logger, site, "ares_num: %d", info->ares_num);
    LogDebugLine(&logger, site, "libidn: %s", TextOrEmpty(info->libidn));
    LogDebugLine(&logger, site, "iconv_ver_num: %d", info->iconv_ver_num);
    LogDebugLine(&logger, site, "libssh_version: %s", TextOrEmpty(info->libssh_version));
}
} // namespace Orvane::DriverSupport
