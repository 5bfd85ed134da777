#include "driver_support/dialogs/DSTestResultDialog.h"

#include "driver_support/DSDialog.h"
#include "driver_support/DSDialogUtils.h"
#include "driver_support/DSErrors.h"
#include "driver_support/DSLog.h"
#include "driver_support/IDSDialogHost.h"
#include "dsi/DSIConnProperties.h"
#include "dsi/DSIDriverProperties.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/IConnection.h"
#include "dsi/IEnvironment.h"
#include "dsi/SharedSingletonManager.h"
#include "support/attributes/AttributeData.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

namespace
{
constexpr char kNamespace[] = "Orvane::DriverSupport";
constexpr char kClass[] = "DSTestResultDialog";
#define TEST_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

using C = DSTestResultDialog;

std::u16string Text(int stringId)
{
    return DSDialogUtils::LoadResourceString(stringId).GetAsWString();
}

std::u16string Value(const Support::AttributeData* value)
{
    return value != nullptr ? value->GetWStringValue().GetAsWString() : std::u16string();
}

void Initialize(DSDialog& dialog, DSDSNConfiguration& configuration)
{
    Support::ILogger* logger = configuration.GetLog();
    LogEntrance(logger, TEST_SITE("Initialize"));
    DSDialogUtils::CenterDialog(dialog);
    dialog.SetTitle(DSDialogUtils::LoadResourceStringChecked(1093));
    DSDialogUtils::SetText(dialog, kIdOk, DSDialogUtils::LoadResourceStringChecked(9114));
    DSDialogUtils::SetVendorIcon(dialog);
    DSDialogUtils::SetWaitCursor(dialog);
    std::u16string text;
    try
    {
        DSI::ConnSettingRequestMap settings;
        configuration.GetConnectionSettings(settings);
        const orvane_wstring detail = TestConnection(settings);
        LogInfoLine(logger, TEST_SITE("Initialize"), "Test connected successfully.");
        text = Text(1095) + detail.GetAsWString();
    }
    catch (Support::ErrorException& e)
    {
        const orvane_wstring message = DSDialogUtils::GetErrorMessageText(e);
        LogErrorLine(logger, TEST_SITE("Initialize"), "%s", message.GetAsUTF8().c_str());
        text = Text(1094) + message.GetAsWString();
    }
    catch (...)
    {
        // Errors of other kinds are the caller's; the cursor comes back first.
        DSDialogUtils::SetArrowCursor(dialog);
        throw;
    }
    DSDialogUtils::SetArrowCursor(dialog);
    DSDialogUtils::SetText(dialog, C::kResultText, orvane_wstring(text));
}

void ActionProc(DSDialog& dialog, DSDSNConfiguration& configuration, int control)
{
    if (control == kIdOk)
    {
        LogEntrance(configuration.GetLog(), TEST_SITE("DoOkAction"));
        dialog.End(kIdOk);
    }
    else if (control == kIdCancel)
    {
        LogEntrance(configuration.GetLog(), TEST_SITE("DoCancelAction"));
        dialog.End(0);
    }
}
} // namespace

orvane_wstring TestConnection(const DSI::ConnSettingRequestMap& settings)
{
    DSI::IDriver* driver = DSI::SharedSingletonManager::GetDriver();
    if (driver == nullptr)
    {
        ORVANE_THROW(MakeDriverSupportError("DSTestWithoutDriver", {}));
    }
    const std::unique_ptr<DSI::IEnvironment> environment = driver->CreateEnvironment();
    environment->SetProperty(DSI::kEnvClientKind, Support::MakeNewInt32AttributeData(0));
    environment->SetProperty(DSI::kEnvOdbcVersion, Support::MakeNewInt32AttributeData(380));
    const std::unique_ptr<DSI::IConnection> connection = environment->CreateConnection();
    DSI::ConnSettingResponseMap missing;
    connection->UpdateConnectionSettings(settings, missing);
    connection->Connect(settings);
    const std::u16string driverVersion = Value(connection->GetProperty(DSI::kConnDriverVer));
    connection->Disconnect();
    const Support::Platform* platform = Support::Platform::GetInstance();
    const std::u16string locale =
        platform != nullptr ? platform->GetDefaultLocaleName().GetAsWString() : std::u16string();
    return orvane_wstring(Text(1088) + Value(driver->GetProperty(DSI::kDriverOdbcVer)) + Text(1089) +
                          driverVersion + Text(1090) + Text(1092) + locale);
}

bool DSTestResultDialog::Show(IDSDialogHost& host, const DSDialog* parent, DSDSNConfiguration& configuration)
{
    LogEntrance(configuration.GetLog(), TEST_SITE("Show"));
    DSDialog dialog(host, parent, kResourceId, orvane_wstring(u"Test Results"), 247, 191,
                    {
                        {kResultGroup, DSControlKind::kGroupBox, u"Test Results", kStyleNone, 0, 0, 0, 0, 2},
                        {kResultText, DSControlKind::kEdit, u"", kStyleMultiLine | kStyleReadOnly, 0,
                         kResultGroup, 0, 0, 1},
                        {kIdOk, DSControlKind::kButton, u"OK", kStyleDefault, 0, 0, 1, 1, 1},
                    });
    DSDialogUtils::SetGuardedProcedure(dialog, configuration.GetLog(), kNamespace, kClass,
                                       [&](int control, DSNotification)
                                       { ActionProc(dialog, configuration, control); });
    Initialize(dialog, configuration);
    return DSDialogUtils::RunModal(dialog) == kIdOk;
}
} // namespace Orvane::DriverSupport
