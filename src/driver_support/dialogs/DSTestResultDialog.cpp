/*
 * Tries a connection with the DSN's settings and shows the outcome. Initialize puts the settings
 * into a shared TestRun and gives it to the host, which may run Execute on another thread and
 * ShowResult afterwards on the dialog's; a cancel instead travels through DSConnectionTestCancel
 * to the connection. TestRun::text needs no lock, because the dialog reads it only once the work
 * is done. The connection pointer does need one, since both threads use it.
 */
#include "driver_support/dialogs/DSTestResultDialog.h"

#include "driver_support/DSDialog.h"
#include "driver_support/DSDialogUtils.h"
#include "driver_support/DSErrors.h"
#include "driver_support/DSLog.h"
#include "driver_support/DSSetupException.h"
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

#include <charconv>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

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

// A property the driver does not have becomes an empty text, so the report is still shown.
std::u16string Value(const Support::AttributeData* value)
{
    return value != nullptr ? value->GetWStringValue().GetAsWString() : std::u16string();
}

// The seconds a test may take: the DSN's "LoginTimeout" when it is a positive number, else the
// default (a test never waits without end).
std::uint32_t TestSeconds(const DSDSNConfiguration& configuration)
{
    const std::string text = configuration.GetSetting(orvane_wstring(u"LoginTimeout")).GetAsUTF8();
    std::uint32_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number: "30" gives 30, while an empty text, "30s", "-5" or a number
    // too large for 32 bits falls back to the default, as "0" does.
    const bool number = !text.empty() && error == std::errc() && end == text.data() + text.size();
    return number && seconds > 0 ? seconds : C::kDefaultTestSeconds;
}

// One test: what its thread needs, and the text it leaves for the dialog.
struct TestRun
{
    DSI::ConnSettingRequestMap settings;
    // TestConnection takes 0 as no timeout at all; TestSeconds does not return 0 unless the
    // default itself is 0.
    std::uint32_t seconds = 0;
    Support::ILogger* logger = nullptr;
    // Part of the run, so that the cancel callback on the dialog's thread reaches the same object
    // the test registers its connection with.
    DSConnectionTestCancel cancel;
    std::u16string text;

    // On the test's thread: nothing may leave it.
    void Execute()
    {
        try
        {
            const orvane_wstring detail = TestConnection(settings, seconds, &cancel);
            LogInfoLine(logger, TEST_SITE("Initialize"), "Test connected successfully.");
            text = Text(1095) + detail.GetAsWString();
        }
        catch (Support::ErrorException& e)
        {
            Fail(DSDialogUtils::GetErrorMessageText(e));
        }
        catch (const std::exception& e)
        {
            Fail(orvane_wstring::FromUTF8(e.what()));
        }
        catch (...)
        {
            Fail(DSSetupException(DSSetupException::kRequestFailed).GetErrorText());
        }
    }

    // Logs the message and leaves it as the result. Initialize also calls it on the dialog's
    // thread when the settings cannot be collected and no work has been started.
    void Fail(const orvane_wstring& message)
    {
        LogErrorLine(logger, TEST_SITE("Initialize"), "%s", message.GetAsUTF8().c_str());
        text = Text(1094) + message.GetAsWString();
    }
};

// Turns the buttons round: with a result there is nothing left to cancel, and OK closes the
// dialog.
void ShowResult(DSDialog& dialog, const std::u16string& text)
{
    DSDialogUtils::SetArrowCursor(dialog);
    DSDialogUtils::SetText(dialog, C::kResultText, orvane_wstring(text));
    DSDialogUtils::EnableControl(dialog, kIdOk, true);
    DSDialogUtils::EnableControl(dialog, kIdCancel, false);
}

void Initialize(DSDialog& dialog, DSDSNConfiguration& configuration)
{
    Support::ILogger* logger = configuration.GetLog();
    LogEntrance(logger, TEST_SITE("Initialize"));
    DSDialogUtils::CenterDialog(dialog);
    dialog.SetTitle(DSDialogUtils::LoadResourceStringChecked(1093));
    DSDialogUtils::SetText(dialog, kIdOk, DSDialogUtils::LoadResourceStringChecked(9114));
    DSDialogUtils::SetText(dialog, kIdCancel, DSDialogUtils::LoadResourceStringChecked(9115));
    DSDialogUtils::SetVendorIcon(dialog);
    // The callbacks given to the host each hold a share, so the run outlives this function for as
    // long as one of them exists.
    const auto run = std::make_shared<TestRun>();
    run->logger = logger;
    run->seconds = TestSeconds(configuration);
    try
    {
        // Collected here, on the dialog's thread, so that the test works on its own map and does
        // not touch the configuration.
        configuration.GetConnectionSettings(run->settings);
    }
    catch (Support::ErrorException& e)
    {
        run->Fail(DSDialogUtils::GetErrorMessageText(e));
        // No test is started, but the dialog still opens and shows the error with OK enabled.
        ShowResult(dialog, run->text);
        return;
    }
    // Until the result is there only Cancel (or the close box) ends the dialog.
    DSDialogUtils::SetText(dialog, C::kResultText, DSDialogUtils::LoadResourceString(1096));
    DSDialogUtils::EnableControl(dialog, kIdOk, false);
    DSDialogUtils::SetWaitCursor(dialog);
    // A host without threads runs the test within this call, so the result is in place before
    // RunModal. The cancel and finished callbacks use the dialog by reference and rely on the host
    // to run them on its thread before RunModal returns.
    dialog.GetHost().RunInBackground(
        dialog, [run] { run->Execute(); },
        [run, &dialog]
        {
            LogInfoLine(run->logger, TEST_SITE("DoCancelAction"), "The test was ended before its result.");
            run->cancel.Cancel();
            DSDialogUtils::SetArrowCursor(dialog);
        },
        [run, &dialog] { ShowResult(dialog, run->text); });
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

// The flag is kept even when no connection is tracked yet, so a cancel that comes early is not
// lost: Track passes it on.
void DSConnectionTestCancel::Cancel()
{
    const std::lock_guard<Support::CriticalSection> lock(m_lock);
    m_canceled = true;
    if (m_connection != nullptr)
    {
        // Called with the lock held. Track(nullptr) has to wait for it, so the connection cannot
        // be destroyed during the call.
        m_connection->Cancel();
    }
}

void DSConnectionTestCancel::Track(DSI::IConnection* connection)
{
    const std::lock_guard<Support::CriticalSection> lock(m_lock);
    m_connection = connection;
    // The cancel came before the connection was known, so it is delivered now. Untracking with
    // null skips this.
    if (m_connection != nullptr && m_canceled)
    {
        m_connection->Cancel();
    }
}

// Connects, reads the versions for the report and disconnects; a failure leaves as an exception.
// The cancel object is optional, and 0 seconds sets no timeouts.
orvane_wstring TestConnection(const DSI::ConnSettingRequestMap& settings, std::uint32_t seconds,
                              DSConnectionTestCancel* cancel)
{
    DSI::IDriver* driver = DSI::SharedSingletonManager::GetDriver();
    if (driver == nullptr)
    {
        ORVANE_THROW(MakeDriverSupportError("DSTestWithoutDriver", {}));
    }
    const std::unique_ptr<DSI::IEnvironment> environment = driver->CreateEnvironment();
    environment->SetProperty(DSI::kEnvClientKind, Support::MakeNewInt32AttributeData(0));
    environment->SetProperty(DSI::kEnvOdbcVersion, Support::MakeNewInt32AttributeData(380));
    // Declared after the environment, so it is destroyed before the environment that created it.
    const std::unique_ptr<DSI::IConnection> connection = environment->CreateConnection();
    if (seconds != 0)
    {
        // The login timeout bounds the connect, the connection timeout each exchange after it.
        connection->SetProperty(DSI::kConnLoginTimeout, Support::MakeNewUInt32AttributeData(seconds));
        connection->SetProperty(DSI::kConnConnectionTimeout, Support::MakeNewUInt32AttributeData(seconds));
    }
    // Untracked before the connection goes.
    const struct Tracking
    {
        DSConnectionTestCancel* cancel;
        // Runs before the connection's destructor, because tracking is declared later, and also
        // when Connect throws. Without it a late Cancel would call a destroyed connection.
        ~Tracking()
        {
            if (cancel != nullptr)
            {
                cancel->Track(nullptr);
            }
        }
    } tracking{cancel};
    if (cancel != nullptr)
    {
        // Must come before Connect, or a cancel could not reach a connect that is still waiting.
        cancel->Track(connection.get());
    }
    DSI::ConnSettingResponseMap missing;
    connection->UpdateConnectionSettings(settings, missing);
    connection->Connect(settings);
    // Read while the connection is still open, before Disconnect.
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
                        {kIdCancel, DSControlKind::kButton, u"Cancel", kStyleNone, 0, 0, 1, 2, 1},
                    });
    DSDialogUtils::SetGuardedProcedure(dialog, configuration.GetLog(), kNamespace, kClass,
                                       [&](int control, DSNotification)
                                       { ActionProc(dialog, configuration, control); });
    // Comes before RunModal: it prepares the controls and hands over the test, whose work a host
    // with threads starts once the dialog is shown.
    Initialize(dialog, configuration);
    // True says that the user closed the result with OK, not that the connection worked: a failed
    // test ends the same way.
    return DSDialogUtils::RunModal(dialog) == kIdOk;
}
} // namespace Orvane::DriverSupport
