// The connection test and its results: connects with a DSN configuration's settings through the
// process's own driver objects, then shows what the connection reported (the ODBC and driver
// versions, the bitness and the locale) or the failure's message.
#pragma once

#include "driver_support/DSDSNConfiguration.h"
#include "dsi/ConnSettingMaps.h"

namespace Orvane::DriverSupport
{
class DSDialog;
class IDSDialogHost;

class DSTestResultDialog
{
public:
    static constexpr int kResourceId = 133;
    enum Control : int
    {
        kResultText = 9128,
        kResultGroup = 9129,
    };

    // Runs the test while the dialog initialises (the busy cursor on meanwhile), then shows the
    // result. True when it ended with OK.
    static bool Show(IDSDialogHost& host, const DSDialog* parent, DSDSNConfiguration& configuration);
};

// Connects and disconnects a new environment and connection of the process's driver with the
// settings; the detail text of a success. A failure throws the connection's ErrorException.
Support::orvane_wstring TestConnection(const DSI::ConnSettingRequestMap& settings);
} // namespace Orvane::DriverSupport
