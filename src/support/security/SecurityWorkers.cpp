#include "support/security/SecurityWorkers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <vector>

namespace Orvane::Support
{
namespace
{
struct Workers
{
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<pthread_t> running;
    bool exitHandlerRegistered = false;
};

// Never destroyed: workers and the exit handler may use it while static objects are destroyed.
Workers& TheWorkers()
{
    static Workers* const workers = new Workers();
    return *workers;
}

// Leaves the list when its worker ends, by returning or by being cancelled.
struct RunningEntry
{
    ~RunningEntry()
    {
        Workers& workers = TheWorkers();
        const std::lock_guard lock(workers.mutex);
        std::erase_if(workers.running, [](pthread_t t) { return pthread_equal(t, pthread_self()) != 0; });
        workers.ended.notify_all();
    }
};

// Cancellation unwinds a worker through its frames; it must not be caught and kept.
void* WorkerMain(void* argument)
{
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
    const RunningEntry entry;
    (*work)();
    return nullptr;
}

void CancelWorkersAtExit()
{
    Workers& workers = TheWorkers();
    std::unique_lock lock(workers.mutex);
    for (const pthread_t worker : workers.running)
    {
        pthread_cancel(worker);
    }
    // A cancelled worker ends at its next wait (the KDC's socket); a short bound keeps exit from
    // hanging on one that does not.
    workers.ended.wait_for(lock, std::chrono::seconds(2), [&] { return workers.running.empty(); });
}
} // namespace

std::size_t RunningSecurityWorkers()
{
    Workers& workers = TheWorkers();
    const std::lock_guard lock(workers.mutex);
    return workers.running.size();
}

void StartSecurityWorker(std::function<void()> work)
{
    Workers& workers = TheWorkers();
    const std::lock_guard lock(workers.mutex);
    if (!workers.exitHandlerRegistered)
    {
        if (std::atexit(&CancelWorkersAtExit) != 0)
        {
            throw std::system_error(ENOMEM, std::generic_category(), "no exit handler for security workers");
        }
        workers.exitHandlerRegistered = true;
    }
    auto argument = std::make_unique<std::function<void()>>(std::move(work));
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t worker{};
    const int error = pthread_create(&worker, &attributes, &WorkerMain, argument.get());
    pthread_attr_destroy(&attributes);
    if (error != 0)
    {
        throw std::system_error(error, std::generic_category(), "no thread for a security step");
    }
    argument.release(); // the worker owns it now
    workers.running.push_back(worker);
}
} // namespace Orvane::Support
