#include "vazedez/transport/QNProxyNaming.h"

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

orvane_wstring NoProxyHint(const DriverSupport::CurlProxy& proxy)
{
    if (proxy.bypassVariable.empty())
    {
        return orvane_wstring::FromUTF8("set no_proxy=" + proxy.bypassEntry);
    }
    return orvane_wstring::FromUTF8("add " + proxy.bypassEntry + " to " + proxy.bypassVariable);
}

void AppendProxyNaming(Support::MessageParameters& parameters, const DriverSupport::CurlProxy& proxy)
{
    parameters.push_back(orvane_wstring::FromUTF8(proxy.address));
    parameters.push_back(orvane_wstring::FromUTF8(proxy.variable));
    parameters.push_back(NoProxyHint(proxy));
}
} // namespace Orvane::Vazedez
