// Uses the foundation services the way the driver does between a load and an unload: start-up,
// settings, a file logger, the thread pool and a joinable thread, then shutdown.
#include "../common/TestDSIObjects.h"
#include "driver_support/LoggerFactory.h"
#include "dsi/SharedSingletonManager.h"
#include "support/platform/threading/Semaphore.h"
#include "support/platform/threading/Thread.h"
#include "support/settings/OrvaneSettingReader.h"

#include <atomic>
#include <cstdlib>

using namespace Orvane;

namespace
{
// Names the driver's ini file as a driver's product set-up does: before any setting is read.
std::unique_ptr<DSI::IDriver> MakeProbeDriver(const void*& module)
{
    module = reinterpret_cast<const void*>(&MakeProbeDriver);
    if (const char* ini = std::getenv("ORVANE_PROBE_INI"))
    {
        Support::OrvaneSettingReader::SetIniFileName(Support::orvane_wstring(ini));
    }
    return std::make_unique<OrvaneTest::TestDSIDriver>();
}

class CountTask : public Support::ITask
{
public:
    void Run() override { done.Release(); }
    Support::Semaphore done;
};

class TickThread : public Support::Thread
{
public:
    ~TickThread() override
    {
        Stop();
        Join();
    }

protected:
    void Run() override
    {
        while (IsRunning())
        {
            m_wake.Wait(Support::Semaphore::kInfiniteWait);
        }
    }
    void OnStop() override { m_wake.Release(); }

private:
    Support::Semaphore m_wake;
};
} // namespace

extern "C" __attribute__((visibility("default"))) int orvane_probe_run()
{
    DSI::SharedSingletonManager::SetDriverFactory(&MakeProbeDriver);
    DSI::SharedSingletonManager::Initialize();
    DSI::SharedSingletonManager::Initialize();
    {
        std::unique_ptr<Support::ILogger> logger =
            DriverSupport::CreateLogger(Support::orvane_wstring("probe.log"));
        logger->LogError("Orvane::Probe", "Probe", "Run", "probe line %d", 1);
    }
    Support::ThreadPool* pool = DSI::SharedSingletonManager::GetThreadPool();
    pool->AddUser();
    CountTask tasks[4];
    for (CountTask& task : tasks)
    {
        pool->PostTask(&task);
    }
    for (CountTask& task : tasks)
    {
        if (!task.done.Wait(5000))
        {
            return 1;
        }
    }
    pool->RemoveUser();
    {
        TickThread thread;
        thread.Start();
    }
    DSI::SharedSingletonManager::Uninitialize();
    DSI::SharedSingletonManager::Uninitialize();
    return DSI::SharedSingletonManager::GetInitializeCount();
}
