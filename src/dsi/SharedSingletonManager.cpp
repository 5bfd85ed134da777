#include "dsi/SharedSingletonManager.h"

#include "support/platform/Platform.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/settings/OrvaneSettingReader.h"
#include "support/trace/StepPoint.h"
#include "support/typed_data/SqlCDataPool.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

namespace Orvane::DSI
{
namespace
{
struct StartUp
{
    Support::CriticalSection lock;
    std::int32_t count = 0;
    SharedSingletonManager::DriverFactory factory = nullptr;
    std::unique_ptr<DSIDriver> driver;
    std::unique_ptr<Support::PlatformInfo> platformInfo;
    std::unique_ptr<Support::ThreadPool> threadPool;
    std::unique_ptr<Support::SqlCDataPool> cDataPool;

    ~StartUp()
    {
        // Unload without a matching shutdown: still join every worker before the code goes.
        threadPool.reset();
        RegisterDriver(nullptr);
    }
};

StartUp& TheStartUp()
{
    static StartUp startUp;
    return startUp;
}

void Start(StartUp& startUp)
{
    Support::OrvaneSettingReader::Initialize(Support::orvane_wstring(std::string{}),
                                             Support::orvane_wstring("Driver"));
    Support::LookUpStepKey();
    if (startUp.factory != nullptr)
    {
        startUp.driver = startUp.factory();
        RegisterDriver(startUp.driver.get());
    }
    // Settings are read only from here on: creating the driver names the ini file and registry
    // key they come from, and they load once, at the first lookup.
    if (Support::OrvaneSettingReader::GetTraceToStdErr())
    {
        Support::Platform::SetDebugStreamEnabled(true);
    }
    Support::orvane_wstring::SetDriverManagerEncoding(
        Support::OrvaneSettingReader::GetDriverManagerEncoding());
    Support::orvane_wstring::InitializeAnsiEncoding(Support::OrvaneSettingReader::GetAppCharEncoding());
    // The encodings new SQL type metadata takes for narrow and wide character data: the
    // driver's properties 14 and 15, whose defaults are the application ANSI encoding and
    // UTF-16LE. Taken once the ANSI encoding is set, so a configured ANSIENCODING reaches them.
    Support::TypedDataGlobals::SetSqlTypeEncodings(Support::orvane_wstring::GetAnsiEncoding(),
                                                   Support::kEncUtf16Le);
    startUp.platformInfo = std::make_unique<Support::PlatformInfo>();
    startUp.threadPool.reset();
    startUp.threadPool = std::make_unique<Support::ThreadPool>();
    startUp.threadPool->SetWorkerCallback(startUp.driver != nullptr ? startUp.driver->GetWorkerCallback()
                                                                    : nullptr);
    // The six typed-data objects, before anything can ask for a type or a converter.
    std::unique_ptr<Support::TypedDataObjectFactory> typedData =
        startUp.driver != nullptr ? startUp.driver->CreateTypedDataObjectFactory()
                                  : std::make_unique<Support::TypedDataObjectFactory>();
    Support::TypedDataGlobals::Install(*typedData);
    startUp.cDataPool = std::make_unique<Support::SqlCDataPool>();
}

void Stop(StartUp& startUp)
{
    startUp.cDataPool.reset();
    Support::TypedDataGlobals::Uninstall();
    Support::OrvaneSettingReader::Uninitialize();
    startUp.platformInfo.reset();
    if (startUp.threadPool != nullptr && startUp.threadPool->GetUserCount() == 0 &&
        !startUp.threadPool->IsStopping())
    {
        startUp.threadPool.reset();
    }
    RegisterDriver(nullptr);
    startUp.driver.reset();
    Support::ClearStepKey();
}
} // namespace

void SharedSingletonManager::SetDriverFactory(DriverFactory factory)
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    startUp.factory = factory;
}

void SharedSingletonManager::Initialize()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    if (startUp.count == 0)
    {
        try
        {
            Start(startUp);
        }
        catch (...)
        {
            Stop(startUp);
            throw;
        }
    }
    ++startUp.count;
}

void SharedSingletonManager::Uninitialize()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    if (startUp.count > 0 && --startUp.count == 0)
    {
        Stop(startUp);
    }
}

std::int32_t SharedSingletonManager::GetInitializeCount()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    return startUp.count;
}

Support::ThreadPool* SharedSingletonManager::GetThreadPool()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    return startUp.threadPool.get();
}

Support::PlatformInfo* SharedSingletonManager::GetPlatformInfo()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    return startUp.platformInfo.get();
}

DSIDriver* SharedSingletonManager::GetDriver()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    return startUp.driver.get();
}
} // namespace Orvane::DSI
