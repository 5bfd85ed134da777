// The URLs of the HTTP transport. An endpoint is scheme, host, port and path prefix without a
// final "/"; each request goes to the endpoint followed by the request path.
#pragma once

#include <string>

namespace Orvane::Vazedez
{
struct QNConnectionSettings;

// "https://" (SSL on) or "http://", the host, ":", the port and, when HTTPPath is not empty, "/"
// and HTTPPath (slashes at its ends dropped, other characters URL-encoded). A host or port that
// is no valid URL part raises "QNInvalidServerAddress" (host, port).
std::string BuildBaseEndpoint(const QNConnectionSettings& settings);

// The endpoint a request URL was sent to: the URL without query and fragment and without the
// request path at its end. Empty for a text that is no URL.
std::string EndpointOfUrl(const std::string& url, const std::string& requestPath);

// The scheme ("http", "https") of a URL, lower case; empty for a text that is no URL.
std::string SchemeOfUrl(const std::string& url);
// The host of a URL, lower case and without the brackets of an IPv6 address; empty for a text
// that is no URL.
std::string HostOfUrl(const std::string& url);
// The protection space of a URL: "scheme://host:port", scheme and host lower case, the scheme's
// default port when the URL names none; empty for a text that is no URL.
std::string OriginOfUrl(const std::string& url);
} // namespace Orvane::Vazedez
