// A pool of worker threads: the process-wide one runs the asynchronous ODBC calls, and each server
// client keeps one for the prefetch workers of its result sets. Workers start on demand (a task
// never waits behind another while the pool may grow) and live until the last user leaves or the
// pool goes; then every worker is joined, after its task has returned. The pool sets no time
// limit: a task that can block (network) is bounded by its own time-outs.
#pragma once

#include "support/platform/threading/CriticalSection.h"
#include "support/platform/threading/ITask.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class ThreadPool
{
public:
    // Called on each worker with event 0 when it starts and 1 when it ends; the second argument
    // is always null.
    using WorkerCallback = void (*)(int event, void* reserved);
    static constexpr int kWorkerStarts = 0;
    static constexpr int kWorkerEnds = 1;

    ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    // Tasks still queued are neither run nor deleted; running ones are waited for and every
    // worker is joined.
    ~ThreadPool();

    // Queues the task (not owned) and makes sure a worker takes it. When no worker can be started
    // the task is taken out of the queue again and ThreadCreationFailed is thrown.
    void PostTask(ITask* task);

    void AddUser();
    // The last user leaving stops every worker once the queue has drained, and joins them.
    void RemoveUser();

    void SetWorkerCallback(WorkerCallback callback);
    void SetMaxWorkerCount(std::uint32_t maximum);

    std::int32_t GetUserCount();
    bool IsStopping();
    std::uint32_t GetWorkerCount();

    struct State;

private:
    void StopAllWorkers(bool dropQueuedTasks);

    std::shared_ptr<State> m_state; // shared with the workers
    CriticalSection m_userLock;     // taken before the state's lock
    std::int32_t m_userCount = 0;
};
} // namespace Orvane::Support
