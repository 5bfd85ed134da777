// Hands out Kerberos credentials: the local user's to present to servers, and on a server the
// result of accepting a client's tokens. One server exchange at a time is negotiated per factory.
#pragma once

#include "support/security/OrvaneAuthenticatedCredentials.h"
#include "support/security/OrvaneLocalCredentials.h"

namespace Orvane::Support
{
class ILogger;

class OrvaneCredentialFactory
{
public:
    explicit OrvaneCredentialFactory(ILogger* logger);
    virtual ~OrvaneCredentialFactory();

    // New outbound credentials of the current user, owned by the caller; nothing is acquired yet.
    virtual std::unique_ptr<OrvaneLocalCredentials> GetLocalCredentials();
    // One server step with the client's token: the client's credentials once the context is
    // established (output then holds any last token for the client), or null when the client must
    // send another token (output holds what to send it). A failed step drops the exchange, so the
    // next token starts a new one.
    virtual std::unique_ptr<OrvaneAuthenticatedCredentials>
    GetAuthenticatedCredentials(SecurityToken input, SecurityToken& output);

private:
    ILogger* m_logger;
    std::unique_ptr<OrvaneLocalCredentials> m_serverCredentials;
    Gss::Context m_context; // the exchange being negotiated; empty when none
};
} // namespace Orvane::Support
