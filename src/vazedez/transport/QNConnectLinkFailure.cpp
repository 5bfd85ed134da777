#include "vazedez/transport/QNConnectLinkFailure.h"

#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"

#include <curl/curl.h>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
// The key of the hint that fits a failure without a proxy; the plain failed request where none
// is plain.
const char* KeyOf(const QNLinkFailure& failure, const QNConnectionSettings& settings)
{
    if (!failure.firstRequest || failure.proxy)
    {
        return "QNAvaticaAPIErr";
    }
    switch (failure.curlResult)
    {
    case CURLE_COULDNT_CONNECT:
        return "QNNoServerAtAddress";
    // A server that speaks only TLS takes the request for a broken handshake and closes the
    // connection, with a reset where the request was not read to its end.
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return settings.SSL ? "QNAvaticaAPIErr" : "QNClosedUnanswered";
    default:
        return "QNAvaticaAPIErr";
    }
}

// The 08001 of a request that failed at the proxy, which asked for credentials or failed otherwise.
Support::ErrorException ProxyFailure(const std::string& reason, const DriverSupport::CurlProxy& proxy,
                                     bool credentialsAsked)
{
    const orvane_wstring why = orvane_wstring::FromUTF8(reason);
    const orvane_wstring variable = orvane_wstring::FromUTF8(proxy.variable);
    const orvane_wstring bypass = orvane_wstring::FromUTF8(proxy.bypassEntry);
    if (proxy.address.empty())
    {
        return MakeVazedezError("QNProxyUnreadable", {why, variable, bypass}, Support::DIAG_UNABLE_TO_CONNECT);
    }
    return MakeVazedezError(credentialsAsked ? "QNProxyCredentials" : "QNProxyFailed",
                            {why, orvane_wstring::FromUTF8(proxy.address), variable, bypass},
                            Support::DIAG_UNABLE_TO_CONNECT);
}
} // namespace

bool FailedAtProxy(const QNLinkFailure& failure)
{
    if (!failure.proxy)
    {
        return false;
    }
    if (failure.tunnelStatus >= 300)
    {
        return true;
    }
    switch (failure.curlResult)
    {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PROXY:
        return true;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return failure.firstRequest && failure.tunnelStatus == 0;
    default:
        return false;
    }
}

Support::ErrorException ConnectLinkFailure(const QNLinkFailure& failure, const QNConnectionSettings& settings)
{
    if (FailedAtProxy(failure))
    {
        return ProxyFailure(failure.reason, *failure.proxy, failure.tunnelStatus == kProxyAuthenticationRequired);
    }
    const char* key = KeyOf(failure, settings);
    Support::MessageParameters parameters{orvane_wstring::FromUTF8(failure.reason)};
    if (key != std::string_view("QNAvaticaAPIErr"))
    {
        parameters.push_back(orvane_wstring::FromUTF8(settings.Host));
        parameters.push_back(orvane_wstring::FromUTF8(settings.Port));
    }
    return MakeVazedezError(key, parameters, Support::DIAG_UNABLE_TO_CONNECT);
}

Support::ErrorException ProxyCredentialsAsked(const DriverSupport::CurlProxy& proxy)
{
    return ProxyFailure("HTTP " + std::to_string(kProxyAuthenticationRequired), proxy, true);
}
} // namespace Orvane::Vazedez
