// The body of the setup entry points ConfigDSN and ConfigDSNW: adds, configures or removes a DSN
// of the driver, which it reaches through its hooks, and reports a failure to the installer.
#pragma once

#include "driver_support/DSDSNConfiguration.h"

#include <memory>

namespace Orvane::Support
{
class OdbcInstaller;
}

namespace Orvane::DriverSupport
{
struct DSSetupHooks
{
    // A new configuration of the driver for the request type.
    std::unique_ptr<DSDSNConfiguration> (*createConfiguration)(const Support::orvane_wstring& driverName,
                                                               Support::ILogger* logger,
                                                               int requestType) = nullptr;
    // Shows the driver's main dialog; true on OK. Null while the driver has none: a call with a
    // window then takes the path without one.
    bool (*showDialog)(void* parentWindow, DSDSNConfiguration& configuration) = nullptr;
    // Whether the dialog can be shown here (a display, the program that shows it); null: it can.
    // When it cannot, a call with a window takes the path without one.
    bool (*canShowDialog)(Support::ILogger* logger) = nullptr;
};

// TRUE (1) or FALSE (0). A FALSE that comes from a failure posts exactly one installer error;
// nothing is thrown. installer (not owned) defaults to the process's binding.
int ConfigDSNInternal(void* parentWindow, int request, const Support::orvane_wstring& driverName,
                      const Support::orvane_wstring& attributeText, const DSSetupHooks& hooks,
                      const Support::OdbcInstaller* installer = nullptr);

// Called inside a catch block: posts the failure being handled as installer error 11
// (ODBC_ERROR_REQUEST_FAILED) with its text, and gives FALSE. Nothing is thrown.
int PostSetupEntryFailure(const Support::OdbcInstaller* installer = nullptr) noexcept;

// Runs an exported setup entry point's whole work (converting its texts, then ConfigDSNInternal):
// anything that escapes it is posted as installer error 11 with its text, and the result is FALSE.
template <typename Entry>
int RunSetupEntry(const Entry& entry, const Support::OdbcInstaller* installer = nullptr) noexcept
{
    try
    {
        return entry();
    }
    catch (...)
    {
        return PostSetupEntryFailure(installer);
    }
}

// The settings a new DSN of the driver starts with: its keys with their defaults (the driver's
// registry key over the built-in ones), in the order the driver lists them, made under the
// driver's start-up as ConfigDSNInternal makes them. False, with nothing, when that fails; nothing
// is thrown.
bool GetNewDSNSettingsInternal(const DSSetupHooks& hooks, DSDefaultProperties& settings) noexcept;

// The attribute list of the installer (items ended by a NUL, the list by a second NUL) as one
// text keeping the items' NULs; a null or empty list gives a null text.
Support::orvane_wstring AttributeListFromNarrow(const char* attributes);
Support::orvane_wstring AttributeListFromWide(const char16_t* attributes);
} // namespace Orvane::DriverSupport
