/*
 * Makes credentials for both sides of a Kerberos login. The outbound side is a new object on each
 * call, while the accepting side keeps one inbound credentials object and one unfinished context
 * between calls. Each client token is fed into that context until the exchange completes or fails.
 * The context is not keyed by client, so tokens of two clients must not be interleaved on one
 * factory.
 */
#include "support/security/OrvaneCredentialFactory.h"

#include "support/security/SecurityLog.h"

namespace Orvane::Support
{
namespace
{
constexpr char kClass[] = "OrvaneCredentialFactory";
}

OrvaneCredentialFactory::OrvaneCredentialFactory(ILogger* logger) : m_logger(logger) {}

OrvaneCredentialFactory::~OrvaneCredentialFactory() = default;

std::unique_ptr<OrvaneLocalCredentials> OrvaneCredentialFactory::GetLocalCredentials()
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetLocalCredentials");
    return std::make_unique<OrvaneLocalCredentials>(m_logger, false);
}

std::unique_ptr<OrvaneAuthenticatedCredentials>
OrvaneCredentialFactory::GetAuthenticatedCredentials(SecurityToken input, SecurityToken& output)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetAuthenticatedCredentials");
    // Made at the first client token and reused for later clients. If acquiring the handle below
    // fails, the object stays but has cached nothing, so the next call tries the acquisition
    // again.
    if (m_serverCredentials == nullptr)
    {
        m_serverCredentials = std::make_unique<OrvaneLocalCredentials>(m_logger, true);
    }
    const Gss::Credential& credential = m_serverCredentials->GetCredentialHandle();
    SecurityLog::Debug(m_logger, kClass, "GetAuthenticatedCredentials",
                       "The size of received security token from client is : %llu bytes", input.size());
    // Without a context held (none yet, or the last exchange completed or failed) the token
    // starts a new exchange.
    Gss::Name client;
    Gss::Credential delegated;
    SecurityToken produced;
    // m_context goes in and comes out: the first token fills it and later ones continue it.
    const Gss::Status status = Gss::AcceptContext(credential, m_context, input, produced, client, delegated);
    if (status.Failed())
    {
        // A broken context would fail every later client as well.
        m_context.Reset();
        // The caller's buffer may still hold the token of an earlier step, which must not be sent
        // after a failure.
        output.clear();
        ORVANE_SECURITY_FAIL(m_logger, kClass, "GetAuthenticatedCredentials", SI_ERR_IS_AUTH_FAILED,
                             "Failed accepting security token: %s", Gss::StatusText(status));
    }
    if (!status.ContinueNeeded())
    {
        SecurityLog::Info(m_logger, kClass, "GetAuthenticatedCredentials",
                          "Security context has been established.");
    }
    if (!produced.empty())
    {
        SecurityLog::Debug(m_logger, kClass, "GetAuthenticatedCredentials",
                           "The generated security token to be sent is %llu bytes.", produced.size());
    }
    output = std::move(produced);
    if (status.ContinueNeeded())
    {
        return nullptr;
    }
    // Moving the context out frees the member for the next client. In a two-token exchange the
    // first call returns null above and the second arrives here.
    return std::make_unique<OrvaneAuthenticatedCredentials>(m_logger, std::move(m_context),
                                                            std::move(delegated));
}
} // namespace Orvane::Support
