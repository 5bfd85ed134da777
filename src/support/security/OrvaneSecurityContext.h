// The client side of a Kerberos exchange with one target: produces the tokens to send and reads
// the server's answers until the context is established.
#pragma once

#include "support/security/OrvaneCredentials.h"

namespace Orvane::Support
{
class ILogger;

class OrvaneSecurityContext
{
public:
    // The credential belongs to the credentials object that made the context and must outlive it.
    OrvaneSecurityContext(ILogger* logger, const Gss::Credential& credential,
                          const orvane_wstring& targetName);
    virtual ~OrvaneSecurityContext();

    // The first token of a new exchange (any exchange in progress is dropped).
    virtual SecurityToken GetToken();
    // The next token to send for the server's token; an empty input starts a new exchange. Empty
    // when nothing is left to send. Whether the context is established is IsEstablished's answer:
    // the last token can come with it.
    virtual SecurityToken UpdateToken(SecurityToken input);
    // Fixed once the first token was produced ("SecurityContextInProgress").
    virtual void SetRequestMutualAuthentication(bool request);
    virtual bool GetRequestMutualAuthentication() const { return m_mutualAuthentication; }
    virtual void SetRequestDelegation(bool request);
    virtual bool GetRequestDelegation() const { return m_delegation; }

    bool IsEstablished() const noexcept { return m_established; }

private:
    ILogger* m_logger;
    const Gss::Credential& m_credential;
    orvane_wstring m_targetName;
    Gss::Context m_context;
    bool m_started = false;
    bool m_established = false;
    bool m_mutualAuthentication = false;
    bool m_delegation = false;
};
} // namespace Orvane::Support
