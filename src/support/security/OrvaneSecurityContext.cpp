/*
 * Runs the client side of a GSSAPI exchange with one target, one token per call. GetToken opens it
 * by passing an empty token to UpdateToken, which does the work; the server's answers go through
 * UpdateToken until the context is established. Two flags keep the order: options can change only
 * before the first token, and an answer is refused before an exchange was started or after it was
 * established.
 */
#include "support/security/OrvaneSecurityContext.h"

#include "support/security/SecurityLog.h"

namespace Orvane::Support
{
namespace
{
constexpr char kClass[] = "OrvaneSecurityContext";

// A target with a '/' is a principal ("HTTP/host@REALM"), otherwise a service at a host
// ("HTTP@host").
Gss::Status ImportTarget(const orvane_wstring& targetName, Gss::Name& name)
{
    // A null target becomes empty text, which has no '/' and so goes to ImportService; the
    // returned status carries the outcome.
    const std::string target = targetName.IsNull() ? std::string{} : targetName.GetAsUTF8();
    return target.find('/') != std::string::npos ? Gss::ImportPrincipal(target, name)
                                                 : Gss::ImportService(target, name);
}
} // namespace

OrvaneSecurityContext::OrvaneSecurityContext(ILogger* logger, const Gss::Credential& credential,
                                             const orvane_wstring& targetName)
    : m_logger(logger), m_credential(credential), m_targetName(targetName)
{
}

OrvaneSecurityContext::~OrvaneSecurityContext() = default;

SecurityToken OrvaneSecurityContext::GetToken()
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetToken");
    return UpdateToken(SecurityToken{});
}

SecurityToken OrvaneSecurityContext::UpdateToken(SecurityToken input)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "UpdateToken");
    if (input.empty())
    {
        // A new exchange: the context of an earlier one goes.
        m_context.Reset();
        m_established = false;
    }
    else if (!m_started || m_established)
    {
        ORVANE_SECURITY_FAIL(m_logger, kClass, "UpdateToken", SI_ERR_IS_AUTH_FAILED,
                             "Failed accepting security token: %s",
                             m_established ? "the security context is established already"
                                           : "no security context is in progress");
    }
    // Set before anything can fail below, so even a failed first step freezes the options.
    m_started = true;
    Gss::Name target;
    Gss::Status status = ImportTarget(m_targetName, target);
    // With both options on this is 2 | 1 = 3, with neither it is 0. The setters refuse changes
    // once started, so each step of an exchange requests the same flags.
    const OM_uint32 requested =
        (m_mutualAuthentication ? GSS_C_MUTUAL_FLAG : 0u) | (m_delegation ? GSS_C_DELEG_FLAG : 0u);
    SecurityToken output;
    OM_uint32 granted = 0;
    if (!status.Failed())
    {
        // The same call opens and continues the exchange: an empty m_context starts one, and a
        // held one takes the server's token.
        status = Gss::InitContext(m_credential, target, requested, m_context, input, output, granted);
    }
    if (status.Failed())
    {
        ORVANE_SECURITY_FAIL(m_logger, kClass, "UpdateToken", SI_ERR_IS_AUTH_FAILED,
                             "Failed accepting security token: %s", Gss::StatusText(status));
    }
    // While GSSAPI wants another token, m_established stays false and the output goes to the
    // server.
    if (!status.ContinueNeeded())
    {
        // Asked-for mutual authentication that the server did not give is no established context.
        if (m_mutualAuthentication && (granted & GSS_C_MUTUAL_FLAG) == 0)
        {
            m_context.Reset();
            ORVANE_SECURITY_FAIL(m_logger, kClass, "UpdateToken", SI_ERR_IS_AUTH_FAILED,
                                 "Failed accepting security token: %s",
                                 "the server did not authenticate itself (mutual authentication)");
        }
        m_established = true;
    }
    if (!output.empty())
    {
        SecurityLog::Debug(m_logger, kClass, "UpdateToken", "Output token size: %llu", output.size());
    }
    if (m_established)
    {
        SecurityLog::Info(m_logger, kClass, "UpdateToken", "Security context has been established.");
    }
    // The token may be non-empty although the context is established, and then the server still
    // needs it. Without mutual authentication Kerberos normally completes on the first call, so
    // its only token is returned this way.
    return output;
}

void OrvaneSecurityContext::SetRequestMutualAuthentication(bool request)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "SetRequestMutualAuthentication");
    // A restart through GetToken does not clear m_started, so other options need a new object.
    if (m_started)
    {
        throw SupportException(SupportError(SI_ERR_SECURITY_CONTEXT_IN_PROGRESS));
    }
    m_mutualAuthentication = request;
}

void OrvaneSecurityContext::SetRequestDelegation(bool request)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "SetRequestDelegation");
    // Delegation is requested with the first token, so a later change could not reach the server
    // in this exchange.
    if (m_started)
    {
        throw SupportException(SupportError(SI_ERR_SECURITY_CONTEXT_IN_PROGRESS));
    }
    m_delegation = request;
}
} // namespace Orvane::Support
