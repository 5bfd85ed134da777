// The driver library's own part: loading it hands the Vazedez driver factory to the shared
// start-up, which the first ODBC call runs. The ODBC functions it exports come from the ODBC layer.
#include "dsi/SharedSingletonManager.h"
#include "vazedez/QNDriver.h"

namespace
{
// Only stores a function pointer, so the order of the other initialisers does not matter.
[[gnu::constructor]] void InstallDriverFactory()
{
    Orvane::DSI::SharedSingletonManager::SetDriverFactory(&Orvane::Vazedez::CreateDriver);
}
} // namespace
