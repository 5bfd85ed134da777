// The DSN setup entry points of the driver library, which unixODBC's SQLConfigDataSource (and so
// its tools) call: each converts its texts and hands the request to the shared setup body with the
// driver's configuration. Nothing thrown inside leaves them.
#include "driver_support/DSConfigDSN.h"
#include "vazedez/setup/QNDSNConfiguration.h"
#include "vazedez/setup/QNDialogProgram.h"

#include <odbcinst.h>

namespace
{
Orvane::DriverSupport::DSSetupHooks Hooks()
{
    Orvane::DriverSupport::DSSetupHooks hooks;
    hooks.createConfiguration = &Orvane::Vazedez::CreateDSNConfiguration;
    hooks.showDialog = &Orvane::Vazedez::ShowDSNConfigurationDialog;
    hooks.canShowDialog = &Orvane::Vazedez::CanShowDSNConfigurationDialog;
    return hooks;
}

BOOL Configure(HWND window, WORD request, const Orvane::Support::orvane_wstring& driver,
               const Orvane::Support::orvane_wstring& attributes) noexcept
{
    try
    {
        return Orvane::DriverSupport::ConfigDSNInternal(window, request, driver, attributes, Hooks());
    }
    catch (...)
    {
        return 0; // FALSE
    }
}
} // namespace

#pragma GCC visibility push(default)
extern "C" BOOL INSTAPI ConfigDSN(HWND hwndParent, WORD fRequest, LPCSTR lpszDriver, LPCSTR lpszAttributes)
{
    try
    {
        return Configure(hwndParent, fRequest, Orvane::Support::orvane_wstring(lpszDriver),
                         Orvane::DriverSupport::AttributeListFromNarrow(lpszAttributes));
    }
    catch (...)
    {
        return 0; // FALSE
    }
}

extern "C" BOOL INSTAPI ConfigDSNW(HWND hwndParent, WORD fRequest, LPCWSTR lpszDriver, LPCWSTR lpszAttributes)
{
    try
    {
        return Configure(
            hwndParent, fRequest,
            Orvane::Support::orvane_wstring(reinterpret_cast<const char16_t*>(lpszDriver)),
            Orvane::DriverSupport::AttributeListFromWide(reinterpret_cast<const char16_t*>(lpszAttributes)));
    }
    catch (...)
    {
        return 0; // FALSE
    }
}
#pragma GCC visibility pop
