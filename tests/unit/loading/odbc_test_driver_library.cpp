// The in-memory test driver of the ODBC-layer tests as a driver library, so that tests load the
// ODBC layer's exports through unixODBC before a real driver stands behind them. Its load unit
// builds the layers' load-time globals and starts the platform, as the real driver library does.
#include "../odbc/OdbcTestDriver.h"
#include "dsi/DSILoadTimeConstants.h"
#include "odbc/driver/OdbcLoadTimeHook.h"
#include "support/platform/LoadTimeInitializer.h"

namespace
{
const Orvane::Support::LoadTimeInitializer s_load({
    Orvane::DSI::kDSILoadTimeHook,
    Orvane::ODBC::kODBCLoadTimeHook,
});

// Only stores a function pointer, so the order of the other initialisers does not matter.
[[gnu::constructor]] void InstallTestDriverFactory()
{
    Orvane::DSI::SharedSingletonManager::SetDriverFactory(&OrvaneTest::OdbcTestDriver::Create);
}
} // namespace
