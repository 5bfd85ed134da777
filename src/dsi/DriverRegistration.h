// The process-wide registered driver, for code without a handle (loggers, error texts, the message
// classes, the ODBC data-transfer code). Start-up registers the driver right after creating it and
// withdraws it at shutdown before deleting it; before and after, readers get null.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::DSI
{
class IDriver;

// Driver properties 9, 8 and 7, read once at registration.
struct RegisteredDriverSizes
{
    std::int32_t transcodeChunkSize = 0;
    std::int32_t conversionBufferSize = 0;
    std::int32_t wideScanLimit = 0;
};

// With a driver: registers it, gives it the module and reads its sizes (a driver without those
// properties makes it throw, and stays unregistered). With null: withdraws the registration; the
// sizes keep their values.
void RegisterDriver(IDriver* driver, const void* module = nullptr);
IDriver* GetRegisteredDriver() noexcept;
RegisteredDriverSizes GetRegisteredDriverSizes() noexcept;

// The registered driver's log, or a logger that writes nothing when no driver is registered.
Support::ILogger& GetRegisteredDriverLog();
} // namespace Orvane::DSI
