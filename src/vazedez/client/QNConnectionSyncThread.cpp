#include "vazedez/client/QNConnectionSyncThread.h"

#include "driver_support/DSLog.h"
#include "support/exceptions/ErrorException.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/transport/RESTAction.h"

#include <algorithm>

namespace Orvane::Vazedez
{
#define QN_SYNC_SITE DS_LOG_SITE("Orvane::Vazedez", "QNConnectionSyncThread", "Run")

QNConnectionSyncThread::QNConnectionSyncThread(IQNAvaticaClient& client, std::uint32_t intervalSeconds,
                                               Support::ILogger& logger)
    : m_client(client), m_logger(logger), m_intervalSeconds(intervalSeconds)
{
}

QNConnectionSyncThread::~QNConnectionSyncThread()
{
    Stop();
    try
    {
        Join();
    }
    catch (...)
    {
        // Only the thread itself cannot join; the base's destructor deals with that.
    }
}

void QNConnectionSyncThread::SetInterval(std::uint32_t seconds)
{
    m_intervalSeconds.store(seconds);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_intervalChanged = true;
    }
    m_wake.notify_all();
}

std::chrono::seconds QNConnectionSyncThread::GetInterval() const
{
    const std::chrono::seconds interval{static_cast<std::int64_t>(m_intervalSeconds.load())};
    return std::clamp(interval, kMinConnectionSyncInterval, kMaxConnectionSyncInterval);
}

void QNConnectionSyncThread::OnStop()
{
    // Under the thread's lock; only this object's own lock is taken.
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested.store(true);
    }
    m_wake.notify_all();
}

void QNConnectionSyncThread::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopRequested.load())
    {
        m_intervalChanged = false;
        const auto deadline = std::chrono::steady_clock::now() + GetInterval();
        m_wake.wait_until(lock, deadline, [this] { return m_stopRequested.load() || m_intervalChanged; });
        if (m_stopRequested.load())
        {
            return;
        }
        if (m_intervalChanged)
        {
            continue;
        }
        lock.unlock();
        SyncOnce();
        lock.lock();
    }
}

void QNConnectionSyncThread::SyncOnce()
{
    ExchangeControl control;
    control.isAborted = [this] { return m_stopRequested.load(); };
    m_syncs.fetch_add(1);
    try
    {
        m_client.ConnectionSync(control);
    }
    catch (const Support::ErrorException& e)
    {
        // A sync that the stop ended is no failure of the connection.
        if (!m_stopRequested.load())
        {
            m_failures.fetch_add(1);
            DriverSupport::LogWarningLine(&m_logger, QN_SYNC_SITE, "The connection sync failed: %s",
                                          e.ToString().GetAsUTF8().c_str());
        }
    }
    catch (...)
    {
        if (!m_stopRequested.load())
        {
            m_failures.fetch_add(1);
            DriverSupport::LogWarningLine(&m_logger, QN_SYNC_SITE, "The connection sync failed.");
        }
    }
}
} // namespace Orvane::Vazedez
