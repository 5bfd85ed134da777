/*
 * Shows the main dialog for a DSN or a connection prompt and moves values between its controls and
 * the configuration. Show builds the controls, installs ActionProc as the handler, fills the
 * dialog through Initialize and then runs it modally. Edits stay in the controls until
 * SaveSettings copies them over, which happens on OK and before a test. The TLS switches are the
 * exception: choosing the gateway sets them in the configuration at once. All handlers share one
 * Context, which holds the configuration by reference, and the update helpers decide afresh from
 * the controls which of them are enabled.
 */
#include "vazedez/setup/QNMainDialog.h"

#include "driver_support/DSDialog.h"
#include "driver_support/DSDialogUtils.h"
#include "driver_support/DSLog.h"
#include "driver_support/DSProductHelper.h"
#include "driver_support/DSSetupException.h"
#include "driver_support/DSSettingKeys.h"
#include "driver_support/IDSDialogHost.h"
#include "driver_support/dialogs/DSLoggingDialog.h"
#include "driver_support/dialogs/DSSSLDialog.h"
#include "driver_support/dialogs/DSTestResultDialog.h"
#include "vazedez/setup/QNAdvancedDialog.h"
#include "vazedez/setup/QNDSNConfiguration.h"

#include <charconv>
#include <string>

namespace Orvane::Vazedez
{
using DriverSupport::DSControlKind;
using DriverSupport::DSDialog;
using DriverSupport::DSDialogUtils;
using DriverSupport::DSNotification;
using Support::orvane_wstring;

namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNMainDialog";
#define MAIN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

using C = QNMainDialog;

// In the order of their AuthMech values.
constexpr const char16_t* kMechanisms[] = {u"No Authentication", u"User Name and Password",
                                           u"Hosted Gateway Service", u"Kerberos"};
// An index into kMechanisms, and so also the AuthMech value of that entry. Reordering the list
// would break this number, SendsPassword and the stored values together.
constexpr int kGatewayMechanism = 2;

// Lives in Show for as long as the dialog runs. The configuration is the caller's own object, so
// what the handlers write is visible to the caller directly.
struct Context
{
    QNDSNConfiguration& configuration;
    bool requiredOnly;
    bool IsConnectionDialog() const
    {
        return configuration.GetRequestType() == DriverSupport::kRequestConnectionPrompt;
    }
};

// The AuthMech text as a list index: a number 0 to 3, else 0.
int MechanismIndex(const orvane_wstring& text)
{
    const std::string digits = text.GetAsUTF8();
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool number = !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
    return number && value >= 0 && value < static_cast<int>(std::size(kMechanisms)) ? value : 0;
}

// Holds for the user name and password entry and for the gateway. The same two mechanisms keep
// their credentials in FinalizeBeforeSave of the configuration, so the two tests have to change
// together.
bool SendsPassword(int mechanism)
{
    return mechanism == 1 || mechanism == 2;
}

int SelectedMechanism(const DSDialog& dialog)
{
    return DSDialogUtils::GetComboSelection(dialog, C::kMechanism);
}

void InitializeTexts(DSDialog& dialog, bool connectionDialog)
{
    dialog.SetTitle(orvane_wstring(
        DriverSupport::DSProductHelper::GetDriverName().GetAsWString() + u" " +
        DSDialogUtils::LoadResourceStringChecked(connectionDialog ? 5011 : 5008).GetAsWString()));
    DSDialogUtils::SetText(dialog, C::kVersion,
                           orvane_wstring(u"v" +
                                          DriverSupport::DSProductHelper::GetVersionNumber().GetAsWString() +
                                          DSDialogUtils::LoadResourceStringChecked(5006).GetAsWString()));
    DSDialogUtils::SetText(dialog, C::kTest, DSDialogUtils::LoadResourceStringChecked(5003));
    DSDialogUtils::SetText(dialog, DriverSupport::kIdOk, DSDialogUtils::LoadResourceStringChecked(9114));
    DSDialogUtils::SetText(dialog, DriverSupport::kIdCancel, DSDialogUtils::LoadResourceStringChecked(9115));
    // The items are added in list order, so that an item's position equals its AuthMech value.
    // Initialize selects by that position later, which is why the texts have to be set up before
    // it does.
    for (const char16_t* mechanism : kMechanisms)
    {
        dialog.AddItem(C::kMechanism, orvane_wstring(mechanism));
    }
}

// Works from the mechanism selected in the dialog, not the one in the configuration, which may
// still be the old one. Disabling leaves the text in the controls, so going back to a password
// mechanism shows it again.
void UpdateCredentialControls(DSDialog& dialog, const Context& context)
{
    const bool credentials = SendsPassword(SelectedMechanism(dialog));
    DSDialogUtils::EnableControl(dialog, C::kUserName, credentials);
    DSDialogUtils::EnableControl(dialog, C::kPassword, credentials);
    // A connection prompt never offers to save the password, so this control needs a second
    // condition.
    DSDialogUtils::EnableControl(dialog, C::kSavePassword, credentials && !context.IsConnectionDialog());
}

// A test needs only a server, while OK for a DSN also needs a name. With host and port filled but
// no name, Test is enabled and OK is not; with the port emptied, both are disabled.
void UpdateButtons(DSDialog& dialog, const Context& context)
{
    const bool server =
        !DSDialogUtils::IsTextEmpty(dialog, C::kHost) && !DSDialogUtils::IsTextEmpty(dialog, C::kPort);
    // The name control is disabled in a connection dialog, so an empty name must not block OK
    // there.
    const bool named = context.IsConnectionDialog() || !DSDialogUtils::IsTextEmpty(dialog, C::kDsn);
    DSDialogUtils::EnableControl(dialog, DriverSupport::kIdOk, named && server);
    DSDialogUtils::EnableControl(dialog, C::kTest, server);
}

// Fills the controls from the configuration, then restricts them by request type, then lets the
// update helpers set what depends on the contents. The helpers come last because they read the
// host, port, name and mechanism filled in before.
void Initialize(DSDialog& dialog, Context& context)
{
    QNDSNConfiguration& configuration = context.configuration;
    Support::ILogger* logger = configuration.GetLog();
    LogEntrance(logger, MAIN_SITE("Initialize"));
    DSDialogUtils::CenterDialog(dialog);
    DSDialogUtils::SetVendorIcon(dialog);
    InitializeTexts(dialog, context.IsConnectionDialog());
    dialog.SetLimit(C::kDsn, DriverSupport::kLongestDsnName);
    dialog.SetLimit(C::kDescription, DriverSupport::kLongestDescription);
    DriverSupport::DSUidPwdConfiguration& credentials = configuration.GetUidPwdConfiguration();
    DSDialogUtils::SetText(dialog, C::kDsn, configuration.GetDSN());
    DSDialogUtils::SetText(dialog, C::kDescription, configuration.GetDescription());
    DSDialogUtils::SetText(dialog, C::kHost, configuration.GetHost());
    DSDialogUtils::SetText(dialog, C::kPort, configuration.GetPort());
    DSDialogUtils::SetText(dialog, C::kUserName, credentials.GetUid());
    DSDialogUtils::SetText(dialog, C::kPassword, credentials.GetPwd());
    DSDialogUtils::SetText(dialog, C::kHttpPath, configuration.GetHTTPPath());
    // An AuthMech the list does not know shows as the first entry, and SaveSettings then stores
    // "0" unless the user picks another.
    dialog.SetSelection(C::kMechanism, MechanismIndex(configuration.GetAuthMech()));
    // The box shows whether the password stays stored, so that OK alone never drops it.
    DSDialogUtils::SetCheck(dialog, C::kSavePassword, credentials.GetEncryptPwd());
    switch (configuration.GetRequestType())
    {
    case DriverSupport::kRequestConfigure:
        LogDebugLine(logger, MAIN_SITE("Initialize"), "Modifying existing DSN.");
        // An existing DSN keeps its name: the field shows it but cannot be edited.
        DSDialogUtils::EnableControl(dialog, C::kDsn, false);
        break;
    case DriverSupport::kRequestAdd:
        LogDebugLine(logger, MAIN_SITE("Initialize"), "Creating a new DSN.");
        break;
    // Any request type other than configure and add is shown as a connection dialog here.
    default:
        LogDebugLine(logger, MAIN_SITE("Initialize"), "Showing a connection dialog.");
        for (const int control : {C::kDsn, C::kDescription, C::kLoggingOptions, C::kSavePassword})
        {
            DSDialogUtils::EnableControl(dialog, control, false);
        }
        if (context.requiredOnly)
        {
            // Host, port and, where the mechanism uses them, user name and password stay open when
            // only the required values are asked for.
            for (const int control : {C::kHttpPath, C::kMechanism, C::kSslOptions, C::kAdvancedOptions})
            {
                DSDialogUtils::EnableControl(dialog, control, false);
            }
        }
        break;
    }
    // This may enable the credential controls again, but not the save box of a connection dialog,
    // because its condition repeats the request type test.
    UpdateCredentialControls(dialog, context);
    UpdateButtons(dialog, context);
}

// Runs after a change of mechanism and after each edit of the fields listed in ActionProc. As long
// as the gateway is selected, each run also sets the TLS switches and the port again.
void HandleDlgUpdate(DSDialog& dialog, Context& context)
{
    LogEntrance(context.configuration.GetLog(), MAIN_SITE("HandleDlgUpdate"));
    if (SelectedMechanism(dialog) == kGatewayMechanism)
    {
        // The gateway is reached over HTTPS on its own port, with the certificate checked in full.
        // A switch that already reads so keeps its text.
        using Switch = DriverSupport::DSSSLConfiguration::Switch;
        // These switches have no control in this dialog, so they go straight into the
        // configuration, where the SSL dialog opened from here finds them.
        DriverSupport::DSSSLConfiguration& ssl = context.configuration.GetSSLConfiguration();
        ssl.SetOn(Switch::kSsl, true);
        ssl.SetOn(Switch::kAllowHostNameCNMismatch, false);
        ssl.SetOn(Switch::kAllowSelfSignedServerCert, false);
        // The port is put into the control rather than the configuration, because SaveSettings
        // reads it from there. It has to come before UpdateButtons, which tests whether the port
        // is empty.
        DSDialogUtils::SetText(dialog, C::kPort, orvane_wstring(u"443"));
    }
    UpdateCredentialControls(dialog, context);
    UpdateButtons(dialog, context);
}

// Copies every value the dialog edits into the configuration without validating it; the buttons
// are what keep an empty host or port from getting this far.
void SaveSettings(const DSDialog& dialog, Context& context)
{
    QNDSNConfiguration& configuration = context.configuration;
    LogEntrance(configuration.GetLog(), MAIN_SITE("SaveSettings"));
    const int mechanism = SelectedMechanism(dialog);
    // The selection is checked against the list before use, so that no selection or an odd index
    // is stored as "0" and not as, say, "-1".
    const bool known = mechanism >= 0 && mechanism < static_cast<int>(std::size(kMechanisms));
    configuration.SetAuthMech(orvane_wstring(std::to_string(known ? mechanism : 0)));
    configuration.SetDSN(DSDialogUtils::GetTrimmedText(dialog, C::kDsn));
    configuration.SetDescription(DSDialogUtils::GetTrimmedText(dialog, C::kDescription));
    configuration.SetHost(DSDialogUtils::GetTrimmedText(dialog, C::kHost));
    configuration.SetPort(DSDialogUtils::GetTrimmedText(dialog, C::kPort));
    DriverSupport::DSUidPwdConfiguration& credentials = configuration.GetUidPwdConfiguration();
    credentials.SetUid(DSDialogUtils::GetTrimmedText(dialog, C::kUserName));
    // Blanks at either end of a password are part of it.
    credentials.SetPwd(dialog.GetText(C::kPassword));
    configuration.SetHTTPPath(DSDialogUtils::GetTrimmedText(dialog, C::kHttpPath));
    if (SendsPassword(mechanism))
    {
        // Taken over only for a mechanism that sends a password. With the others the box is
        // disabled, and the configuration keeps the choice it had.
        credentials.SetEncryptPwd(dialog.IsChecked(C::kSavePassword));
    }
}

// The three steps depend on their order: the logging values are written from a configuration that
// is up to date, and the dialog ends last. If an earlier step throws, End is not reached.
void DoOkAction(DSDialog& dialog, Context& context)
{
    Support::ILogger* logger = context.configuration.GetLog();
    LogEntrance(logger, MAIN_SITE("DoOkAction"));
    DSDialogUtils::RunGuarded(dialog, logger, kNamespace, kClass, "DoOkAction",
                              [&]
                              {
                                  SaveSettings(dialog, context);
                                  // Logging values that cannot be written are shown while the
                                  // dialog is still open, not lost after it closed.
                                  context.configuration.WriteChangedLoggingValues();
                                  dialog.End(DriverSupport::kIdOk);
                              });
}

void DoTestAction(DSDialog& dialog, Context& context)
{
    Support::ILogger* logger = context.configuration.GetLog();
    LogEntrance(logger, MAIN_SITE("DoTestAction"));
    try
    {
        // The test runs on the configuration, so the current texts are saved into it first.
        // Otherwise it would try the values from before the edits.
        SaveSettings(dialog, context);
        DriverSupport::DSTestResultDialog::Show(dialog.GetHost(), &dialog, context.configuration);
    }
    catch (Support::ErrorException& e)
    {
        // The logger may be null, so the error is logged only if there is one; the user sees it in
        // either case, and the dialog stays open.
        if (logger != nullptr)
        {
            logger->LogError(kNamespace, kClass, "DoTestAction", e);
        }
        DSDialogUtils::ShowError(dialog, e);
    }
}

// Routes each control's event to its action. Edits and selections are filtered by notification,
// while the buttons act on whatever notification arrives for them.
void ActionProc(DSDialog& dialog, Context& context, int control, DSNotification notification)
{
    QNDSNConfiguration& configuration = context.configuration;
    switch (control)
    {
    case DriverSupport::kIdOk:
        DoOkAction(dialog, context);
        break;
    case DriverSupport::kIdCancel:
        LogEntrance(configuration.GetLog(), MAIN_SITE("DoCancelAction"));
        // Ends with 0, which is not the value Show compares with, so the caller sees a cancelled
        // dialog.
        dialog.End(0);
        break;
    case C::kMechanism:
        // Other notifications of the list are ignored, as they do not change which mechanism is
        // chosen.
        if (notification == DSNotification::kSelectionChange)
        {
            HandleDlgUpdate(dialog, context);
        }
        break;
    case C::kUserName:
    case C::kPassword:
    case C::kHttpPath:
    case C::kDsn:
    case C::kHost:
    case C::kPort:
        if (notification == DSNotification::kEditUpdate)
        {
            // Host, port and name decide whether OK and Test are enabled, so the buttons follow
            // each edit.
            HandleDlgUpdate(dialog, context);
        }
        break;
    case C::kTest:
        DoTestAction(dialog, context);
        break;
    case C::kLoggingOptions:
        LogEntrance(configuration.GetLog(), MAIN_SITE("DoLoggingDialogAction"));
        // The logging, SSL and advanced dialogs get the same configuration or a part of it, so
        // what they change is there when this dialog next saves or tests.
        DriverSupport::DSLoggingDialog::Show(dialog.GetHost(), &dialog, configuration);
        break;
    case C::kSslOptions:
        LogEntrance(configuration.GetLog(), MAIN_SITE("DoSslAction"));
        DriverSupport::DSSSLDialog::Show(dialog.GetHost(), &dialog, configuration.GetSSLConfiguration(),
                                         true);
        break;
    case C::kAdvancedOptions:
        LogEntrance(configuration.GetLog(), MAIN_SITE("DoAdvancedDialogAction"));
        QNAdvancedDialog::Show(dialog.GetHost(), &dialog, configuration);
        break;
    default:
        break;
    }
}
} // namespace

// Returns true only if the dialog ended with OK. The configuration then holds the edited values,
// but storing them is left to the caller.
bool QNMainDialog::Show(DriverSupport::IDSDialogHost& host, const DSDialog* parent,
                        QNDSNConfiguration& configuration, bool requiredOnly)
{
    using DriverSupport::kStyleDefault;
    using DriverSupport::kStyleDigitsOnly;
    using DriverSupport::kStyleNone;
    using DriverSupport::kStylePassword;
    LogEntrance(configuration.GetLog(), MAIN_SITE("Show"));
    constexpr DSControlKind kLabel = DSControlKind::kLabel;
    constexpr DSControlKind kEdit = DSControlKind::kEdit;
    constexpr DSControlKind kButton = DSControlKind::kButton;
    constexpr int kAuth = kAuthenticationGroup;
    constexpr int kOptions = kOptionsGroup;
    // After the style, each entry names its label, its group, then row, column and columns spanned
    // in a grid three columns wide. The host field, for example, sits in row 2 from column 1 over
    // two columns. Rows count from 0 again inside a group, so the mechanism is in row 0 of the
    // authentication group. Texts left empty here, such as the version, are filled by Initialize.
    DSDialog dialog(
        host, parent, kResourceId, orvane_wstring(u"DSN Setup"), 301, 242,
        {
            {kDsnLabel, kLabel, u"Data Source Name:", kStyleNone, 0, 0, 0, 0, 1},
            {kDsn, kEdit, u"", kStyleNone, kDsnLabel, 0, 0, 1, 2},
            {kDescriptionLabel, kLabel, u"Description:", kStyleNone, 0, 0, 1, 0, 1},
            {kDescription, kEdit, u"", kStyleNone, kDescriptionLabel, 0, 1, 1, 2},
            {kHostLabel, kLabel, u"Host:", kStyleNone, 0, 0, 2, 0, 1},
            {kHost, kEdit, u"", kStyleNone, kHostLabel, 0, 2, 1, 2},
            {kPortLabel, kLabel, u"Port:", kStyleNone, 0, 0, 3, 0, 1},
            {kPort, kEdit, u"", kStyleDigitsOnly, kPortLabel, 0, 3, 1, 2},
            {kHttpPathLabel, kLabel, u"HTTP Path:", kStyleNone, 0, 0, 4, 0, 1},
            {kHttpPath, kEdit, u"", kStyleNone, kHttpPathLabel, 0, 4, 1, 2},
            {kAuthenticationGroup, DSControlKind::kGroupBox, u"Authentication", kStyleNone, 0, 0, 5, 0, 3},
            {kMechanismLabel, kLabel, u"Mechanism:", kStyleNone, 0, kAuth, 0, 0, 1},
            {kMechanism, DSControlKind::kComboBox, u"", kStyleNone, kMechanismLabel, kAuth, 0, 1, 1},
            {kUserNameLabel, kLabel, u"User Name:", kStyleNone, 0, kAuth, 1, 0, 1},
            {kUserName, kEdit, u"", kStyleNone, kUserNameLabel, kAuth, 1, 1, 1},
            {kPasswordLabel, kLabel, u"Password:", kStyleNone, 0, kAuth, 2, 0, 1},
            {kPassword, kEdit, u"", kStylePassword, kPasswordLabel, kAuth, 2, 1, 1},
            {kSavePassword, DSControlKind::kCheckBox, u"Save Password (Encrypted)", kStyleNone, 0, kAuth, 3,
             1, 1},
            {kOptionsGroup, DSControlKind::kGroupBox, u"", kStyleNone, 0, 0, 6, 0, 3},
            {kSslOptions, kButton, u"SSL Options...", kStyleNone, 0, kOptions, 0, 0, 1},
            {kAdvancedOptions, kButton, u"Advanced Options...", kStyleNone, 0, kOptions, 0, 1, 1},
            {kLoggingOptions, kButton, u"Logging Options...", kStyleNone, 0, kOptions, 0, 2, 1},
            {kVersion, kLabel, u"", kStyleNone, 0, 0, 7, 0, 3},
            {kTest, kButton, u"Test...", kStyleNone, 0, 0, 8, 0, 1},
            {DriverSupport::kIdOk, kButton, u"OK", kStyleDefault, 0, 0, 8, 1, 1},
            {DriverSupport::kIdCancel, kButton, u"Cancel", kStyleNone, 0, 0, 8, 2, 1},
        });
    Context context{configuration, requiredOnly};
    Support::ILogger* logger = configuration.GetLog();
    // The handler holds the dialog and the context by reference. Both are locals of Show and stay
    // valid because the modal run ends before Show returns.
    DSDialogUtils::SetGuardedProcedure(dialog, logger, kNamespace, kClass,
                                       [&](int control, DSNotification notification)
                                       { ActionProc(dialog, context, control, notification); });
    // The dialog is filled before the modal run begins, and under the same guard and name as the
    // handler, so an error while filling it is reported like one from an event.
    DSDialogUtils::RunGuarded(dialog, logger, kNamespace, kClass, "ActionProc",
                              [&] { Initialize(dialog, context); });
    return DSDialogUtils::RunModal(dialog) == DriverSupport::kIdOk;
}
} // namespace Orvane::Vazedez
