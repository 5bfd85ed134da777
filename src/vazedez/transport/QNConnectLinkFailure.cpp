#include "vazedez/transport/QNConnectLinkFailure.h"

#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/transport/QNProxyNaming.h"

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
    // Through a proxy only a failure beyond it comes here: a SOCKS proxy, or the tunnel of an
    // HTTPS request, carried the request to the server, as a direct link does.
    if (!failure.firstRequest)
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

// The SOCKS proxy's answers that it cannot reach the server, and libcurl's own failure to
// resolve the server's name for it.
bool ServerUnreachable(long proxyError)
{
    switch (proxyError)
    {
    case CURLPX_REPLY_NETWORK_UNREACHABLE:
    case CURLPX_REPLY_HOST_UNREACHABLE:
    case CURLPX_REPLY_CONNECTION_REFUSED:
    case CURLPX_REPLY_TTL_EXPIRED:
    case CURLPX_REQUEST_FAILED:
    case CURLPX_RESOLVE_HOST:
        return true;
    default:
        return false;
    }
}

// The 08001 of a request that failed at the proxy, which asked for credentials or failed otherwise.
Support::ErrorException ProxyFailure(const std::string& reason, const DriverSupport::CurlProxy& proxy,
                                     bool credentialsAsked)
{
    Support::MessageParameters parameters{orvane_wstring::FromUTF8(reason)};
    if (proxy.address.empty())
    {
        parameters.push_back(orvane_wstring::FromUTF8(proxy.variable));
        parameters.push_back(NoProxyHint(proxy));
        return MakeVazedezError(proxy.atInUserInfo ? "QNProxyUnreadableAt" : "QNProxyUnreadable", parameters,
                                Support::DIAG_UNABLE_TO_CONNECT);
    }
    AppendProxyNaming(parameters, proxy);
    return MakeVazedezError(credentialsAsked ? "QNProxyCredentials" : "QNProxyFailed", parameters,
                            Support::DIAG_UNABLE_TO_CONNECT);
}

// The 08001 of a request that the proxy took and that went no further, or was closed unanswered
// by the proxy or the server behind it: Host and Port follow the proxy's naming.
Support::ErrorException ThroughProxyFailure(const char* key, const QNLinkFailure& failure,
                                            const QNConnectionSettings& settings)
{
    Support::MessageParameters parameters{orvane_wstring::FromUTF8(failure.reason)};
    AppendProxyNaming(parameters, *failure.proxy);
    parameters.push_back(orvane_wstring::FromUTF8(settings.Host));
    parameters.push_back(orvane_wstring::FromUTF8(settings.Port));
    return MakeVazedezError(key, parameters, Support::DIAG_UNABLE_TO_CONNECT);
}
} // namespace

QNProxyPlace PlaceOfFailure(const QNLinkFailure& failure)
{
    if (!failure.proxy)
    {
        return QNProxyPlace::kNone;
    }
    if (failure.tunnelStatus >= 300)
    {
        return QNProxyPlace::kAtProxy;
    }
    switch (failure.curlResult)
    {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return QNProxyPlace::kAtProxy;
    case CURLE_PROXY:
        return ServerUnreachable(failure.proxyError) ? QNProxyPlace::kServerUnreachable
                                                     : QNProxyPlace::kAtProxy;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        // A SOCKS proxy that connected the request, and a tunnel made, only relay the server's close.
        if (!failure.firstRequest || !failure.proxy->SpeaksHttp() || failure.tunnelStatus != 0)
        {
            return QNProxyPlace::kNone;
        }
        // Over HTTPS the close came before the CONNECT's answer.
        return failure.https ? QNProxyPlace::kAtProxy : QNProxyPlace::kProxyOrServer;
    default:
        return QNProxyPlace::kNone;
    }
}

Support::ErrorException ConnectLinkFailure(const QNLinkFailure& failure, const QNConnectionSettings& settings)
{
    switch (PlaceOfFailure(failure))
    {
    case QNProxyPlace::kAtProxy:
        return ProxyFailure(failure.reason, *failure.proxy, failure.tunnelStatus == kProxyAuthenticationRequired);
    case QNProxyPlace::kServerUnreachable:
        return ThroughProxyFailure("QNServerUnreachableThroughProxy", failure, settings);
    case QNProxyPlace::kProxyOrServer:
        return ThroughProxyFailure("QNProxyClosedUnanswered", failure, settings);
    case QNProxyPlace::kNone:
        break;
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
