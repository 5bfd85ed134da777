#include "vazedez/transport/QNLoginTimeout.h"

#include "support/numbers/NumberConverter.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
// The why, the seconds, Host and Port.
Support::MessageParameters Parameters(const QNConnectionSettings& settings, const std::string& why)
{
    return {orvane_wstring::FromUTF8(why),
            Support::NumberConverter::ConvertInt64ToWString(settings.LoginTimeout),
            orvane_wstring::FromUTF8(settings.Host), orvane_wstring::FromUTF8(settings.Port)};
}

// Each text has a key for one second and one for more: a translation writes both whole.
const char* KeyFor(const QNConnectionSettings& settings, const char* seconds, const char* oneSecond)
{
    return settings.LoginTimeout == 1 ? oneSecond : seconds;
}
} // namespace

Support::ErrorException LoginTimedOut(const QNConnectionSettings& settings,
                                      const std::optional<DriverSupport::CurlProxy>& proxy,
                                      const std::string& reason)
{
    Support::MessageParameters parameters = Parameters(settings, reason);
    if (!proxy || proxy->address.empty())
    {
        return MakeVazedezError(KeyFor(settings, "QNLoginTimedOut", "QNLoginTimedOutOneSecond"), parameters,
                                Support::DIAG_TIMEOUT_EXPIRED);
    }
    parameters.push_back(orvane_wstring::FromUTF8(proxy->address));
    parameters.push_back(orvane_wstring::FromUTF8(proxy->variable));
    return MakeVazedezError(
        KeyFor(settings, "QNLoginTimedOutThroughProxy", "QNLoginTimedOutThroughProxyOneSecond"), parameters,
        Support::DIAG_TIMEOUT_EXPIRED);
}

Support::ErrorException KerberosTicketLoginTimedOut(const QNConnectionSettings& settings,
                                                    const std::string& target)
{
    return MakeVazedezError(
        KeyFor(settings, "QNKerberosTicketLoginTimedOut", "QNKerberosTicketLoginTimedOutOneSecond"),
        Parameters(settings, target), Support::DIAG_TIMEOUT_EXPIRED);
}
} // namespace Orvane::Vazedez
