#include "vazedez/transport/RESTEndpoint.h"

#include "support/text/NarrowStringUtils.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"

#include <algorithm>
#include <cctype>
#include <curl/curl.h>
#include <memory>

namespace Orvane::Vazedez
{
namespace
{
struct UrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

struct CurlTextDeleter
{
    void operator()(char* text) const { curl_free(text); }
};

// A part of a parsed URL; empty when it has none.
std::string GetPart(CURLU* url, CURLUPart part, unsigned flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr)
    {
        return {};
    }
    const std::unique_ptr<char, CurlTextDeleter> owned(text);
    return std::string(text);
}

Url Parse(const std::string& text)
{
    Url url(curl_url());
    if (url == nullptr || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
    {
        return nullptr;
    }
    return url;
}

std::string Lower(std::string text)
{
    Support::StringToLower(text);
    return text;
}

std::string TrimSlashes(const std::string& path)
{
    const std::size_t first = path.find_first_not_of('/');
    if (first == std::string::npos)
    {
        return {};
    }
    return path.substr(first, path.find_last_not_of('/') - first + 1);
}

// scheme://host:port followed by a path that starts with "/" (or is empty).
std::string Join(const std::string& scheme, const std::string& host, const std::string& port, std::string path)
{
    while (!path.empty() && path.back() == '/')
    {
        path.pop_back();
    }
    return scheme + "://" + host + ":" + port + path;
}
} // namespace

std::string BuildBaseEndpoint(const QNConnectionSettings& settings)
{
    const Url url(curl_url());
    // An IPv6 address stands in brackets in a URL.
    const bool bareIpv6 = settings.Host.find(':') != std::string::npos && settings.Host.front() != '[';
    const std::string host = bareIpv6 ? "[" + settings.Host + "]" : settings.Host;
    const std::string path = TrimSlashes(settings.HTTPPath);
    const bool portIsNumber = !settings.Port.empty() &&
                              std::all_of(settings.Port.begin(), settings.Port.end(),
                                          [](unsigned char c) { return std::isdigit(c) != 0; });
    if (url == nullptr || settings.Host.empty() || !portIsNumber ||
        curl_url_set(url.get(), CURLUPART_SCHEME, settings.SSL ? "https" : "http", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, settings.Port.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PATH, ("/" + path).c_str(), CURLU_URLENCODE) != CURLUE_OK)
    {
        ORVANE_THROW(MakeVazedezError("QNInvalidServerAddress", {Support::orvane_wstring::FromUTF8(settings.Host),
                                                                 Support::orvane_wstring::FromUTF8(settings.Port)}));
    }
    return Join(GetPart(url.get(), CURLUPART_SCHEME), GetPart(url.get(), CURLUPART_HOST),
                GetPart(url.get(), CURLUPART_PORT), GetPart(url.get(), CURLUPART_PATH));
}

std::string EndpointOfUrl(const std::string& text, const std::string& requestPath)
{
    const Url url = Parse(text);
    if (url == nullptr)
    {
        return {};
    }
    std::string path = GetPart(url.get(), CURLUPART_PATH);
    if (!requestPath.empty() && path.size() >= requestPath.size() &&
        path.compare(path.size() - requestPath.size(), requestPath.size(), requestPath) == 0)
    {
        path.erase(path.size() - requestPath.size());
    }
    return Join(Lower(GetPart(url.get(), CURLUPART_SCHEME)), GetPart(url.get(), CURLUPART_HOST),
                GetPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT), path);
}

std::string SchemeOfUrl(const std::string& text)
{
    const Url url = Parse(text);
    return url == nullptr ? std::string() : Lower(GetPart(url.get(), CURLUPART_SCHEME));
}

std::string HostOfUrl(const std::string& text)
{
    const Url url = Parse(text);
    std::string host = url == nullptr ? std::string() : Lower(GetPart(url.get(), CURLUPART_HOST));
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    {
        host = host.substr(1, host.size() - 2);
    }
    return host;
}

std::string OriginOfUrl(const std::string& text)
{
    const Url url = Parse(text);
    if (url == nullptr)
    {
        return {};
    }
    return Join(Lower(GetPart(url.get(), CURLUPART_SCHEME)), Lower(GetPart(url.get(), CURLUPART_HOST)),
                GetPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT), "");
}
} // namespace Orvane::Vazedez
