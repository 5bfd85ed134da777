// A two-sided pipeline that lets a result set read one frame of rows while the next one is fetched:
// the consumer hands in empty buffers and takes filled ones, and a worker thread of the manager's
// own has each empty buffer filled by the consumer's callback and queues it as filled. Buffers are
// opaque pointers the consumer owns; at most as many filled buffers wait as were handed in before
// the start, so the worker runs at most that many buffers ahead.
//
// Order of use: DBMCreate, DBMAddBuffer for every buffer, DBMSetFillCallback,
// DBMSetCallbackContext, DBMStart; then DBMAddBuffer (the buffer read last) and DBMGetNextBuffer
// for each frame; at the end DBMDestroy, which shuts the worker down and always waits for it.
#pragma once

#include "support/platform/threading/Thread.h"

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

class DSDoubleBufferManager : public Support::Thread
{
public:
    DSDoubleBufferManager() = default;
    // Shuts the worker down and joins it.
    ~DSDoubleBufferManager() override;

    void AddBuffer(void* buffer);
    void SetFillCallback(DBMFillCallback callback) { m_callback = callback; }
    void SetCallbackContext(void* context) { m_context = context; }
    void StartWorker();
    // The next filled buffer in fill order, waiting for it; null once the worker has ended (after
    // a callback returned 0, or a shutdown) and every buffer it filled before was taken.
    void* GetNextBuffer();
    bool IsWorkerRunning() { return IsRunning(); }
    // Stops the worker after its current callback, drops the filled buffers not yet taken and
    // wakes a consumer waiting in GetNextBuffer. Does nothing before the start.
    void Shutdown();

protected:
    void Run() override;
    void OnStop() override;

private:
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

std::unique_ptr<DSDoubleBufferManager> DBMCreate();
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
