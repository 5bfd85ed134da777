// The reference-counted process-wide start-up and shutdown of the driver's shared services: the
// driver-wide setting reader, the host's step-point key, the platform record, the driver itself
// and its registration, the start-up debug stream, the process's text encodings, the thread pool,
// the Kerberos credential-factory holder, the typed-data objects and the pool of C-data values.
#pragma once

#include "dsi/IDriver.h"
#include "support/exceptions/ErrorException.h"
#include "support/platform/PlatformInfo.h"
#include "support/platform/threading/ThreadPool.h"

#include <memory>
#include <optional>

namespace Orvane::Support
{
class CredentialFactoryHolder;
}

namespace Orvane::DSI
{
class SharedSingletonManager
{
public:
    // Creates the concrete driver and writes the module (an address inside the driver library)
    // into its argument.
    using DriverFactory = std::unique_ptr<IDriver> (*)(const void*& module);

    // The concrete driver's factory, installed before the first start-up.
    static void SetDriverFactory(DriverFactory factory);

    // The first call starts everything. A failure propagates, leaves nothing started (the next
    // call tries again) and is kept for GetStartUpError.
    static void Initialize();
    // The call that brings the count to zero undoes the start-up.
    static void Uninitialize();

    static std::int32_t GetInitializeCount();
    static Support::ThreadPool* GetThreadPool();
    static Support::PlatformInfo* GetPlatformInfo();
    // Null while nothing is started.
    static Support::CredentialFactoryHolder* GetCredentialFactoryHolder();
    static IDriver* GetDriver();
    // Why the last start-up failed, so the ODBC layer can report it without a driver; none after
    // a start-up that succeeded.
    static std::optional<Support::ErrorException> GetStartUpError();
    // The encodings of SQL_CHAR and SQL_WCHAR data (driver properties 14 and 15) taken at start-up.
    static Support::EncodingType GetDatabaseCharEncoding();
    static Support::EncodingType GetDatabaseWCharEncoding();
};
} // namespace Orvane::DSI
