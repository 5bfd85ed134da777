// The process's use of libcurl: its one global start-up, what the linked build can do, and the
// build information for the log.
#pragma once

#include "support/logging/ILogger.h"

#include <optional>
#include <string>
#include <string_view>

namespace Orvane::DriverSupport
{
// curl_global_init, once per process, whoever calls first. libcurl is never cleaned up: the
// library stays loaded with the driver, and the host may use libcurl itself. Nor is OpenSSL when
// the driver starts it: its state stays for threads still in the driver while the process exits.
// The driver calls it at start-up; the transport calls it again as a guard.
void InitializeCurl();
bool IsCurlInitialized();

// The linked libcurl can authenticate with HTTP Negotiate over GSSAPI (Kerberos).
bool CurlHasNegotiate();

// A proxy of the environment that libcurl sends a request through.
struct CurlProxy
{
    // The variable libcurl took it from: "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy"
    // or "ALL_PROXY".
    std::string variable;
    // "host:port" ("[v6]:port") as libcurl reads the value, with libcurl's default port (443 for
    // an https:// proxy, else 1080) where it names none; never its user or password. Empty when
    // libcurl cannot use the value: it is no URL, or its scheme (as libcurl guesses it where the
    // value names none: "ftp" for a host ftp.example) is none of a proxy's.
    std::string address;
    // The scheme as libcurl reads it, in lower case ("http" where the value names none); empty
    // when the value is no URL.
    std::string scheme;
    // The value is no URL, and an "@" of its user or password is not written %40.
    bool atInUserInfo = false;
    // The no_proxy entry that names the request's host: with it libcurl connects directly.
    std::string bypassEntry;
    // The variable that holds the no_proxy list libcurl read, which does not name the host:
    // "no_proxy" or "NO_PROXY"; empty when neither is set.
    std::string bypassVariable;

    // An http:// or https:// proxy speaks HTTP itself, and may answer a plain HTTP request it
    // forwards with an answer of its own. A SOCKS proxy only relays the bytes, as an HTTP proxy
    // does inside the tunnel of an HTTPS request: every answer there is the server's.
    bool SpeaksHttp() const { return scheme == "http" || scheme == "https"; }
    bool MayAnswerItself(bool https) const { return SpeaksHttp() && !https; }
};

// The proxy of the environment through which libcurl sends a request over HTTPS (else HTTP) to
// host, as it chooses it: https_proxy, else HTTPS_PROXY (for HTTP only http_proxy: a CGI program
// finds a request's "Proxy:" header in HTTP_PROXY), else all_proxy, else ALL_PROXY, an empty
// variable counting as unset; none where no_proxy (else NO_PROXY) names the host (ProxyBypassNames).
// The driver sets no proxy of its own.
std::optional<CurlProxy> CurlProxiesRequest(bool https, const std::string& host);

// Whether a no_proxy list names host as libcurl reads it. The host is compared as libcurl's URL
// parser writes it (127.1 is 127.0.0.1, an IPv6 address in its short form, a name in lower case,
// without a trailing dot). The list "*" names every host; else its entries, separated by commas
// or blanks, name an IPv4 host when they hold the same address or, as address/bits, the same
// first bits (the number bits begins with; none or 0 is 32, one below 0 or above 32 names
// nothing). Any other host, IPv6 addresses included, is compared as text: an entry names it when
// it is the host or a domain the host is in, without regard to case, with one leading and one
// trailing dot of the entry dropped.
bool ProxyBypassNames(std::string_view list, const std::string& host);

// One line per item of the libcurl build information.
void LogCurlVersionInfo(Support::ILogger& logger);
} // namespace Orvane::DriverSupport
