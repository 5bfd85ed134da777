// The in-memory test driver of the ODBC-layer tests as a driver library, so that tests load the
// ODBC layer's exports through unixODBC before a real driver stands behind them.
#include "../odbc/OdbcTestDriver.h"

namespace
{
// Only stores a function pointer, so the order of the other initialisers does not matter.
[[gnu::constructor]] void InstallTestDriverFactory()
{
    Orvane::DSI::SharedSingletonManager::SetDriverFactory(&OrvaneTest::OdbcTestDriver::Create);
}
} // namespace
