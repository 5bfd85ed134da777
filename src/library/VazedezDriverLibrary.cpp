// The driver library's own part, its load unit: loading it builds every layer's load-time globals
// in their fixed order and starts the platform object (released again at unload), and hands the
// Vazedez driver factory to the shared start-up, which the first ODBC call runs. The ODBC
// functions it exports come from the ODBC layer.
#include "dsi/DSILoadTimeConstants.h"
#include "dsi/SharedSingletonManager.h"
#include "odbc/driver/OdbcLoadTimeHook.h"
#include "support/platform/LoadTimeInitializer.h"
#include "vazedez/engine/QNConnection.h"
#include "vazedez/engine/QNDriver.h"
#include "vazedez/setup/QNDialogProgram.h"

namespace
{
// The library's one load-time global: the platform object is started here and nowhere else.
const Orvane::Support::LoadTimeInitializer s_load({
    Orvane::DSI::kDSILoadTimeHook,
    Orvane::ODBC::kODBCLoadTimeHook,
});

// Only stores function pointers, so the order of the other initialisers does not matter.
[[gnu::constructor]] void InstallDriverHooks()
{
    Orvane::DSI::SharedSingletonManager::SetDriverFactory(&Orvane::Vazedez::CreateDriver);
    // A connection that must prompt shows its dialog in the setup program.
    Orvane::Vazedez::SetConnectionPrompt(&Orvane::Vazedez::PromptForConnectionSettings);
}
} // namespace
