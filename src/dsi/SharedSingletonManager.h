// The reference-counted process-wide start-up and shutdown of the driver's shared services: the
// driver-wide setting reader, the host's step-point key, the driver itself, the start-up debug
// stream, the process's text encodings, the platform record, the thread pool and the typed-data
// objects.
#pragma once

#include "dsi/DSIDriver.h"
#include "support/platform/PlatformInfo.h"
#include "support/platform/threading/ThreadPool.h"

#include <memory>

namespace Orvane::DSI
{
class SharedSingletonManager
{
public:
    using DriverFactory = std::unique_ptr<DSIDriver> (*)();

    // The concrete driver's factory, installed before the first start-up.
    static void SetDriverFactory(DriverFactory factory);

    // The first call starts everything; failures propagate and leave nothing started.
    static void Initialize();
    // The call that brings the count to zero undoes the start-up.
    static void Uninitialize();

    static std::int32_t GetInitializeCount();
    static Support::ThreadPool* GetThreadPool();
    static Support::PlatformInfo* GetPlatformInfo();
    static DSIDriver* GetDriver();
};
} // namespace Orvane::DSI
