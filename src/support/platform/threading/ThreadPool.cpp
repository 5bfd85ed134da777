#include "support/platform/threading/ThreadPool.h"

#include "support/exceptions/ProductException.h"
#include "support/platform/threading/ConditionEvent.h"
#include "support/trace/TraceMacros.h"

#include <condition_variable>
#include <deque>
#include <list>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace Orvane::Support
{
namespace
{
struct Worker
{
    std::thread thread;
    bool exited = false;  // WorkerMain has returned its last step
    bool retired = false; // ran the task that stopped the pool; ends after it, joined later
};
} // namespace

// Everything the workers touch. Shared with them, so that the one worker a destructor running
// on it cannot join finishes on state that is still there. The ConditionEvent's lock guards
// all of it.
struct ThreadPool::State
{
    std::deque<ITask*> queue;
    std::uint32_t workerCount = 0;
    std::uint32_t idleCount = 0;
    ConditionEvent event;
    std::condition_variable_any workerExited;
    std::list<std::shared_ptr<Worker>> workers;
    std::uint32_t maxWorkerCount = 0; // 0: no limit
    bool stopping = false;
    WorkerCallback callback = nullptr;
};

namespace
{
using State = ThreadPool::State;

// Under the state's lock: the next task, or null when this worker is to end.
ITask* GetNextTask(State& state, Worker& self)
{
    CriticalSectionLock lock(state.event);
    if (self.retired)
    {
        return nullptr;
    }
    ++state.idleCount;
    ITask* task = nullptr;
    for (;;)
    {
        if (!state.queue.empty())
        {
            task = state.queue.front();
            state.queue.pop_front();
            break;
        }
        if (state.stopping)
        {
            --state.workerCount;
            break;
        }
        state.event.Wait();
    }
    --state.idleCount;
    return task;
}

void RunTask(ITask* task)
{
    try
    {
        task->Run();
    }
    catch (...)
    {
        // A task stores its own failures; one that escapes must not end the worker uncounted.
        ORVANE_TRACE_ERROR("A task let an exception escape; it is dropped");
    }
}

void WorkerMain(std::shared_ptr<State> state, std::shared_ptr<Worker> self)
{
    ::pthread_setname_np(::pthread_self(), "orvane-pool");
    const ThreadPool::WorkerCallback callback = [&]
    {
        CriticalSectionLock lock(state->event);
        return state->callback;
    }();
    if (callback != nullptr)
    {
        callback(ThreadPool::kWorkerStarts, nullptr);
    }
    while (ITask* task = GetNextTask(*state, *self))
    {
        RunTask(task);
    }
    if (callback != nullptr)
    {
        callback(ThreadPool::kWorkerEnds, nullptr);
    }
    {
        CriticalSectionLock lock(state->event);
        self->exited = true;
    }
    state->workerExited.notify_all();
}

} // namespace

ThreadPool::ThreadPool() : m_state(std::make_shared<State>()) {}

ThreadPool::~ThreadPool()
{
    StopAllWorkers(true);
    // Left: the worker this runs on, when a task destroys the pool. It cannot join itself; it
    // ends after its task on the shared state.
    CriticalSectionLock lock(m_state->event);
    for (const auto& worker : m_state->workers)
    {
        worker->thread.detach();
    }
}

void ThreadPool::PostTask(ITask* task)
{
    State& state = *m_state;
    CriticalSectionLock lock(state.event);
    state.queue.push_back(task);
    // An idle worker woken for an earlier task still counts as idle until it takes one: a task
    // needs a new worker whenever the queue holds more tasks than there are idle workers, or it
    // would wait behind a task that may run for long (a prefetch worker runs until its result
    // set goes).
    if (state.queue.size() > state.idleCount &&
        (state.maxWorkerCount == 0 || state.workerCount < state.maxWorkerCount))
    {
        auto worker = std::make_shared<Worker>();
        try
        {
            worker->thread = std::thread(WorkerMain, m_state, worker);
        }
        catch (const std::system_error&)
        {
            // The caller gets the task back: left queued, a later post would run it after its
            // caller had already reported the failure.
            state.queue.pop_back();
            ORVANE_THROW(ProductException("ThreadCreationFailed"));
        }
        state.workers.push_back(std::move(worker));
        ++state.workerCount;
    }
    else if (state.idleCount > 0)
    {
        state.event.SignalOne();
    }
}

void ThreadPool::AddUser()
{
    CriticalSectionLock lock(m_userLock);
    ++m_userCount;
}

void ThreadPool::RemoveUser()
{
    CriticalSectionLock lock(m_userLock);
    if (m_userCount-- == 1)
    {
        StopAllWorkers(false);
    }
}

void ThreadPool::StopAllWorkers(bool dropQueuedTasks)
{
    State& state = *m_state;
    std::list<std::shared_ptr<Worker>> finished;
    {
        CriticalSectionLock lock(state.event);
        state.stopping = true;
        if (dropQueuedTasks)
        {
            state.queue.clear();
        }
        state.event.SignalAll();

        // A task that stops the pool runs on a worker: that worker cannot wait for itself. Every
        // other one is waited for, however long its task takes.
        const std::thread::id caller = std::this_thread::get_id();
        const auto othersExited = [&]
        {
            for (const auto& worker : state.workers)
            {
                if (!worker->exited && worker->thread.get_id() != caller)
                {
                    return false;
                }
            }
            return true;
        };
        state.workerExited.wait(state.event, othersExited);

        for (auto it = state.workers.begin(); it != state.workers.end();)
        {
            auto next = std::next(it);
            if ((*it)->exited)
            {
                finished.splice(finished.end(), state.workers, it);
            }
            else if (!(*it)->retired)
            {
                // The caller's own worker: it ends after this task and is joined by the next
                // stop or the destructor.
                (*it)->retired = true;
                --state.workerCount;
            }
            it = next;
        }
        state.stopping = false;
    }
    for (const auto& worker : finished)
    {
        worker->thread.join();
    }
}

void ThreadPool::SetWorkerCallback(WorkerCallback callback)
{
    CriticalSectionLock lock(m_state->event);
    m_state->callback = callback;
}

void ThreadPool::SetMaxWorkerCount(std::uint32_t maximum)
{
    CriticalSectionLock lock(m_state->event);
    m_state->maxWorkerCount = maximum;
}

std::int32_t ThreadPool::GetUserCount()
{
    CriticalSectionLock lock(m_userLock);
    return m_userCount;
}

bool ThreadPool::IsStopping()
{
    CriticalSectionLock lock(m_state->event);
    return m_state->stopping;
}

std::uint32_t ThreadPool::GetWorkerCount()
{
    CriticalSectionLock lock(m_state->event);
    return m_state->workerCount;
}
} // namespace Orvane::Support
