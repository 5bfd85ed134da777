/*
 * Keeps the process's driver pointer and three of its sizes in one static set of atomics, which
 * readers load without a lock. RegisterDriver fills it and also installs a provider through which
 * the support library reaches the driver's message source. The driver is not owned here, so it has
 * to outlive its registration.
 */
#include "dsi/DriverRegistration.h"

#include "dsi/DSIDriverProperties.h"
#include "dsi/IDriver.h"
#include "support/logging/NullLogger.h"
#include "support/logging/RegisteredMessageSource.h"

#include <atomic>

namespace Orvane::DSI
{
namespace
{
struct Registration
{
    std::atomic<IDriver*> driver{nullptr};
    std::atomic<std::int32_t> transcodeChunkSize{0};
    std::atomic<std::int32_t> conversionBufferSize{0};
    std::atomic<std::int32_t> wideScanLimit{0};
};

Registration& TheRegistration()
{
    static Registration registration;
    return registration;
}

// Loads the pointer on each call, so it gives null once the driver is withdrawn.
std::shared_ptr<IMessageSource> RegisteredDriverMessageSource()
{
    IDriver* driver = TheRegistration().driver.load();
    return driver != nullptr ? driver->GetMessageSource() : nullptr;
}
} // namespace

void RegisterDriver(IDriver* driver, const void* module)
{
    Registration& registration = TheRegistration();
    if (driver == nullptr)
    {
        // The provider goes first, then the pointer it reads.
        Support::SetMessageSourceProvider(nullptr);
        registration.driver.store(nullptr);
        return;
    }
    driver->SetModuleHandle(module);
    // All three are read into locals before anything is stored, so a property that throws leaves
    // the registration as it was.
    const std::int32_t transcodeChunkSize = driver->GetProperty(kDriverTranscodeChunkSize)->GetInt32Value();
    const std::int32_t conversionBufferSize = driver->GetProperty(kDriverConversionBufferSize)->GetInt32Value();
    const std::int32_t wideScanLimit = driver->GetProperty(kDriverWideScanLimit)->GetInt32Value();
    registration.transcodeChunkSize.store(transcodeChunkSize);
    registration.conversionBufferSize.store(conversionBufferSize);
    registration.wideScanLimit.store(wideScanLimit);
    // Stored after the sizes, so a reader that sees this driver also finds its sizes in place.
    registration.driver.store(driver);
    Support::SetMessageSourceProvider(&RegisteredDriverMessageSource);
}

IDriver* GetRegisteredDriver() noexcept
{
    return TheRegistration().driver.load();
}

RegisteredDriverSizes GetRegisteredDriverSizes() noexcept
{
    const Registration& registration = TheRegistration();
    return {registration.transcodeChunkSize.load(), registration.conversionBufferSize.load(),
            registration.wideScanLimit.load()};
}

// The silent logger also stands in when the driver returns a null log.
Support::ILogger& GetRegisteredDriverLog()
{
    IDriver* driver = GetRegisteredDriver();
    Support::ILogger* log = driver != nullptr ? driver->GetDriverLog() : nullptr;
    return log != nullptr ? *log : Support::NullLogger::Instance();
}
} // namespace Orvane::DSI
