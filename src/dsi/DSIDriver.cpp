#include "dsi/DSIDriver.h"

#include "dsi/IMessageSource.h"
#include "support/logging/RegisteredMessageSource.h"
#include "support/platform/ProcessInfo.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/settings/OrvaneSettingReader.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <atomic>

namespace Orvane::DSI
{
namespace
{
struct LogFilePrefix
{
    Support::CriticalSection lock;
    Support::orvane_wstring prefix{std::string{}};
    bool built = false;
};

LogFilePrefix& ThePrefix()
{
    static LogFilePrefix prefix;
    return prefix;
}

std::atomic<DSIDriver*>& RegisteredDriver()
{
    static std::atomic<DSIDriver*> driver{nullptr};
    return driver;
}

std::shared_ptr<IMessageSource> RegisteredDriverMessageSource()
{
    DSIDriver* driver = RegisteredDriver().load();
    return driver != nullptr ? driver->GetMessageSource() : nullptr;
}
} // namespace

Support::orvane_wstring DSIDriver::GetLogFilePrefix()
{
    if (!Support::OrvaneSettingReader::GetUseLogPrefix())
    {
        return Support::orvane_wstring(std::string{});
    }
    LogFilePrefix& cache = ThePrefix();
    Support::CriticalSectionLock lock(cache.lock);
    if (!cache.built)
    {
        const Support::orvane_wstring separator("_");
        cache.prefix =
            Support::GetCurrentUserName() + separator + Support::GetCurrentProcessIdString() + separator;
        cache.built = true;
    }
    return cache.prefix;
}

void RegisterDriver(DSIDriver* driver)
{
    RegisteredDriver().store(driver);
    Support::SetMessageSourceProvider(driver != nullptr ? &RegisteredDriverMessageSource : nullptr);
}

DSIDriver* GetRegisteredDriver()
{
    return RegisteredDriver().load();
}
std::unique_ptr<Support::TypedDataObjectFactory> DSIDriver::CreateTypedDataObjectFactory()
{
    return std::make_unique<Support::TypedDataObjectFactory>();
}
} // namespace Orvane::DSI
