#include "driver_support/DSConfigDSN.h"

#include "driver_support/DSDialogUtils.h"
#include "driver_support/DSLog.h"
#include "driver_support/DSSetupException.h"
#include "dsi/SharedSingletonManager.h"
#include "support/exceptions/ErrorException.h"
#include "support/platform/OdbcInstaller.h"

#include <cstring>
#include <odbcinst.h>
#include <optional>

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

#define SETUP_SITE DS_LOG_SITE("Orvane::DriverSupport", "ConfigDSN", "ConfigDSNInternal")

namespace
{
constexpr int kTrue = 1;
constexpr int kFalse = 0;

// The count of characters up to the NUL that ends the last item, that NUL included; 0 for an
// empty list.
template <typename Char> std::size_t ListLength(const Char* attributes)
{
    if (attributes == nullptr)
    {
        return 0;
    }
    std::size_t i = 0;
    while (attributes[i] != 0 || attributes[i + 1] != 0)
    {
        ++i;
    }
    return i == 0 ? 0 : i + 1;
}

void Post(const Support::OdbcInstaller& installer, std::uint32_t error, const orvane_wstring& text)
{
    installer.PostError(error, text.GetAsWString());
}

int RemoveDSN(const Support::OdbcInstaller& installer, const orvane_wstring& dsn, Support::ILogger* logger)
{
    // No name names no DSN: the installer's own removal answers so too.
    if (dsn.IsNull() || dsn.IsEmpty())
    {
        LogErrorLine(logger, SETUP_SITE, "No DSN to remove: the request names none.");
        throw DSSetupException(DSSetupException::kMissingDsnName);
    }
    const int error = installer.RemoveDSN(dsn.GetAsWString());
    if (error != 0)
    {
        LogErrorLine(logger, SETUP_SITE, "The DSN %s could not be removed: %s", dsn.GetAsUTF8().c_str(),
                     std::strerror(error));
        throw DSSetupException(DSSetupException::kRequestFailed);
    }
    return kTrue;
}

bool SameName(const orvane_wstring& a, const orvane_wstring& b)
{
    return a.IsNull() == b.IsNull() && a.IsEqual(b, false);
}

int Serve(void* parentWindow, int request, const orvane_wstring& driverName,
          const orvane_wstring& attributeText, const DSSetupHooks& hooks,
          const Support::OdbcInstaller& installer, Support::ILogger* logger)
{
    // Without a dialog to show, a window changes nothing.
    const bool dialog = parentWindow != nullptr && hooks.showDialog != nullptr &&
                        (hooks.canShowDialog == nullptr || hooks.canShowDialog(logger));
    switch (request)
    {
    case ODBC_ADD_DSN:
    case ODBC_ADD_SYS_DSN:
    {
        const std::unique_ptr<DSDSNConfiguration> configuration =
            hooks.createConfiguration(driverName, logger, kRequestAdd);
        LogInfoLine(logger, SETUP_SITE, "Adding new DSN.");
        configuration->Load(attributeText);
        if (!dialog || hooks.showDialog(parentWindow, *configuration))
        {
            configuration->Save();
        }
        return kTrue;
    }
    case ODBC_CONFIG_DSN:
    case ODBC_CONFIG_SYS_DSN:
    {
        const std::unique_ptr<DSDSNConfiguration> configuration =
            hooks.createConfiguration(driverName, logger, kRequestConfigure);
        configuration->Load(attributeText);
        const orvane_wstring oldName = configuration->GetDSN();
        LogInfoLine(logger, SETUP_SITE, "Modifying existing DSN: %s", oldName.GetAsUTF8().c_str());
        if (dialog && !hooks.showDialog(parentWindow, *configuration))
        {
            return kTrue;
        }
        const orvane_wstring newName = configuration->GetDSN();
        LogInfoLine(logger, SETUP_SITE, "Saving settings for DSN: %s", newName.GetAsUTF8().c_str());
        // Save throws for anything it could not write, so the old name goes only after the new
        // one is there whole.
        configuration->Save();
        return SameName(oldName, newName) ? kTrue : RemoveDSN(installer, oldName, logger);
    }
    case ODBC_REMOVE_DSN:
    case ODBC_REMOVE_SYS_DSN:
    {
        const std::unique_ptr<DSDSNConfiguration> configuration =
            hooks.createConfiguration(driverName, logger, kRequestRemove);
        configuration->Load(attributeText);
        const orvane_wstring name = configuration->GetDSN();
        LogInfoLine(logger, SETUP_SITE, "Removing DSN: %s", name.GetAsUTF8().c_str());
        return RemoveDSN(installer, name, logger);
    }
    default:
        throw DSSetupException(DSSetupException::kInvalidRequestType);
    }
}

// Leaves the start-up on every way out.
struct StartUpScope
{
    StartUpScope() { DSI::SharedSingletonManager::Initialize(); }
    ~StartUpScope() { DSI::SharedSingletonManager::Uninitialize(); }
    StartUpScope(const StartUpScope&) = delete;
    StartUpScope& operator=(const StartUpScope&) = delete;
};
// The text of the failure being handled; called inside a catch.
orvane_wstring CurrentFailureText()
{
    try
    {
        throw;
    }
    catch (Support::ErrorException& e)
    {
        return DSDialogUtils::GetErrorMessageText(e);
    }
    catch (const DSSetupException& e)
    {
        return e.GetErrorText();
    }
    catch (...)
    {
        return DSSetupException(DSSetupException::kRequestFailed).GetErrorText();
    }
}
} // namespace

int ConfigDSNInternal(void* parentWindow, int request, const orvane_wstring& driverName,
                      const orvane_wstring& attributeText, const DSSetupHooks& hooks,
                      const Support::OdbcInstaller* installer)
{
    const Support::OdbcInstaller& bound = installer != nullptr ? *installer : Support::OdbcInstaller::Get();
    std::optional<StartUpScope> startUp;
    try
    {
        startUp.emplace();
    }
    catch (...)
    {
        return PostSetupEntryFailure(&bound);
    }
    DSI::IDriver* driver = DSI::SharedSingletonManager::GetDriver();
    Support::ILogger* logger = driver != nullptr ? driver->GetDriverLog() : nullptr;
    LogEntrance(logger, SETUP_SITE);
    try
    {
        return Serve(parentWindow, request, driverName, attributeText, hooks, bound, logger);
    }
    catch (Support::ErrorException& e)
    {
        const orvane_wstring text = DSDialogUtils::GetErrorMessageText(e);
        LogErrorLine(logger, SETUP_SITE, "%s", text.GetAsUTF8().c_str());
        Post(bound, ODBC_ERROR_REQUEST_FAILED, text);
    }
    catch (const DSSetupException& e)
    {
        const orvane_wstring text = e.GetErrorText();
        LogErrorLine(logger, SETUP_SITE, "%s", text.GetAsUTF8().c_str());
        Post(bound, e.GetInstallerError(), text);
    }
    catch (...)
    {
        LogErrorLine(logger, SETUP_SITE, "Unknown error.");
        Post(bound, ODBC_ERROR_REQUEST_FAILED,
             DSSetupException(DSSetupException::kRequestFailed).GetErrorText());
    }
    return kFalse;
}

int PostSetupEntryFailure(const Support::OdbcInstaller* installer) noexcept
{
    try
    {
        Post(installer != nullptr ? *installer : Support::OdbcInstaller::Get(), ODBC_ERROR_REQUEST_FAILED,
             CurrentFailureText());
    }
    catch (...)
    {
        // Not even the error could be posted (no memory, say): FALSE alone.
    }
    return kFalse;
}

bool GetNewDSNSettingsInternal(const DSSetupHooks& hooks, DSDefaultProperties& settings) noexcept
{
    settings.clear();
    try
    {
        const StartUpScope startUp;
        DSI::IDriver* driver = DSI::SharedSingletonManager::GetDriver();
        Support::ILogger* logger = driver != nullptr ? driver->GetDriverLog() : nullptr;
        LogEntrance(logger, DS_LOG_SITE("Orvane::DriverSupport", "ConfigDSN", "GetNewDSNSettingsInternal"));
        const std::unique_ptr<DSDSNConfiguration> configuration =
            hooks.createConfiguration(orvane_wstring(u""), logger, kRequestAdd);
        configuration->Load(orvane_wstring());
        for (const auto& property : configuration->GetDefaultDriverProperties())
        {
            settings.emplace_back(property.first, configuration->GetSetting(property.first));
        }
        return true;
    }
    catch (...)
    {
        settings.clear();
        return false;
    }
}

orvane_wstring AttributeListFromNarrow(const char* attributes)
{
    const std::size_t length = ListLength(attributes);
    return length == 0 ? orvane_wstring() : orvane_wstring(attributes, static_cast<std::ptrdiff_t>(length));
}

orvane_wstring AttributeListFromWide(const char16_t* attributes)
{
    const std::size_t length = ListLength(attributes);
    return length == 0 ? orvane_wstring() : orvane_wstring(attributes, static_cast<std::ptrdiff_t>(length));
}
} // namespace Orvane::DriverSupport
