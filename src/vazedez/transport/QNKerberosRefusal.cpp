#include "vazedez/transport/QNKerberosRefusal.h"

#include "support/security/OrvaneCredentialFactory.h"
#include "support/security/OrvaneSecurityContext.h"
#include "vazedez/base/QNErrors.h"

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

Support::ErrorException KerberosRefusal(const std::string& host, long httpStatus, Support::ILogger& logger)
{
    const std::string target = "HTTP@" + host;
    orvane_wstring reason;
    try
    {
        Support::OrvaneCredentialFactory factory(&logger);
        std::unique_ptr<Support::OrvaneLocalCredentials> credentials = factory.GetLocalCredentials();
        credentials->GetSecurityContext(orvane_wstring::FromUTF8(target))->GetToken();
        reason = orvane_wstring::FromUTF8("the server refused the Kerberos ticket for " + target + " (HTTP " +
                                          std::to_string(httpStatus) + ")");
    }
    catch (const Support::ErrorException& e)
    {
        const Support::MessageParameters& parameters = e.GetMessageParameters();
        reason = parameters.empty() ? e.GetMessageKeyOrText() : parameters.front();
    }
    return MakeVazedezError("QNKerberosAuthError", {reason}, Support::DIAG_INVALID_AUTH_SPEC);
}
} // namespace Orvane::Vazedez
