/*
 * Acquires GSSAPI credentials on demand and lends them by reference. A handle lookup that finds
 * nothing cached goes to DelayAcquireCredentials, which checks the result and stores it in a map
 * that owns it. m_default only points at one of the map's entries. The inbound flag given at
 * construction applies to each acquisition.
 */
#include "support/security/OrvaneLocalCredentials.h"

#include "support/security/OrvaneSecurityContext.h"
#include "support/security/SecurityLog.h"

namespace Orvane::Support
{
namespace
{
constexpr char kClass[] = "OrvaneLocalCredentials";
}

OrvaneLocalCredentials::OrvaneLocalCredentials(ILogger* logger, bool isInbound)
    : m_logger(logger), m_isInbound(isInbound)
{
}

OrvaneLocalCredentials::~OrvaneLocalCredentials() = default;

std::unique_ptr<OrvaneSecurityContext>
OrvaneLocalCredentials::GetSecurityContext(const orvane_wstring& principal, const orvane_wstring& targetName)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetSecurityContext");
    // The handle is acquired before the context is built, so a failed acquisition leaves no
    // context behind.
    return std::make_unique<OrvaneSecurityContext>(m_logger, GetCredentialHandle(principal), targetName);
}

std::unique_ptr<OrvaneSecurityContext>
OrvaneLocalCredentials::GetSecurityContext(const orvane_wstring& targetName)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetSecurityContext");
    return std::make_unique<OrvaneSecurityContext>(m_logger, GetCredentialHandle(), targetName);
}

orvane_wstring OrvaneLocalCredentials::GetName()
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetName");
    return GetName(GetCredentialHandle());
}

int OrvaneLocalCredentials::ExecuteAs(ICredentialAction& action)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "ExecuteAs");
    return action.Run();
}

const Gss::Credential& OrvaneLocalCredentials::GetCredentialHandle(const orvane_wstring& principal)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetCredentialHandle");
    const auto cached = m_credentials.find(principal.GetAsUTF8());
    // The key is the text as given: "alice" and "alice@REALM" are looked up separately even when
    // they name the same principal. find inserts nothing, so a failed acquisition leaves no empty
    // entry.
    return cached != m_credentials.end() ? *cached->second : DelayAcquireCredentials(&principal);
}

const Gss::Credential& OrvaneLocalCredentials::GetCredentialHandle()
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetCredentialHandle");
    return m_default != nullptr ? *m_default : DelayAcquireCredentials(nullptr);
}

orvane_wstring OrvaneLocalCredentials::GetName(const Gss::Credential& credential)
{
    ORVANE_SECURITY_ENTRY(m_logger, kClass, "GetName");
    std::string name;
    const Gss::Status status = Gss::CredentialName(credential, name);
    if (status.Failed())
    {
        ORVANE_SECURITY_FAIL(m_logger, kClass, "GetName", SI_ERR_FAILED_GET_USERNAME,
                             "Failed to get name: %s", Gss::StatusText(status));
    }
    SecurityLog::Info(m_logger, kClass, "GetName",
                      ("Successfully queried credentials to get username: " + name).c_str());
    return orvane_wstring::FromUTF8(name);
}

const Gss::Credential& OrvaneLocalCredentials::DelayAcquireCredentials(const orvane_wstring* principal)
{
    const std::string requested = principal != nullptr ? principal->GetAsUTF8() : std::string{};
    Gss::Name principalName;
    std::string canonical;
    // Without a principal the two import steps are skipped, so a fresh Status has to count as not
    // failed for the acquisition to run.
    Gss::Status status;
    if (principal != nullptr)
    {
        status = Gss::ImportPrincipal(requested, principalName);
        if (!status.Failed())
        {
            // The display form gives the full name to compare with: for "alice" with default realm
            // REALM it is "alice@REALM", the form in which the credential reports its own name.
            status = Gss::DisplayName(principalName.Get(), canonical);
        }
    }
    auto credential = std::make_unique<Gss::Credential>();
    if (!status.Failed())
    {
        status =
            Gss::AcquireCredential(principal != nullptr ? &principalName : nullptr, m_isInbound, *credential);
    }
    if (status.Failed())
    {
        ORVANE_SECURITY_FAIL(m_logger, kClass, "DelayAcquireCredentials", SI_ERR_IS_ACQUIRE_CRED_FAILED,
                             "Failed to acquire credentials: %s", Gss::StatusText(status));
    }
    // The credential is still owned by the local pointer here, so a failed name query or a
    // mismatch releases it and caches nothing.
    const std::string name = GetName(*credential).GetAsUTF8();
    // The credentials must be the principal's own, letter for letter: another ticket in the cache
    // is not the principal the caller asked for.
    if (principal != nullptr && name != canonical)
    {
        ORVANE_SECURITY_FAIL(m_logger, kClass, "DelayAcquireCredentials", SI_ERR_IS_ACQUIRE_CRED_FAILED,
                             "Failed to acquire credentials: %s", requested);
    }
    SecurityLog::Info(m_logger, kClass, "DelayAcquireCredentials",
                      "Successfully acquired credentials for current user.");
    if (principal != nullptr)
    {
        // Stored under the requested text, not the canonical name, because the lookup in
        // GetCredentialHandle uses that text. It ran just before and found no entry, so none is
        // replaced here.
        return *(m_credentials[requested] = std::move(credential));
    }
    // The default principal may have been acquired by name already, say as "alice@REALM". That
    // entry is then shared and the new credential dropped; overwriting it would destroy an object
    // that callers may still hold by reference.
    const auto known = m_credentials.find(name);
    if (known != m_credentials.end())
    {
        m_default = known->second.get();
        return *m_default;
    }
    // The raw pointer stays valid as the map grows, since the credential lives on the heap and
    // entries are not erased.
    m_default = (m_credentials[name] = std::move(credential)).get();
    return *m_default;
}
} // namespace Orvane::Support
