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
    try
    {
        Support::OrvaneCredentialFactory factory(&logger);
        std::unique_ptr<Support::OrvaneLocalCredentials> credentials = factory.GetLocalCredentials();
        credentials->GetSecurityContext(orvane_wstring::FromUTF8(target))->GetToken();
    }
    catch (const Support::ErrorException& e)
    {
        return KerberosAuthError(e);
    }
    const std::string reason =
        "the server refused the Kerberos ticket for " + target + " (HTTP " + std::to_string(httpStatus) + ")";
    return MakeVazedezError("QNKerberosAuthError", {orvane_wstring::FromUTF8(reason)},
                            Support::DIAG_INVALID_AUTH_SPEC);
}

Support::ErrorException KerberosAuthError(const Support::ErrorException& failure)
{
    const Support::MessageParameters& parameters = failure.GetMessageParameters();
    const orvane_wstring reason = parameters.empty() ? failure.GetMessageKeyOrText() : parameters.front();
    return MakeVazedezError("QNKerberosAuthError", {reason}, Support::DIAG_INVALID_AUTH_SPEC);
}
} // namespace Orvane::Vazedez
