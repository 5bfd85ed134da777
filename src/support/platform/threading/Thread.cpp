#include "support/platform/threading/Thread.h"

#include "support/exceptions/ProductException.h"
#include "support/trace/TraceMacros.h"

#include <pthread.h>
#include <system_error>

namespace Orvane::Support
{
Thread::Thread(IThreadCompletionListener* completionListener) : m_completionListener(completionListener) {}

Thread::~Thread()
{
    try
    {
        Join();
    }
    catch (...)
    {
        // A thread that destroys its own object cannot join itself; let it end on its own.
        CriticalSectionLock lock(m_lock);
        if (m_thread.joinable())
        {
            m_thread.detach();
        }
    }
}

void Thread::Start()
{
    CriticalSectionLock lock(m_lock);
    if (m_running)
    {
        ORVANE_THROW(ProductException("ThreadAlreadyStarted"));
    }
    if (m_thread.joinable() || m_joining)
    {
        // The previous run has finished but nobody joined it yet: join before starting anew.
        m_lock.Leave();
        try
        {
            Join();
        }
        catch (...)
        {
            m_lock.Enter();
            throw;
        }
        m_lock.Enter();
        if (m_running || m_thread.joinable())
        {
            ORVANE_THROW(ProductException("ThreadAlreadyStarted"));
        }
    }
    try
    {
        m_thread = std::thread(&Thread::Main, this);
    }
    catch (const std::system_error&)
    {
        ORVANE_THROW(ProductException("ThreadCreationFailed"));
    }
    // Set before the lock is released, so the new thread cannot clear it first.
    m_running = true;
}

void Thread::Stop()
{
    CriticalSectionLock lock(m_lock);
    if (m_running)
    {
        OnStop();
        m_running = false;
    }
}

void Thread::Join()
{
    std::thread joined;
    {
        CriticalSectionLock lock(m_lock);
        if (m_joining)
        {
            // Another Join is waiting: wait for it to finish rather than return while the thread
            // may still run on this object.
            m_joined.wait(m_lock, [this] { return !m_joining; });
            return;
        }
        if (!m_thread.joinable())
        {
            return;
        }
        if (m_thread.get_id() == std::this_thread::get_id())
        {
            ORVANE_THROW(ProductException("ThreadWaitFailed"));
        }
        joined = std::move(m_thread);
        m_joining = true;
    }
    joined.join();
    {
        CriticalSectionLock lock(m_lock);
        m_joining = false;
    }
    m_joined.notify_all();
}

bool Thread::IsRunning()
{
    CriticalSectionLock lock(m_lock);
    return m_running;
}

void Thread::Main()
{
    ::pthread_setname_np(::pthread_self(), "orvane-thread");
    try
    {
        Run();
    }
    catch (...)
    {
        // Nothing that Run throws may leave the thread.
    }
    {
        CriticalSectionLock lock(m_lock);
        m_running = false;
    }
    if (m_completionListener != nullptr)
    {
        m_completionListener->OnThreadCompleted();
    }
}
} // namespace Orvane::Support
