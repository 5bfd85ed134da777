/*
 * Answers for a client whose context a server has already accepted: the name is read from that
 * context, and an action runs under the credential the client delegated. Both handles are moved in
 * at construction and held for the object's life, so neither operation negotiates anything. The
 * operations that would make a context or lend a handle all end in one helper that throws.
 */
#include "support/security/OrvaneAuthenticatedCredentials.h"

#include "support/exceptions/InvalidArgumentException.h"
#include "support/numbers/NumberConverter.h"
#include "support/security/OrvaneSecurityContext.h"
#include "support/security/SecurityLog.h"

namespace Orvane::Support
{
namespace
{
constexpr char kClass[] = "OrvaneAuthenticatedCredentials";
}

OrvaneAuthenticatedCredentials::OrvaneAuthenticatedCredentials(ILogger* logger, Gss::Context context,
                                                               Gss::Credential delegated)
    : m_logger(logger), m_context(std::move(context)), m_delegated(std::move(delegated))
{
}

OrvaneAuthenticatedCredentials::~OrvaneAuthenticatedCredentials() = default;

std::unique_ptr<OrvaneSecurityContext>
OrvaneAuthenticatedCredentials::GetSecurityContext(const orvane_wstring&, const orvane_wstring&)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetSecurityContext");
    // NotOffered is declared noreturn, so no return statement follows. __LINE__ is expanded here,
    // which makes the error point at the refusing method and not at the helper.
    NotOffered("OrvaneAuthenticatedCredentials::GetSecurityContext", __LINE__);
}

std::unique_ptr<OrvaneSecurityContext>
OrvaneAuthenticatedCredentials::GetSecurityContext(const orvane_wstring&)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetSecurityContext");
    NotOffered("OrvaneAuthenticatedCredentials::GetSecurityContext", __LINE__);
}

const Gss::Credential& OrvaneAuthenticatedCredentials::GetCredentialHandle(const orvane_wstring&)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetCredentialHandle");
    NotOffered("OrvaneAuthenticatedCredentials::GetCredentialHandle", __LINE__);
}

const Gss::Credential& OrvaneAuthenticatedCredentials::GetCredentialHandle()
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetCredentialHandle");
    NotOffered("OrvaneAuthenticatedCredentials::GetCredentialHandle", __LINE__);
}

orvane_wstring OrvaneAuthenticatedCredentials::GetName()
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetName");
    std::string name;
    // The name comes from the context's initiator, not from m_delegated, so it is available even
    // when the client delegated nothing.
    const Gss::Status status = Gss::ContextInitiatorName(m_context, name);
    if (status.Failed())
    {
        ORVANE_SECURITY_FAIL(m_logger, kClass, "GetName", SI_ERR_FAILED_GET_USERNAME,
                             "Failed to query context for name: %s", Gss::StatusText(status));
    }
    return orvane_wstring::FromUTF8(name);
}

int OrvaneAuthenticatedCredentials::ExecuteAs(ICredentialAction& action)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "ExecuteAs");
    // Declared at function level because the credential applies only while this object lives, and
    // Run has to fall within that time.
    Gss::DefaultCredentialScope scope;
    // An empty credential never reaches Enter; it becomes GSS_S_NO_CRED and takes the same failure
    // path as a refused Enter, so the action does not run in either case.
    const Gss::Status status = m_delegated.IsEmpty() ? Gss::Failure(GSS_S_NO_CRED) : scope.Enter(m_delegated);
    if (status.Failed())
    {
        // Emptiness is tested again to pick the text, since the status alone would not say that
        // the client delegated nothing.
        ORVANE_SECURITY_FAIL(m_logger, kClass, "ExecuteAs", SI_ERR_IS_IMPERSONATION_FAILED,
                             "Failed to apply credential impersonation: %s",
                             m_delegated.IsEmpty() ? "the client delegated no credentials"
                                                   : Gss::StatusText(status));
    }
    // The scope reverts on the way out, whether the action returns or throws.
    return action.Run();
}

void OrvaneAuthenticatedCredentials::NotOffered(const char* operation, int line)
{
    ORVANE_THROW(InvalidOperationException(
        SupportError(SI_ERR_INVALID_OPR),
        {orvane_wstring(operation), orvane_wstring("support/security/OrvaneAuthenticatedCredentials.cpp"),
         NumberConverter::ConvertInt32ToWString(line)}));
}
} // namespace Orvane::Support
