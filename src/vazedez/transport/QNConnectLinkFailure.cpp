#include "vazedez/transport/QNConnectLinkFailure.h"

#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"

#include <curl/curl.h>
#include <string_view>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
// The key of the hint that fits the failure; the plain failed request where none is plain.
const char* KeyOf(const QNLinkFailure& failure, const QNConnectionSettings& settings)
{
    if (!failure.firstRequest || failure.proxied)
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
} // namespace

Support::ErrorException ConnectLinkFailure(const QNLinkFailure& failure, const QNConnectionSettings& settings)
{
    const char* key = KeyOf(failure, settings);
    Support::MessageParameters parameters{orvane_wstring::FromUTF8(failure.reason)};
    if (key != std::string_view("QNAvaticaAPIErr"))
    {
        parameters.push_back(orvane_wstring::FromUTF8(settings.Host));
        parameters.push_back(orvane_wstring::FromUTF8(settings.Port));
    }
    return MakeVazedezError(key, parameters, Support::DIAG_UNABLE_TO_CONNECT);
}
} // namespace Orvane::Vazedez
