#include "support/security/OrvaneNegotiateContext.h"

#include "support/security/SecurityLog.h"
#include "support/security/SecurityWorkers.h"

#include <condition_variable>
#include <cxxabi.h>
#include <memory>
#include <mutex>

namespace Orvane::Support
{
// The worker's results. The worker touches nothing else: no logger, no driver-wide object, so
// that one given up on may still be waiting while its connection, or the process, ends.
struct OrvaneNegotiateContext::Step
{
    std::string target;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool acquireFailed = false;
    Gss::Status status;
    Gss::Credential credential;
    Gss::Context context;
    SecurityToken token;
    OM_uint32 granted = 0;
};

namespace
{
constexpr OM_uint32 kRequestedFlags = GSS_C_MUTUAL_FLAG;

// What the first step makes, while it makes it.
struct FirstStepMade
{
    Gss::Credential credential;
    Gss::Name target;
    Gss::Context context;
    SecurityToken token;
};

// Not noexcept: a worker cancelled at exit unwinds through here.
void RunFirstStep(const std::shared_ptr<OrvaneNegotiateContext::Step>& step)
{
    auto made = std::make_unique<FirstStepMade>();
    OM_uint32 granted = 0;
    bool acquireFailed = false;
    Gss::Status status;
    try
    {
        status = Gss::AcquireCredential(nullptr, false, made->credential);
        acquireFailed = status.Failed();
        if (!status.Failed())
        {
            status = Gss::ImportService(step->target, made->target);
        }
        if (!status.Failed())
        {
            status = Gss::InitContext(made->credential, made->target, kRequestedFlags, made->context, {},
                                      made->token, granted, Gss::Mechanism::Spnego);
        }
    }
    catch (const abi::__forced_unwind&)
    {
        // Cancelled inside the Kerberos library at exit: its handles are left to the process's
        // end rather than released from a call that never returned.
        (void)made.release();
        throw;
    }
    catch (...)
    {
        status = Gss::Failure();
    }
    const std::lock_guard lock(step->mutex);
    step->status = status;
    step->acquireFailed = acquireFailed;
    step->credential = std::move(made->credential);
    step->context = std::move(made->context);
    step->token = std::move(made->token);
    step->granted = granted;
    step->done = true;
    step->ended.notify_all();
}

bool Aborted(const SecurityWait& wait)
{
    try
    {
        return wait.isAborted && wait.isAborted();
    }
    catch (...)
    {
        return true;
    }
}
} // namespace

OrvaneNegotiateContext::OrvaneNegotiateContext(std::string target) : m_target(std::move(target)) {}

OrvaneNegotiateContext::~OrvaneNegotiateContext() = default;

OrvaneNegotiateContext::Outcome OrvaneNegotiateContext::MakeFirstToken(const SecurityWait& wait,
                                                                       SecurityToken& token)
{
    m_step.reset();
    m_established = false;
    auto step = std::make_shared<Step>();
    step->target = m_target;
    // A KDC that never answers holds the worker for as long as the Kerberos library waits, and
    // nobody should wait for that; it owns all it touches and ends by itself.
    StartSecurityWorker([step] { RunFirstStep(step); });
    {
        std::unique_lock lock(step->mutex);
        while (!step->done)
        {
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSecurityWaitSliceMs);
            if (wait.deadline && *wait.deadline < until)
            {
                until = *wait.deadline;
            }
            step->ended.wait_until(lock, until, [&] { return step->done; });
            if (step->done)
            {
                break;
            }
            if (wait.deadline && std::chrono::steady_clock::now() >= *wait.deadline)
            {
                return Outcome::TimedOut;
            }
            lock.unlock();
            const bool aborted = Aborted(wait);
            lock.lock();
            if (aborted && !step->done)
            {
                return Outcome::Aborted;
            }
        }
    }
    if (step->status.Failed())
    {
        throw SecurityLog::Failure(step->acquireFailed ? SI_ERR_IS_ACQUIRE_CRED_FAILED
                                                       : SI_ERR_IS_AUTH_FAILED,
                                   Gss::StatusText(step->status));
    }
    token = std::move(step->token);
    m_step = std::move(step);
    return Outcome::Ready;
}

void OrvaneNegotiateContext::AcceptServerToken(const SecurityToken& token)
{
    if (m_step == nullptr || m_established)
    {
        throw SecurityLog::Failure(SI_ERR_IS_AUTH_FAILED, m_established
                                                              ? "the security context is established already"
                                                              : "no security context is in progress");
    }
    if (token.empty())
    {
        // GSSAPI would read no token as the start of a new exchange on a context in progress.
        m_step.reset();
        throw SecurityLog::Failure(SI_ERR_IS_AUTH_FAILED, "the server answered with no token");
    }
    Gss::Name target;
    Gss::Status status = Gss::ImportService(m_target, target);
    SecurityToken output;
    OM_uint32 granted = 0;
    if (!status.Failed())
    {
        status = Gss::InitContext(m_step->credential, target, kRequestedFlags, m_step->context, token, output,
                                  granted, Gss::Mechanism::Spnego);
    }
    if (status.Failed())
    {
        m_step.reset();
        throw SecurityLog::Failure(SI_ERR_IS_AUTH_FAILED, Gss::StatusText(status));
    }
    if (status.ContinueNeeded() || (granted & GSS_C_MUTUAL_FLAG) == 0)
    {
        // A Kerberos login ends with the server's one answer; one that asks for more, or leaves
        // the server unauthenticated, is no established context.
        m_step.reset();
        throw SecurityLog::Failure(SI_ERR_IS_AUTH_FAILED,
                                   "the server did not authenticate itself (mutual authentication)");
    }
    m_established = true;
}
} // namespace Orvane::Support
