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
} // namespace

Support::ErrorException LoginTimedOut(const QNConnectionSettings& settings,
                                      const std::optional<DriverSupport::CurlProxy>& proxy,
                                      const std::string& reason)
{
    Support::MessageParameters parameters = Parameters(settings, reason);
    if (!proxy || proxy->address.empty())
    {
        return MakeVazedezError("QNLoginTimedOut", parameters, Support::DIAG_TIMEOUT_EXPIRED);
    }
    parameters.push_back(orvane_wstring::FromUTF8(proxy->address));
    parameters.push_back(orvane_wstring::FromUTF8(proxy->variable));
    return MakeVazedezError("QNLoginTimedOutThroughProxy", parameters, Support::DIAG_TIMEOUT_EXPIRED);
}

Support::ErrorException KerberosTicketLoginTimedOut(const QNConnectionSettings& settings,
                                                    const std::string& target)
{
    return MakeVazedezError("QNKerberosTicketLoginTimedOut", Parameters(settings, target),
                            Support::DIAG_TIMEOUT_EXPIRED);
}
} // namespace Orvane::Vazedez
