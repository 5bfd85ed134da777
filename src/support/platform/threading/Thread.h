// Base of the library's joinable threads (keep-alive, prefetch): Start runs Run on a new thread,
// Stop asks Run to finish through OnStop, Join waits until the thread has ended.
#pragma once

#include "support/platform/threading/CriticalSection.h"

#include <condition_variable>
#include <thread>

namespace Orvane::Support
{
// Told, on the thread itself, after Run has returned.
class IThreadCompletionListener
{
public:
    virtual ~IThreadCompletionListener() = default;
    virtual void OnThreadCompleted() = 0;
};

class Thread
{
public:
    explicit Thread(IThreadCompletionListener* completionListener = nullptr);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Joins; a derived class must have stopped Run before this runs.
    virtual ~Thread();

    void Start();
    // Under the thread's lock: when running, calls OnStop and clears the running flag.
    void Stop();
    // Waits until the thread has ended, however many threads call it at once.
    void Join();

protected:
    virtual void Run() = 0;
    // Wakes Run; called with the thread's lock held, so it must not wait for the thread.
    virtual void OnStop() {}

    // Read by Run under the lock to decide whether to go on.
    bool IsRunning();
    CriticalSection& GetLock() { return m_lock; }

private:
    void Main();

    CriticalSection m_lock; // guards everything below
    std::condition_variable_any m_joined;
    std::thread m_thread;
    IThreadCompletionListener* m_completionListener;
    bool m_joining = false;
    bool m_running = false;
};
} // namespace Orvane::Support
