/*
 * Builds the logging options dialog, fills it from the DSN configuration and writes the values
 * back on OK. Show creates the controls, installs ActionProc and then runs Initialize, all before
 * the modal loop starts. The level box steers the rest: its selected row is the numeric log level,
 * and row 0 turns the other fields off and lifts the demand that they be filled. DoOkAction alone
 * changes the configuration, and its End(kIdOk) is what makes Show return true.
 */
#include "driver_support/dialogs/DSLoggingDialog.h"

#include "driver_support/DSDialog.h"
#include "driver_support/DSDialogUtils.h"
#include "driver_support/DSLog.h"
#include "driver_support/IDSDialogHost.h"
#include "support/logging/LogLevel.h"

#include <optional>
#include <string>

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

namespace
{
constexpr char kNamespace[] = "Orvane::DriverSupport";
constexpr char kClass[] = "DSLoggingDialog";
#define LOGGING_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

using C = DSLoggingDialog;

// In the order of their values.
constexpr const char16_t* kLevelNames[] = {u"LOG_OFF",  u"LOG_FATAL", u"LOG_ERROR", u"LOG_WARNING",
                                           u"LOG_INFO", u"LOG_DEBUG", u"LOG_TRACE"};

// Pairs a control with the string resource that holds its caption.
struct ControlText
{
    int control;
    int stringId;
};

// These captions replace the literal ones Show gives the controls. A control with a caption that
// is added to Show needs a row here too, or it keeps its literal text.
constexpr ControlText kTexts[] = {
    {C::kLogLevelLabel, 9125},  {C::kLogPathLabel, 9126},  {C::kBrowse, 9113}, {C::kRotationGroup, 9118},
    {C::kFileCountLabel, 9116}, {C::kFileSizeLabel, 9117}, {kIdOk, 9114},      {kIdCancel, 9115},
};

void InitializeLoggingTexts(DSDialog& dialog)
{
    dialog.SetTitle(DSDialogUtils::LoadResourceStringChecked(9124));
    for (const ControlText& entry : kTexts)
    {
        DSDialogUtils::SetText(dialog, entry.control,
                               DSDialogUtils::LoadResourceStringChecked(entry.stringId));
    }
}

// OK is blocked only while logging is on and the path, the count or the size is empty. With
// LOG_OFF selected, empty fields do not block it.
void UpdateLoggingOkButton(DSDialog& dialog)
{
    const bool logging = DSDialogUtils::GetComboSelection(dialog, C::kLogLevel) != 0;
    const bool missing = DSDialogUtils::IsTextEmpty(dialog, C::kLogPath) ||
                         DSDialogUtils::IsTextEmpty(dialog, C::kFileCount) ||
                         DSDialogUtils::IsTextEmpty(dialog, C::kFileSize);
    DSDialogUtils::EnableControl(dialog, kIdOk, !(logging && missing));
}

void UpdateLoggingControls(DSDialog& dialog)
{
    // No selection counts as logging on.
    const bool logging = DSDialogUtils::GetComboSelection(dialog, C::kLogLevel) != 0;
    for (const int control : {C::kLogPath, C::kBrowse, C::kFileCount, C::kFileSize})
    {
        DSDialogUtils::EnableControl(dialog, control, logging);
    }
    // OK depends on the level as well: going from LOG_OFF to LOG_INFO with an empty path has to
    // disable it at once, without waiting for an edit.
    UpdateLoggingOkButton(dialog);
}

void Initialize(DSDialog& dialog, DSDSNConfiguration& configuration)
{
    LogEntrance(configuration.GetLog(), LOGGING_SITE("Initialize"));
    DSDialogUtils::CenterDialog(dialog);
    InitializeLoggingTexts(dialog);
    DSDialogUtils::SetVendorIcon(dialog);
    // Emptied first so that the names start at row 0 and each row number equals its level.
    dialog.ClearItems(C::kLogLevel);
    for (const char16_t* name : kLevelNames)
    {
        dialog.AddItem(C::kLogLevel, orvane_wstring(name));
    }
    const Support::LogLevel level =
        Support::LogLevelFromString(configuration.GetSetting(orvane_wstring(u"LogLevel")).GetAsUTF8());
    // The level's value serves as the row: LOG_WARNING is 3, selects the fourth name, and is
    // stored again as "3" by DoOkAction.
    dialog.SetSelection(C::kLogLevel, static_cast<int>(level));
    DSDialogUtils::SetText(dialog, C::kLogPath, configuration.GetSetting(orvane_wstring(u"LogPath")));
    DSDialogUtils::SetText(dialog, C::kFileCount, configuration.GetSetting(orvane_wstring(u"LogFileCount")));
    DSDialogUtils::SetText(dialog, C::kFileSize, configuration.GetSetting(orvane_wstring(u"LogFileSize")));
    // Comes last because it reads the selection and the texts set above.
    UpdateLoggingControls(dialog);
}

void BrowseForDir(DSDialog& dialog, DSDSNConfiguration& configuration)
{
    LogEntrance(configuration.GetLog(), LOGGING_SITE("BrowseForDir"));
    const std::optional<orvane_wstring> folder =
        dialog.GetHost().ChooseFolder(dialog, DSDialogUtils::LoadResourceString(9119));
    // A cancelled choice leaves the path, and with it the state of OK, as they were.
    if (folder)
    {
        DSDialogUtils::SetText(dialog, C::kLogPath, *folder);
        // A chosen folder counts as typed: OK follows it.
        UpdateLoggingOkButton(dialog);
    }
}

// The size and count are checked before anything is stored: a refused value leaves the
// configuration as it was, so that Cancel afterwards changes nothing.
void DoOkAction(DSDialog& dialog, DSDSNConfiguration& configuration)
{
    LogEntrance(configuration.GetLog(), LOGGING_SITE("DoOkAction"));
    const orvane_wstring size = DSDialogUtils::GetTrimmedText(dialog, C::kFileSize);
    const orvane_wstring count = DSDialogUtils::GetTrimmedText(dialog, C::kFileCount);
    const orvane_wstring sizeKey(u"LogFileSize");
    // Remembers whether the key existed as well as its text: after a refused count, an absent key
    // has to be removed again rather than set to an empty text.
    const std::optional<orvane_wstring> oldSize =
        configuration.HasSetting(sizeKey) ? std::optional(configuration.GetSetting(sizeKey)) : std::nullopt;
    // Outside the try block, so the undo below serves only a refused count, when the new size is
    // already in the settings.
    configuration.SetLogFileSize(size);
    try
    {
        configuration.SetLogFileCount(count);
    }
    catch (...)
    {
        // If the size was "10", the user typed 20 and the count is refused, "10" comes back here.
        oldSize ? configuration.SetSetting(sizeKey, *oldSize) : configuration.RemoveSetting(sizeKey);
        // Passing the exception on skips the level, the path and End, so the dialog is not ended
        // by a refused value.
        throw;
    }
    configuration.SetSetting(
        orvane_wstring(u"LogLevel"),
        orvane_wstring(std::to_string(DSDialogUtils::GetComboSelection(dialog, C::kLogLevel))));
    configuration.SetSetting(orvane_wstring(u"LogPath"), DSDialogUtils::GetTrimmedText(dialog, C::kLogPath));
    dialog.End(kIdOk);
}

void DoCancelAction(DSDialog& dialog, DSDSNConfiguration& configuration)
{
    LogEntrance(configuration.GetLog(), LOGGING_SITE("DoCancelAction"));
    // Any result other than kIdOk makes Show return false.
    dialog.End(0);
}

// Edits and the level box react only to a change of their content and ignore their other
// notifications; the buttons act whatever the notification is.
void ActionProc(DSDialog& dialog, DSDSNConfiguration& configuration, int control, DSNotification notification)
{
    switch (control)
    {
    case kIdOk:
        DoOkAction(dialog, configuration);
        break;
    case kIdCancel:
        DoCancelAction(dialog, configuration);
        break;
    case C::kFileSize:
    case C::kFileCount:
    case C::kLogPath:
        if (notification == DSNotification::kEditChange)
        {
            UpdateLoggingOkButton(dialog);
        }
        break;
    case C::kLogLevel:
        if (notification == DSNotification::kSelectionChange)
        {
            UpdateLoggingControls(dialog);
        }
        break;
    case C::kBrowse:
        BrowseForDir(dialog, configuration);
        break;
    default:
        break;
    }
}
} // namespace

bool DSLoggingDialog::Show(IDSDialogHost& host, const DSDialog* parent, DSDSNConfiguration& configuration)
{
    LogEntrance(configuration.GetLog(), LOGGING_SITE("Show"));
    constexpr DSControlKind kLabel = DSControlKind::kLabel;
    constexpr DSControlKind kEdit = DSControlKind::kEdit;
    // The edits and the level box name their label, and the rotation fields name the group box
    // they belong to. The digits-only style limits what can be typed into the count and the size,
    // but does not replace the checks made on OK.
    DSDialog dialog(
        host, parent, kResourceId, orvane_wstring(u"Logging Options"), 272, 143,
        {
            {kLogLevelLabel, kLabel, u"Log Level:", kStyleNone, 0, 0, 0, 0, 1},
            {kLogLevel, DSControlKind::kComboBox, u"", kStyleNone, kLogLevelLabel, 0, 0, 1, 2},
            {kLogPathLabel, kLabel, u"Log Path:", kStyleNone, 0, 0, 1, 0, 1},
            {kLogPath, kEdit, u"", kStyleNone, kLogPathLabel, 0, 1, 1, 1},
            {kBrowse, DSControlKind::kButton, u"Browse...", kStyleNone, 0, 0, 1, 2, 1},
            {kRotationGroup, DSControlKind::kGroupBox, u"Log Rotation", kStyleNone, 0, 0, 2, 0, 3},
            {kFileCountLabel, kLabel, u"Max Number Files:", kStyleNone, 0, kRotationGroup, 0, 0, 1},
            {kFileCount, kEdit, u"", kStyleDigitsOnly, kFileCountLabel, kRotationGroup, 0, 1, 1},
            {kFileSizeLabel, kLabel, u"Max File Size (MB):", kStyleNone, 0, kRotationGroup, 1, 0, 1},
            {kFileSize, kEdit, u"", kStyleDigitsOnly, kFileSizeLabel, kRotationGroup, 1, 1, 1},
            {kIdOk, DSControlKind::kButton, u"OK", kStyleDefault, 0, 0, 3, 1, 1},
            {kIdCancel, DSControlKind::kButton, u"Cancel", kStyleNone, 0, 0, 3, 2, 1},
        });
    Support::ILogger* logger = configuration.GetLog();
    // The lambda holds dialog and configuration by reference. Both outlast its use, since the
    // modal loop ends before Show returns.
    DSDialogUtils::SetGuardedProcedure(dialog, logger, kNamespace, kClass,
                                       [&](int control, DSNotification notification)
                                       { ActionProc(dialog, configuration, control, notification); });
    // Runs under the same guard as the user's actions, and after the procedure is in place, so
    // that changes made while filling the controls find a handler.
    DSDialogUtils::RunGuarded(dialog, logger, kNamespace, kClass, "ActionProc",
                              [&] { Initialize(dialog, configuration); });
    return DSDialogUtils::RunModal(dialog) == kIdOk;
}
} // namespace Orvane::DriverSupport
