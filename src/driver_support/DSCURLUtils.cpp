#include "driver_support/DSCURLUtils.h"

#include "driver_support/DSLog.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <curl/curl.h>
#include <initializer_list>
#include <mutex>
#include <openssl/crypto.h>
#include <string_view>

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

// The value of the first of the variables that is set and not empty; null when none is.
const char* FirstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
        {
            return value;
        }
    }
    return nullptr;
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

// Whether a no_proxy list names host as libcurl reads it: the list "*"; else an entry (entries
// are separated by commas or blanks) that is the host itself or, for a name, a domain it is in,
// with or without its leading dot.
bool ListNamesHost(std::string_view list, const std::string& host)
{
    if (list == "*")
    {
        return true;
    }
    std::string_view name = host;
    if (!name.empty() && name.back() == '.')
    {
        name.remove_suffix(1);
    }
    const bool address = name.find_first_not_of("0123456789.") == std::string_view::npos ||
                         name.find(':') != std::string_view::npos;
    std::size_t at = 0;
    while (at < list.size())
    {
        const std::size_t end = std::min(list.find_first_of(", \t", at), list.size());
        std::string_view entry = list.substr(at, end - at);
        at = end + 1;
        if (!entry.empty() && entry.front() == '.')
        {
            entry.remove_prefix(1);
        }
        if (!entry.empty() && entry.back() == '.')
        {
            entry.remove_suffix(1);
        }
        if (entry.empty() || entry.size() > name.size() || (address && entry.size() != name.size()))
        {
            continue;
        }
        const std::size_t tail = name.size() - entry.size();
        if (Lower(name.substr(tail)) == Lower(entry) && (tail == 0 || name[tail - 1] == '.'))
        {
            return true;
        }
    }
    return false;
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

bool CurlProxiesRequest(bool https, const std::string& host)
{
    // For http the lower-case name only: a CGI program finds a request's "Proxy:" header in
    // HTTP_PROXY.
    const char* proxy = https ? FirstSet({"https_proxy", "HTTPS_PROXY"}) : FirstSet({"http_proxy"});
    if (proxy == nullptr)
    {
        proxy = FirstSet({"all_proxy", "ALL_PROXY"});
    }
    if (proxy == nullptr)
    {
        return false;
    }
    const char* bypass = FirstSet({"no_proxy", "NO_PROXY"});
    return bypass == nullptr || !ListNamesHost(bypass, host);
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
