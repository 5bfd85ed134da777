// The connection test and its results: connects with a DSN configuration's settings through the
// process's own driver objects, then shows what the connection reported (the ODBC and driver
// versions, the bitness and the locale) or the failure's message. The test runs away from the
// dialog's thread, within a time limit, and the window's Cancel or close box ends it.
#pragma once

#include "driver_support/DSDSNConfiguration.h"
#include "dsi/ConnSettingMaps.h"
#include "support/platform/threading/CriticalSection.h"

#include <cstdint>

namespace Orvane::DSI
{
class IConnection;
} // namespace Orvane::DSI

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
    // The time limit of a test whose DSN sets no "LoginTimeout" (seconds).
    static constexpr std::uint32_t kDefaultTestSeconds = 30;

    // Opens the dialog at once, the test under way (the busy cursor on meanwhile), and shows its
    // result when it ends. True when it ended with OK.
    static bool Show(IDSDialogHost& host, const DSDialog* parent, DSDSNConfiguration& configuration);
};

// Lets another thread end a connection test: the test's connection is canceled, at once or, when
// the cancel comes first, as soon as the test has made it.
class DSConnectionTestCancel
{
public:
    void Cancel();
    // The test's connection from its making to its end (null then).
    void Track(DSI::IConnection* connection);

private:
    Support::CriticalSection m_lock;
    DSI::IConnection* m_connection = nullptr;
    bool m_canceled = false;
};

// Connects and disconnects a new environment and connection of the process's driver with the
// settings; the detail text of a success. seconds (0: none) bounds the connect and each exchange.
// A failure, a cancel included, throws the connection's ErrorException.
Support::orvane_wstring TestConnection(const DSI::ConnSettingRequestMap& settings, std::uint32_t seconds = 0,
                                       DSConnectionTestCancel* cancel = nullptr);
} // namespace Orvane::DriverSupport
