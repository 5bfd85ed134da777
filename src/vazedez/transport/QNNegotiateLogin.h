// The login of a Kerberos (AuthMech 3) transport: the first exchange carries a Negotiate token
// made before the request, within the exchange's time limit, and its answer must show that the
// server is who the ticket was made for: its Negotiate token completes the exchange (mutual
// authentication), unless HTTPS with the certificate checked vouches for the server already.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "support/security/OrvaneNegotiateContext.h"

#include <functional>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
class QNNegotiateLogin
{
public:
    // The login with the HTTP service of host (as a URL names it).
    QNNegotiateLogin(const std::string& host, bool tlsVouchesForServer);

    const std::string& Host() const { return m_host; }

    // What a wait for the service ticket that ends first raises, given the ticket's target.
    using TimedOutError = std::function<Support::ErrorException(const std::string& target)>;

    // The "Authorization: Negotiate <token>" header line of the login exchange. Fails with what
    // timedOut makes when the wait ends first, "QNRequestCanceled" (HY008) when it is aborted,
    // "QNKerberosAuthError" (28000) with GSSAPI's reason when no token can be made.
    std::string AuthorizationLine(const Support::SecurityWait& wait, const TimedOutError& timedOut);
    // The final answer's Negotiate token (Base64, empty when it had none) ends the login; fails
    // with 28000 when it does not authenticate the server.
    void Complete(std::string_view serverToken);

    // The token of a "WWW-Authenticate: Negotiate <token>" header value; empty for any other.
    static std::string_view NegotiateTokenOf(std::string_view headerValue);

private:
    Support::OrvaneNegotiateContext m_context;
    std::string m_host;
    bool m_tlsVouchesForServer;
};
} // namespace Orvane::Vazedez
