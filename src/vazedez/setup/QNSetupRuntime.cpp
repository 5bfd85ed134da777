#include "vazedez/setup/QNSetupRuntime.h"

#include "dsi/DSILoadTimeConstants.h"
#include "dsi/SharedSingletonManager.h"
#include "vazedez/engine/QNDriver.h"

namespace Orvane::Vazedez
{
QNSetupRuntime::QNSetupRuntime() : m_load({DSI::kDSILoadTimeHook})
{
    DSI::SharedSingletonManager::SetDriverFactory(&CreateDriver);
    DSI::SharedSingletonManager::Initialize();
}

QNSetupRuntime::~QNSetupRuntime()
{
    DSI::SharedSingletonManager::Uninitialize();
}

Support::ILogger* QNSetupRuntime::GetLogger() const
{
    DSI::IDriver* driver = DSI::SharedSingletonManager::GetDriver();
    return driver != nullptr ? driver->GetDriverLog() : nullptr;
}
} // namespace Orvane::Vazedez
