// The client side of an HTTP Negotiate login (SPNEGO over Kerberos) with the current user's
// default credentials, mutual authentication requested. Making the first token can wait on a KDC
// for a service ticket as long as the Kerberos library's own timeouts allow, so it runs on a
// worker thread that the caller waits for only until its deadline.
#pragma once

#include "support/security/OrvaneCredentials.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Orvane::Support
{
// How long a caller waits for a step that may wait on a KDC.
struct SecurityWait
{
    std::optional<std::chrono::steady_clock::time_point> deadline; // none: until the step ends
    // Asked while waiting (every kSecurityWaitSliceMs); true stops the wait. Empty: never.
    std::function<bool()> isAborted;
};

inline constexpr int kSecurityWaitSliceMs = 100;

class OrvaneNegotiateContext
{
public:
    enum class Outcome
    {
        Ready,
        TimedOut,
        Aborted,
    };

    // target: the server's service, "HTTP@host".
    explicit OrvaneNegotiateContext(std::string target);
    ~OrvaneNegotiateContext();
    OrvaneNegotiateContext(const OrvaneNegotiateContext&) = delete;
    OrvaneNegotiateContext& operator=(const OrvaneNegotiateContext&) = delete;

    // Starts a new exchange and gives its first token (Ready), or gives up when the wait ends
    // first; a worker given up on ends by itself and releases what it made. A failed step throws
    // (FailedToAcquireCredentials, IntegratedSecurityAuthFailed) with GSSAPI's reason.
    Outcome MakeFirstToken(const SecurityWait& wait, SecurityToken& token);
    // Reads the server's answer to the first token (local work, no KDC). Throws with GSSAPI's
    // reason for a token the exchange refuses, and when the exchange completes without the
    // server having authenticated itself.
    void AcceptServerToken(const SecurityToken& token);
    // The exchange completed with the server authenticated (mutual authentication).
    bool IsEstablished() const noexcept { return m_established; }
    const std::string& GetTarget() const noexcept { return m_target; }

    struct Step; // what one worker makes; shared with it

private:
    std::string m_target;
    std::shared_ptr<Step> m_step; // the first step, once a worker ended in time
    bool m_established = false;
};
} // namespace Orvane::Support
