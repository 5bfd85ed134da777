#include "dsi/SharedSingletonManager.h"

#include "dsi/DSIDriverProperties.h"
#include "dsi/DriverRegistration.h"
#include "support/logging/ILogger.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/security/CredentialFactoryHolder.h"
#include "support/settings/OrvaneSettingReader.h"
#include "support/text/Platform.h"
#include "support/trace/StepPoint.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlCDataPool.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

namespace Orvane::DSI
{
namespace
{
// The framework version the version line of the driver log names.
constexpr int kSdkVersion[4] = {10, 0, 13, 1048};

struct StartUp
{
    Support::CriticalSection lock;
    std::int32_t count = 0;
    SharedSingletonManager::DriverFactory factory = nullptr;
    std::unique_ptr<IDriver> driver;
    std::unique_ptr<Support::PlatformInfo> platformInfo;
    std::unique_ptr<Support::ThreadPool> threadPool;
    std::unique_ptr<Support::CredentialFactoryHolder> credentialFactoryHolder;
    std::unique_ptr<Support::SqlCDataPool> cDataPool;
    std::optional<Support::ErrorException> startUpError;
    Support::EncodingType charEncoding = Support::kEncInvalid;
    Support::EncodingType wcharEncoding = Support::kEncInvalid;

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

// The two version lines at info level, whatever the configured level, unless logging is off.
void LogVersions(IDriver& driver)
{
    Support::ILogger* log = driver.GetDriverLog();
    const Support::LogLevel level = log->GetLogLevel();
    if (level == Support::kLogLevelOff)
    {
        return;
    }
    log->SetLogLevel(Support::kLogLevelInfo);
    try
    {
        log->LogInfo("Orvane::DSI", "SharedSingletonManager", "LogVersions", "SDK Version: %02d.%02d.%02d.%02d",
                     kSdkVersion[0], kSdkVersion[1], kSdkVersion[2], kSdkVersion[3]);
        const std::string version = driver.GetProperty(kDriverVersion)->GetWStringValue().GetAsUTF8();
        log->LogInfo("Orvane::DSI", "SharedSingletonManager", "LogVersions", "DSII Version: %s", version.c_str());
    }
    catch (...)
    {
        ORVANE_TRACE_ERROR("Wasn't able to log versions.");
        if (level > Support::kLogLevelFatal)
        {
            log->LogError("Orvane::DSI", "SharedSingletonManager", "LogVersions", "Wasn't able to log versions.");
        }
    }
    log->SetLogLevel(level);
}

void Start(StartUp& startUp)
{
    Support::OrvaneSettingReader::Initialize(Support::orvane_wstring(std::string{}),
                                             Support::orvane_wstring("Driver"));
    Support::LookUpStepKey();
    startUp.platformInfo = std::make_unique<Support::PlatformInfo>();
    const void* module = nullptr;
    if (startUp.factory != nullptr)
    {
        // Creating the driver names the ini file and registry key the settings come from; they
        // load once, at the first lookup, from the driver's constructor on.
        startUp.driver = startUp.factory(module);
    }
    if (startUp.driver != nullptr)
    {
        LogVersions(*startUp.driver);
        RegisterDriver(startUp.driver.get(), module);
    }
    if (Support::OrvaneSettingReader::GetTraceToStdErr())
    {
        Support::Platform::SetDebugStreamEnabled(true);
    }
    Support::orvane_wstring::SetDriverManagerEncoding(Support::OrvaneSettingReader::GetDriverManagerEncoding());
    Support::orvane_wstring::InitializeAnsiEncoding(Support::OrvaneSettingReader::GetAppCharEncoding());
    // The encodings new SQL type metadata takes for narrow and wide character data: the driver's
    // properties 14 and 15, read once the ANSI encoding is set, so a configured ANSIENCODING
    // reaches them.
    startUp.charEncoding = Support::orvane_wstring::GetAnsiEncoding();
    startUp.wcharEncoding = Support::kEncUtf16Le;
    if (startUp.driver != nullptr)
    {
        startUp.wcharEncoding =
            static_cast<Support::EncodingType>(startUp.driver->GetProperty(kDriverWCharEncoding)->GetInt16Value());
        startUp.charEncoding =
            static_cast<Support::EncodingType>(startUp.driver->GetProperty(kDriverCharEncoding)->GetInt16Value());
    }
    Support::TypedDataGlobals::SetSqlTypeEncodings(startUp.charEncoding, startUp.wcharEncoding);
    startUp.threadPool.reset();
    startUp.threadPool = std::make_unique<Support::ThreadPool>();
    startUp.threadPool->SetWorkerCallback(startUp.driver != nullptr ? startUp.driver->GetEventHandler() : nullptr);
    startUp.credentialFactoryHolder = std::make_unique<Support::CredentialFactoryHolder>();
    // The six typed-data objects, before anything can ask for a type or a converter.
    std::unique_ptr<Support::TypedDataObjectFactory> typedData =
        startUp.driver != nullptr ? startUp.driver->CreateTypedDataObjectFactory()
                                  : std::make_unique<Support::TypedDataObjectFactory>();
    Support::TypedDataGlobals::Install(*typedData);
    startUp.cDataPool = std::make_unique<Support::SqlCDataPool>();
}

void Stop(StartUp& startUp)
{
    if (startUp.driver != nullptr && !startUp.driver->IsShuttingDown())
    {
        startUp.driver->SetShuttingDown();
    }
    startUp.platformInfo.reset();
    Support::TypedDataGlobals::Uninstall();
    startUp.credentialFactoryHolder.reset();
    startUp.cDataPool.reset();
    // Readers take the registered pointer as it is: it is withdrawn before the driver goes.
    RegisterDriver(nullptr);
    startUp.driver.reset();
    Support::OrvaneSettingReader::Uninitialize();
    // An environment still using the pool keeps it; its workers call only the driver's stateless
    // event handler, and the next start-up or the unload joins them.
    if (startUp.threadPool != nullptr && startUp.threadPool->GetUserCount() == 0 && !startUp.threadPool->IsStopping())
    {
        startUp.threadPool.reset();
    }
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
            startUp.startUpError.reset();
        }
        catch (...)
        {
            startUp.startUpError = Support::ErrorException::CreateFromCurrentException();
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

Support::CredentialFactoryHolder* SharedSingletonManager::GetCredentialFactoryHolder()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    return startUp.credentialFactoryHolder.get();
}

IDriver* SharedSingletonManager::GetDriver()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    return startUp.driver.get();
}

std::optional<Support::ErrorException> SharedSingletonManager::GetStartUpError()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    return startUp.startUpError;
}

Support::EncodingType SharedSingletonManager::GetDatabaseCharEncoding()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    return startUp.charEncoding;
}

Support::EncodingType SharedSingletonManager::GetDatabaseWCharEncoding()
{
    StartUp& startUp = TheStartUp();
    Support::CriticalSectionLock lock(startUp.lock);
    return startUp.wcharEncoding;
}
} // namespace Orvane::DSI
