// The keep-alive thread of a connection: every ConnectionSyncInterval seconds it sends the
// connection properties through the client, so that the server keeps the connection open. A
// failed sync is logged and the next one follows after the next interval; a stop wakes the
// thread at once, ends a sync in flight within about a second, and sends nothing more.
#pragma once

#include "support/logging/ILogger.h"
#include "support/platform/threading/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Orvane::Vazedez
{
class IQNAvaticaClient;

// Intervals are kept between these bounds: a sync at least once a day, at most once a second.
inline constexpr std::chrono::seconds kMinConnectionSyncInterval{1};
inline constexpr std::chrono::seconds kMaxConnectionSyncInterval{24 * 60 * 60};

class QNConnectionSyncThread : public Support::Thread
{
public:
    QNConnectionSyncThread(IQNAvaticaClient& client, std::uint32_t intervalSeconds, Support::ILogger& logger);
    // Stops the thread and waits for it.
    ~QNConnectionSyncThread() override;

    // Takes effect at once: the wait in progress starts again with the new interval.
    void SetInterval(std::uint32_t seconds);
    std::chrono::seconds GetInterval() const;
    // Syncs sent and syncs that failed, for the log and tests.
    std::uint64_t GetSyncCount() const { return m_syncs.load(); }
    std::uint64_t GetFailureCount() const { return m_failures.load(); }

protected:
    void Run() override;
    void OnStop() override;

private:
    void SyncOnce();

    IQNAvaticaClient& m_client;
    Support::ILogger& m_logger;
    std::mutex m_mutex; // guards the wake-up reasons
    std::condition_variable m_wake;
    bool m_intervalChanged = false;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<std::uint32_t> m_intervalSeconds;
    std::atomic<std::uint64_t> m_syncs{0};
    std::atomic<std::uint64_t> m_failures{0};
};
} // namespace Orvane::Vazedez
