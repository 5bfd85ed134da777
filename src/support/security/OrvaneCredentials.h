// What client-side (local) and server-side (authenticated) Kerberos credentials offer: security
// contexts for a target, the name behind them, running an action as their owner and their
// GSSAPI credential handles.
#pragma once

#include "support/security/GssApi.h"
#include "support/text/orvane_wstring.h"

#include <memory>

namespace Orvane::Support
{
class OrvaneSecurityContext;

// Tokens travel as owned byte arrays; an operation taking one by value takes over its bytes.
using SecurityToken = Gss::Bytes;

// The code ExecuteAs runs as the credentials' owner.
class ICredentialAction
{
public:
    virtual ~ICredentialAction() = default;
    virtual int Run() = 0;
};

class OrvaneCredentials
{
public:
    virtual ~OrvaneCredentials() = default;

    // A new client context for the target ("HTTP@host", or a principal "HTTP/host@REALM") on the
    // credentials of the principal, or of the default ones; the caller owns it, the credentials
    // must outlive it.
    virtual std::unique_ptr<OrvaneSecurityContext> GetSecurityContext(const orvane_wstring& principal,
                                                                      const orvane_wstring& targetName) = 0;
    virtual std::unique_ptr<OrvaneSecurityContext> GetSecurityContext(const orvane_wstring& targetName) = 0;
    virtual orvane_wstring GetName() = 0;
    virtual int ExecuteAs(ICredentialAction& action) = 0;
    virtual const Gss::Credential& GetCredentialHandle(const orvane_wstring& principal) = 0;
    virtual const Gss::Credential& GetCredentialHandle() = 0;
};
} // namespace Orvane::Support
