// A two-sided pipeline that lets a result set read one frame of rows while the next one is fetched:
// the consumer hands in empty buffers and takes filled ones, and a worker has each empty buffer
// filled by the consumer's callback and queues it as filled. Buffers are opaque pointers the
// consumer owns; at most as many filled buffers wait as were handed in before the start, so the
// worker runs at most that many buffers ahead. The worker is a task on a pool of threads: the
// pool given at creation (a connection's, whose idle threads serve its next result sets, so that
// a statement starts no thread of its own), or a pool of the manager's own.
//
// Order of use: DBMCreate, DBMAddBuffer for every buffer, DBMSetFillCallback,
// DBMSetCallbackContext, DBMStart; then DBMAddBuffer (the buffer read last) and DBMGetNextBuffer
// for each frame; at the end DBMDestroy, which shuts the worker down and always waits for it.
#pragma once

#include "support/platform/threading/ITask.h"
#include "support/platform/threading/ThreadPool.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

namespace Orvane::DriverSupport
{
class DSDoubleBufferManager;

// Fills the buffer on the worker thread; 0 ends the worker (the consumer then meets the end of
// the filled buffers), anything else queues the buffer as filled. It must not throw.
using DBMFillCallback = int (*)(DSDoubleBufferManager& manager, void* context, void* buffer);

class DSDoubleBufferManager : private Support::ITask
{
public:
    // The worker runs on workers (not owned; it outlives the manager), or on a pool of the
    // manager's own when none is given.
    explicit DSDoubleBufferManager(Support::ThreadPool* workers = nullptr);
    // Shuts the worker down and waits for it.
    ~DSDoubleBufferManager() override;

    void AddBuffer(void* buffer);
    void SetFillCallback(DBMFillCallback callback) { m_callback = callback; }
    void SetCallbackContext(void* context) { m_context = context; }
    // Throws ThreadCreationFailed when no thread can take the worker.
    void StartWorker();
    // The next filled buffer in fill order, waiting for it; null once the worker has ended (after
    // a callback returned 0, or a shutdown) and every buffer it filled before was taken.
    void* GetNextBuffer();
    // True from the start until a shutdown or the worker's end.
    bool IsWorkerRunning();
    // Stops the worker after its current callback, drops the filled buffers not yet taken and
    // wakes a consumer waiting in GetNextBuffer. Does nothing before the start.
    void Shutdown();
    // Waits until the worker has ended (at once when it never started).
    void Join();

private:
    void Run() override;

    std::unique_ptr<Support::ThreadPool> m_ownWorkers; // when no pool was given
    Support::ThreadPool& m_workers;
    std::mutex m_mutex; // guards everything below
    std::condition_variable m_changed;
    std::deque<void*> m_empty;
    std::deque<void*> m_full;
    std::size_t m_capacity = 0;
    DBMFillCallback m_callback = nullptr;
    void* m_context = nullptr;
    bool m_started = false;
    bool m_stopRequested = false;
    bool m_workerEnded = false;
};

// The worker runs on workers when given (see DSDoubleBufferManager).
std::unique_ptr<DSDoubleBufferManager> DBMCreate(Support::ThreadPool* workers = nullptr);
void DBMAddBuffer(DSDoubleBufferManager& manager, void* buffer);
void DBMSetFillCallback(DSDoubleBufferManager& manager, DBMFillCallback callback);
void DBMSetCallbackContext(DSDoubleBufferManager& manager, void* context);
// The capacity is the number of buffers added so far; starts the worker thread.
void DBMStart(DSDoubleBufferManager& manager);
void* DBMGetNextBuffer(DSDoubleBufferManager& manager);
bool DBMIsRunning(DSDoubleBufferManager& manager);
void DBMShutdown(DSDoubleBufferManager& manager);
// Waits until the worker thread has ended.
void DBMStop(DSDoubleBufferManager& manager);
// Shuts down, waits for the worker whether or not it is still running, and deletes the manager.
void DBMDestroy(std::unique_ptr<DSDoubleBufferManager>& manager);
} // namespace Orvane::DriverSupport
