// Kerberos credentials of this process's user: to present to a server (outbound) or, on a
// server, to accept clients with (inbound, from the keytab). Each principal's credentials are
// acquired once, at first use, and kept until the object goes.
#pragma once

#include "support/security/OrvaneCredentials.h"

#include <map>
#include <string>

namespace Orvane::Support
{
class ILogger;

class OrvaneLocalCredentials : public OrvaneCredentials
{
public:
    OrvaneLocalCredentials(ILogger* logger, bool isInbound);
    ~OrvaneLocalCredentials() override;

    std::unique_ptr<OrvaneSecurityContext> GetSecurityContext(const orvane_wstring& principal,
                                                              const orvane_wstring& targetName) override;
    std::unique_ptr<OrvaneSecurityContext> GetSecurityContext(const orvane_wstring& targetName) override;
    // The name behind the default credentials (acquired if need be).
    orvane_wstring GetName() override;
    // Local credentials are the current user's already: the action just runs.
    int ExecuteAs(ICredentialAction& action) override;
    // The principal's credentials ("alice@REALM"; "alice" takes the default realm), acquired and
    // cached under the principal as given when absent. The principal's name must be the name the
    // acquired credentials carry, exactly: Kerberos names are case-sensitive.
    const Gss::Credential& GetCredentialHandle(const orvane_wstring& principal) override;
    const Gss::Credential& GetCredentialHandle() override;
    // The principal a credential belongs to; empty for inbound credentials that accept for any
    // key of the keytab.
    orvane_wstring GetName(const Gss::Credential& credential);

private:
    const Gss::Credential& DelayAcquireCredentials(const orvane_wstring* principal);

    ILogger* m_logger;
    bool m_isInbound;
    const Gss::Credential* m_default = nullptr;
    std::map<std::string, std::unique_ptr<Gss::Credential>> m_credentials; // by UTF-8 principal
};
} // namespace Orvane::Support
