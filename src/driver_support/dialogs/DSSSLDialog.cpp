/*
 * Shows a DSN's SSL switches and its trusted certificate file, and writes changes back on OK. Show
 * keeps one SslContext on its stack for all handlers: Initialize records in it the path it
 * displayed, and DoOkAction compares the edit with that record. Two boxes, SSL and the system
 * trust store, decide which other controls can be used; this is worked out after Initialize and
 * again whenever either of them reports an action. Until OK the configuration is only read.
 */
#include "driver_support/dialogs/DSSSLDialog.h"

#include "driver_support/DSDialog.h"
#include "driver_support/DSDialogUtils.h"
#include "driver_support/DSLog.h"
#include "driver_support/DSProductHelper.h"
#include "driver_support/IDSDialogHost.h"

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

namespace
{
constexpr char kNamespace[] = "Orvane::DriverSupport";
constexpr char kClass[] = "DSSSLDialog";
#define SSL_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

using C = DSSSLDialog;

using Switch = DSSSLConfiguration::Switch;

// Each box with the switch it shows.
struct SwitchBox
{
    int control;
    Switch setting;
};

// Used in both directions, to tick the boxes and to write them back, so a switch added here is
// loaded and stored without further code. Its box still has to be created in Show.
constexpr SwitchBox kBoxes[] = {
    {C::kEnableSsl, Switch::kSsl},
    {C::kAllowHostNameMismatch, Switch::kAllowHostNameCNMismatch},
    {C::kAllowSelfSigned, Switch::kAllowSelfSignedServerCert},
    {C::kUseSystemTrustStore, Switch::kUseSystemTrustStore},
};

// The parameter block the dialog works on.
struct SslContext
{
    DSSSLConfiguration& configuration;
    bool changeable;
    // The certificate file as the dialog first showed it.
    orvane_wstring shownTrustedCerts;
};

// Works only from the ticks, so it can run at any time. With SSL and the system store both ticked,
// the two relaxations can be used but the file and its button cannot; with SSL off all five are
// disabled. The ticks and the path themselves are kept.
void UpdateSslControls(DSDialog& dialog)
{
    const bool ssl = dialog.IsChecked(C::kEnableSsl);
    for (const int control : {C::kAllowHostNameMismatch, C::kAllowSelfSigned, C::kUseSystemTrustStore})
    {
        DSDialogUtils::EnableControl(dialog, control, ssl);
    }
    const bool ownFile = ssl && !dialog.IsChecked(C::kUseSystemTrustStore);
    DSDialogUtils::EnableControl(dialog, C::kTrustedCerts, ownFile);
    DSDialogUtils::EnableControl(dialog, C::kBrowse, ownFile);
}

void Initialize(DSDialog& dialog, SslContext& context)
{
    DSSSLConfiguration& ssl = context.configuration;
    LogEntrance(ssl.GetLog(), SSL_SITE("Initialize"));
    DSDialogUtils::CenterDialog(dialog);
    // Each box reads its setting as the connection does: "yes" or "true" shows ticked.
    for (const SwitchBox& box : kBoxes)
    {
        DSDialogUtils::SetCheck(dialog, box.control, ssl.IsOn(box.setting));
    }
    // UpdateSslControls does not touch this box, so the state set here lasts as long as the
    // dialog.
    DSDialogUtils::EnableControl(dialog, C::kEnableSsl, context.changeable);
    const orvane_wstring& trusted = ssl.GetTrustedCerts();
    // The file name is appended without a separator, so the module directory has to end with one.
    DSDialogUtils::SetText(
        dialog, C::kTrustedCerts,
        trusted.IsNull() || trusted.IsEmpty()
            ? orvane_wstring(DSProductHelper::GetModuleDirectory().GetAsWString() + u"cacerts.pem")
            : trusted);
    // Read back trimmed, just as DoOkAction reads it: a setting with blanks around the path then
    // does not look changed when nobody edited it.
    context.shownTrustedCerts = DSDialogUtils::GetTrimmedText(dialog, C::kTrustedCerts);
}

void BrowseForCertificateFile(DSDialog& dialog)
{
    const std::optional<orvane_wstring> file = dialog.GetHost().ChooseFile(dialog);
    // A cancelled choice keeps the path shown.
    if (file)
    {
        DSDialogUtils::SetText(dialog, C::kTrustedCerts, *file);
    }
}

void DoOkAction(DSDialog& dialog, SslContext& context)
{
    DSSSLConfiguration& ssl = context.configuration;
    LogEntrance(ssl.GetLog(), SSL_SITE("DoOkAction"));
    // Only a box the user turned is written: a switch left as shown keeps its text.
    for (const SwitchBox& box : kBoxes)
    {
        // Called for every box, changed or not; leaving an unchanged switch alone is up to SetOn.
        ssl.SetOn(box.setting, dialog.IsChecked(box.control));
    }
    // Only a path the user typed or chose is written (also when the edit is now disabled): the
    // default shown for an empty setting stays unwritten.
    const orvane_wstring trusted = DSDialogUtils::GetTrimmedText(dialog, C::kTrustedCerts);
    // Emptying the edit counts as a change as well, and then the empty text is written.
    if (!trusted.IsEqual(context.shownTrustedCerts, true))
    {
        ssl.SetTrustedCerts(trusted);
    }
    dialog.End(kIdOk);
}

void DoCancelAction(DSDialog& dialog, SslContext& context)
{
    LogEntrance(context.configuration.GetLog(), SSL_SITE("DoCancelAction"));
    dialog.End(0);
}

// Takes no notification kind: a box that reports more than once merely has the same states worked
// out again.
void ActionProc(DSDialog& dialog, SslContext& context, int control)
{
    switch (control)
    {
    case kIdOk:
        DoOkAction(dialog, context);
        break;
    case kIdCancel:
        DoCancelAction(dialog, context);
        break;
    case C::kEnableSsl:
    case C::kUseSystemTrustStore:
        UpdateSslControls(dialog);
        break;
    case C::kBrowse:
        BrowseForCertificateFile(dialog);
        break;
    default:
        break;
    }
}
} // namespace

bool DSSSLDialog::Show(IDSDialogHost& host, const DSDialog* parent, DSSSLConfiguration& configuration,
                       bool changeable)
{
    constexpr DSControlKind kCheck = DSControlKind::kCheckBox;
    // The label in front of the certificate edit has no constant of its own. It uses the edit's id
    // negated, -19134, which differs from the ids of the other controls here, and the edit refers
    // to it by that value.
    DSDialog dialog(
        host, parent, kResourceId, orvane_wstring(u"SSL Options"), 311, 110,
        {
            {kEnableSsl, kCheck, u"Enable SSL", kStyleNone, 0, 0, 0, 0, 3},
            {kAllowSelfSigned, kCheck, u"Allow Self-signed Server Certificate", kStyleNone, 0, 0, 1, 0, 3},
            {kAllowHostNameMismatch, kCheck, u"Allow Common Name Host Name Mismatch", kStyleNone, 0, 0, 2, 0,
             3},
            {kUseSystemTrustStore, kCheck, u"Use System Trust Store", kStyleNone, 0, 0, 3, 0, 3},
            {-kTrustedCerts, DSControlKind::kLabel, u"Trusted Certificates", kStyleNone, 0, 0, 4, 0, 1},
            {kTrustedCerts, DSControlKind::kEdit, u"", kStyleNone, -kTrustedCerts, 0, 4, 1, 1},
            {kBrowse, DSControlKind::kButton, u"Browse...", kStyleNone, 0, 0, 4, 2, 1},
            {kIdOk, DSControlKind::kButton, u"OK", kStyleDefault, 0, 0, 5, 1, 1},
            {kIdCancel, DSControlKind::kButton, u"Cancel", kStyleNone, 0, 0, 5, 2, 1},
        });
    // Must live until RunModal returns, because the procedure holds it by reference. The shown
    // path starts empty and is filled by Initialize.
    SslContext context{configuration, changeable, {}};
    Support::ILogger* logger = configuration.GetLog();
    DSDialogUtils::SetGuardedProcedure(dialog, logger, kNamespace, kClass,
                                       [&](int control, DSNotification)
                                       { ActionProc(dialog, context, control); });
    DSDialogUtils::RunGuarded(dialog, logger, kNamespace, kClass, "ActionProc",
                              [&]
                              {
                                  Initialize(dialog, context);
                                  // Has to follow Initialize, which sets the ticks it reads.
                                  UpdateSslControls(dialog);
                              });
    // Cancel ends with 0, so only a run that reached the end of DoOkAction gives true.
    return DSDialogUtils::RunModal(dialog) == kIdOk;
}
} // namespace Orvane::DriverSupport
