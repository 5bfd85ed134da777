/*
 * Passes buffers from a worker that fills them through a callback to a consumer that takes them in
 * the order they were filled. A buffer waits in m_empty, is filled without the lock and moves to
 * m_full, where GetNextBuffer collects it; it is used again only after another AddBuffer. One
 * mutex guards the queues and flags, and one condition variable announces their changes. Add the
 * buffers and set the callback and its context before StartWorker; destruction stops the worker
 * and waits for it.
 */
#include "driver_support/DSDoubleBufferManager.h"

namespace Orvane::DriverSupport
{
// A pool passed in must outlive the manager. m_ownWorkers has to be declared before m_workers,
// because members are initialised in declaration order and the reference may be bound to the own
// pool.
DSDoubleBufferManager::DSDoubleBufferManager(Support::ThreadPool* workers)
    : m_ownWorkers(workers == nullptr ? std::make_unique<Support::ThreadPool>() : nullptr),
      m_workers(workers == nullptr ? *m_ownWorkers : *workers)
{
}

DSDoubleBufferManager::~DSDoubleBufferManager()
{
    // The pool's task points at this object, so the worker must have ended before the members go.
    Shutdown();
    Join();
}

void DSDoubleBufferManager::AddBuffer(void* buffer)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_empty.push_back(buffer);
    }
    m_changed.notify_all();
}

void DSDoubleBufferManager::StartWorker()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The limit for m_full is the number of buffers waiting now, so two added before the start
        // give 2. Buffers added later do not raise it.
        m_capacity = m_empty.size();
        m_full.clear();
        m_stopRequested = false;
        m_workerEnded = false;
        m_started = true;
    }
    try
    {
        // Posted after the flags are set, since the worker may run and end at once, and a later
        // reset would erase its end mark.
        m_workers.PostTask(this);
    }
    catch (...)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // No worker will come to set this, and without it Join and the destructor would wait
            // forever.
            m_workerEnded = true;
        }
        m_changed.notify_all();
        throw;
    }
}

bool DSDoubleBufferManager::IsWorkerRunning()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_started && !m_stopRequested && !m_workerEnded;
}

void DSDoubleBufferManager::Join()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_started || m_workerEnded; });
}

void* DSDoubleBufferManager::GetNextBuffer()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_started || m_stopRequested || m_workerEnded || !m_full.empty(); });
    // Buffers filled before the worker ended are still handed out, and null follows when they are
    // used up. A requested stop gives null at once.
    if (m_stopRequested || m_full.empty())
    {
        return nullptr;
    }
    void* buffer = m_full.front();
    m_full.pop_front();
    lock.unlock();
    m_changed.notify_all(); // a slot came free
    return buffer;
}

void DSDoubleBufferManager::Shutdown()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_started)
        {
            return;
        }
        m_stopRequested = true;
        // Only the pointers are dropped; the buffers are neither freed nor put back into m_empty.
        m_full.clear();
    }
    m_changed.notify_all();
}

void DSDoubleBufferManager::Run()
{
    // However the worker ends, a consumer waiting for a buffer learns of it. The notice is given
    // under the lock: a Join that sees the end may destroy the manager as soon as the lock is
    // free, and the worker touches nothing of it after.
    struct EndNotice
    {
        DSDoubleBufferManager& manager;
        ~EndNotice()
        {
            const std::lock_guard<std::mutex> lock(manager.m_mutex);
            manager.m_workerEnded = true;
            manager.m_changed.notify_all();
        }
    } endNotice{*this};

    for (;;)
    {
        void* buffer = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopRequested || !m_empty.empty(); });
            if (m_stopRequested)
            {
                return;
            }
            buffer = m_empty.front();
            m_empty.pop_front();
        }
        // The callback (an HTTP fetch) runs without the lock; a stop waits for it to return.
        const int filled = m_callback != nullptr ? m_callback(*this, m_context, buffer) : 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        // A result of 0, which a missing callback also gives, ends the worker, and the buffer in
        // hand goes into neither queue.
        if (m_stopRequested || filled == 0)
        {
            return;
        }
        m_changed.wait(lock, [this] { return m_stopRequested || m_full.size() < m_capacity; });
        if (m_stopRequested)
        {
            return;
        }
        m_full.push_back(buffer);
        lock.unlock();
        m_changed.notify_all();
    }
}

std::unique_ptr<DSDoubleBufferManager> DBMCreate(Support::ThreadPool* workers)
{
    return std::make_unique<DSDoubleBufferManager>(workers);
}

void DBMAddBuffer(DSDoubleBufferManager& manager, void* buffer)
{
    manager.AddBuffer(buffer);
}

void DBMSetFillCallback(DSDoubleBufferManager& manager, DBMFillCallback callback)
{
    // The worker reads the callback without the lock, so set it before DBMStart; the same holds
    // for the context.
    manager.SetFillCallback(callback);
}

void DBMSetCallbackContext(DSDoubleBufferManager& manager, void* context)
{
    manager.SetCallbackContext(context);
}

void DBMStart(DSDoubleBufferManager& manager)
{
    manager.StartWorker();
}

void* DBMGetNextBuffer(DSDoubleBufferManager& manager)
{
    return manager.GetNextBuffer();
}

bool DBMIsRunning(DSDoubleBufferManager& manager)
{
    return manager.IsWorkerRunning();
}

void DBMShutdown(DSDoubleBufferManager& manager)
{
    manager.Shutdown();
}

void DBMStop(DSDoubleBufferManager& manager)
{
    // This waits but does not ask the worker to stop. Call DBMShutdown first unless the callback
    // will end the work by returning 0.
    manager.Join();
}

void DBMDestroy(std::unique_ptr<DSDoubleBufferManager>& manager)
{
    // The pointer is null after the reset, so a second call does nothing.
    if (manager)
    {
        manager->Shutdown();
        manager->Join();
        manager.reset();
    }
}
} // namespace Orvane::DriverSupport
