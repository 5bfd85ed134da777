// The server's view of a client whose Kerberos exchange completed: the client's name, and running
// an action with the credentials the client delegated.
#pragma once

#include "support/security/OrvaneCredentials.h"

namespace Orvane::Support
{
class ILogger;

class OrvaneAuthenticatedCredentials : public OrvaneCredentials
{
public:
    // Takes over the established context and the credential the client delegated (may be empty).
    OrvaneAuthenticatedCredentials(ILogger* logger, Gss::Context context, Gss::Credential delegated);
    ~OrvaneAuthenticatedCredentials() override;

    // Server-side credentials make no contexts and lend no handles: "InvalidOperation".
    std::unique_ptr<OrvaneSecurityContext> GetSecurityContext(const orvane_wstring& principal,
                                                              const orvane_wstring& targetName) override;
    std::unique_ptr<OrvaneSecurityContext> GetSecurityContext(const orvane_wstring& targetName) override;
    // The client's principal ("alice@REALM").
    orvane_wstring GetName() override;
    // Runs the action with the client's delegated credentials as this thread's default ones, and
    // reverts afterwards, also when the action throws. Without delegated credentials nothing can
    // act as the client: "ThreadImpersonationFailed".
    int ExecuteAs(ICredentialAction& action) override;
    const Gss::Credential& GetCredentialHandle(const orvane_wstring& principal) override;
    const Gss::Credential& GetCredentialHandle() override;

private:
    [[noreturn]] void NotOffered(const char* operation, int line);

    ILogger* m_logger;
    Gss::Context m_context;
    Gss::Credential m_delegated;
};
} // namespace Orvane::Support
