#include "driver_support/DSCURLUtils.h"

#include "driver_support/DSLog.h"

#include <atomic>
#include <curl/curl.h>
#include <mutex>
#include <openssl/crypto.h>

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
