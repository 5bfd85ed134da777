/*
 * Lets the user edit the advanced settings of a data source in a modal dialog. Show declares the
 * controls, installs ActionProc as their handler, fills them from the configuration through
 * Initialize and then runs the dialog. OK copies the controls back through SaveSettings, while
 * Cancel ends the dialog without writing. The field tables tie control ids to setting keys, and
 * the configuration passed in is the only place where the outcome is kept.
 */
#include "vazedez/setup/QNAdvancedDialog.h"

#include "driver_support/DSDialog.h"
#include "driver_support/DSDialogUtils.h"
#include "driver_support/DSLog.h"
#include "driver_support/IDSDialogHost.h"
#include "vazedez/setup/QNDSNConfiguration.h"

#include <charconv>
#include <cstdint>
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
constexpr char kClass[] = "QNAdvancedDialog";
#define ADVANCED_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

using C = QNAdvancedDialog;

// A numeric edit with its setting and the value shown when the setting is empty.
struct NumericField
{
    int control;
    const char16_t* key;
    // Null in kTextFields, which serves only for saving. FillNumericFields builds a string from
    // this member, so it walks kNumericFields alone.
    const char16_t* shownDefault;
};

// Used only to fill the edits. Saving goes another way: the first two rows have their own calls in
// SaveSettings, the other four are repeated in kTextFields. A row added only here would be shown
// but not saved.
constexpr NumericField kNumericFields[] = {
    {C::kRowsFetchPerBlock, u"RowsFetchPerBlock", u"10000"},
    {C::kConnectionSyncInterval, u"ConnectionSyncInterval", u"300"},
    {C::kBinaryParameterLength, u"BinaryParameterLength", u"1024"},
    {C::kDecimalParameterPrecision, u"DecimalParameterPrecision", u"38"},
    {C::kDecimalParameterScale, u"DecimalParameterScale", u"15"},
    {C::kArrayColumnLength, u"ArrayColumnLength", u"32768"},
};

// A check box with its setting.
struct SwitchField
{
    int control;
    const char16_t* key;
};

// Walked both when filling and when saving, so a new row needs only a matching check box in Show.
constexpr SwitchField kSwitchFields[] = {
    {C::kEnableDoubleBuffer, u"EnableDoubleBuffer"},
    {C::kUnicodeSqlCharacterTypes, u"UseUnicodeSqlCharacterTypes"},
    {C::kCheckSelectStmtHint, u"CheckSelectStmtHint"},
};

// Stored as typed: the connection checks them when it reads them.
constexpr NumericField kTextFields[] = {
    {C::kArrayColumnLength, u"ArrayColumnLength", nullptr},
    {C::kBinaryParameterLength, u"BinaryParameterLength", nullptr},
    {C::kDecimalParameterPrecision, u"DecimalParameterPrecision", nullptr},
    {C::kDecimalParameterScale, u"DecimalParameterScale", nullptr},
};

// The edit's text as an unsigned 32-bit number; 0 for a text that is none (empty, not digits,
// too large).
std::uint32_t UnsignedOf(const DSDialog& dialog, int control)
{
    const std::string text = DSDialogUtils::GetTrimmedText(dialog, control).GetAsUTF8();
    std::uint32_t value = 0;
    // Both tests below are needed. "12a" parses as 12 without an error but stops before the end,
    // and "4294967296" reaches the end but reports a range error; each yields 0. "300" passes
    // both.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// A positive number of the edit, else the fallback, as decimal text.
orvane_wstring PositiveOr(const DSDialog& dialog, int control, std::uint32_t fallback)
{
    // A typed 0 cannot be told from unusable text, so both take the fallback. Going through the
    // number also normalises the text: "0050" is returned as "50".
    const std::uint32_t value = UnsignedOf(dialog, control);
    return orvane_wstring(std::to_string(value != 0 ? value : fallback));
}

void FillNumericFields(DSDialog& dialog, const QNDSNConfiguration& configuration)
{
    for (const NumericField& field : kNumericFields)
    {
        // A default shown for an empty setting becomes a real value on OK, since SaveSettings
        // reads the edit and not the setting. An unset ArrayColumnLength appears as 32768 and is
        // then stored as 32768, even if the user touched nothing.
        const orvane_wstring& value = configuration.GetSetting(orvane_wstring(field.key));
        DSDialogUtils::SetText(dialog, field.control,
                               value.IsNull() || value.IsEmpty() ? orvane_wstring(field.shownDefault)
                                                                 : value);
    }
}

void Initialize(DSDialog& dialog, QNDSNConfiguration& configuration)
{
    LogEntrance(configuration.GetLog(), ADVANCED_SITE("Initialize"));
    DSDialogUtils::CenterDialog(dialog);
    DSDialogUtils::SetVendorIcon(dialog);
    FillNumericFields(dialog, configuration);
    for (const SwitchField& field : kSwitchFields)
    {
        DSDialogUtils::SetCheck(dialog, field.control, configuration.GetSwitch(orvane_wstring(field.key)));
    }
    // No entry turns OK off again: a bad number is replaced by its fallback, and the other edits
    // are stored as typed.
    DSDialogUtils::EnableControl(dialog, DriverSupport::kIdOk, true);
}

void SaveSettings(const DSDialog& dialog, QNDSNConfiguration& configuration)
{
    // "1" or "0" for a box the user turned; one left as shown keeps its text.
    for (const SwitchField& field : kSwitchFields)
    {
        configuration.SetSwitch(orvane_wstring(field.key), dialog.IsChecked(field.control));
    }
    // The fallbacks here and in the next call repeat the defaults shown by kNumericFields and have
    // to be changed together with them. Clearing this edit stores 10000.
    configuration.SetRowsFetchPerBlock(PositiveOr(dialog, C::kRowsFetchPerBlock, 10000));
    configuration.SetConnectionSyncInterval(PositiveOr(dialog, C::kConnectionSyncInterval, 300));
    for (const NumericField& field : kTextFields)
    {
        // An edit the user cleared is stored as empty text, and the next Show displays the default
        // for it again.
        configuration.SetSetting(orvane_wstring(field.key),
                                 DSDialogUtils::GetTrimmedText(dialog, field.control));
    }
}

void ActionProc(DSDialog& dialog, QNDSNConfiguration& configuration, int control)
{
    // Other controls also report here and are ignored; their contents are read only when OK is
    // pressed.
    if (control == DriverSupport::kIdOk)
    {
        LogEntrance(configuration.GetLog(), ADVANCED_SITE("DoOkAction"));
        DSDialogUtils::RunGuarded(dialog, configuration.GetLog(), kNamespace, kClass, "DoOkAction",
                                  [&]
                                  {
                                      // Saving comes before End in the same guarded call. If a
                                      // setter throws, End is not reached, but settings written
                                      // before it stay changed in the configuration.
                                      SaveSettings(dialog, configuration);
                                      dialog.End(DriverSupport::kIdOk);
                                  });
    }
    else if (control == DriverSupport::kIdCancel)
    {
        LogEntrance(configuration.GetLog(), ADVANCED_SITE("DoCancelAction"));
        // SaveSettings has not run at this point, so the configuration still holds what it held
        // when the dialog opened.
        dialog.End(0);
    }
}
} // namespace

void QNAdvancedDialog::Show(DriverSupport::IDSDialogHost& host, const DSDialog* parent,
                            QNDSNConfiguration& configuration)
{
    using DriverSupport::kStyleDefault;
    using DriverSupport::kStyleDigitsOnly;
    using DriverSupport::kStyleNone;
    LogEntrance(configuration.GetLog(), ADVANCED_SITE("Show"));
    constexpr DSControlKind kLabel = DSControlKind::kLabel;
    constexpr DSControlKind kEdit = DSControlKind::kEdit;
    constexpr DSControlKind kCheck = DSControlKind::kCheckBox;
    constexpr int kGroup = kParameterGroup;
    // After the style, an edit names the id of its label and then the id of the group box around
    // it, with 0 for none. The number after that starts again from 0 inside the group. Each edit
    // takes digits only, yet the text is still parsed on saving because it may be empty or too
    // large.
    DSDialog dialog(
        host, parent, kResourceId, orvane_wstring(u"Advanced Options"), 161, 245,
        {
            {kRowsFetchPerBlockLabel, kLabel, u"Rows fetched per block:", kStyleNone, 0, 0, 0, 0, 1},
            {kRowsFetchPerBlock, kEdit, u"", kStyleDigitsOnly, kRowsFetchPerBlockLabel, 0, 0, 1, 1},
            {kEnableDoubleBuffer, kCheck, u"Enable Double-Buffering", kStyleNone, 0, 0, 1, 0, 2},
            {kUnicodeSqlCharacterTypes, kCheck, u"Unicode SQL character types", kStyleNone, 0, 0, 2, 0, 2},
            {kCheckSelectStmtHint, kCheck, u"Check Select Statement Hint Syntax", kStyleNone, 0, 0, 3, 0, 2},
            {kConnectionSyncIntervalLabel, kLabel, u"Connection sync interval:", kStyleNone, 0, 0, 4, 0, 1},
            {kConnectionSyncInterval, kEdit, u"", kStyleDigitsOnly, kConnectionSyncIntervalLabel, 0, 4, 1, 1},
            {kParameterGroup, DSControlKind::kGroupBox, u"Parameter Defaults", kStyleNone, 0, 0, 5, 0, 2},
            {kBinaryParameterLengthLabel, kLabel, u"Binary/character length:", kStyleNone, 0, kGroup, 0, 0,
             1},
            {kBinaryParameterLength, kEdit, u"", kStyleDigitsOnly, kBinaryParameterLengthLabel, kGroup, 0, 1,
             1},
            {kDecimalParameterPrecisionLabel, kLabel, u"Decimal precision:", kStyleNone, 0, kGroup, 1, 0, 1},
            {kDecimalParameterPrecision, kEdit, u"", kStyleDigitsOnly, kDecimalParameterPrecisionLabel,
             kGroup, 1, 1, 1},
            {kDecimalParameterScaleLabel, kLabel, u"Decimal scale:", kStyleNone, 0, kGroup, 2, 0, 1},
            {kDecimalParameterScale, kEdit, u"", kStyleDigitsOnly, kDecimalParameterScaleLabel, kGroup, 2, 1,
             1},
            {kArrayColumnLengthLabel, kLabel, u"Array column length:", kStyleNone, 0, kGroup, 3, 0, 1},
            {kArrayColumnLength, kEdit, u"", kStyleDigitsOnly, kArrayColumnLengthLabel, kGroup, 3, 1, 1},
            {DriverSupport::kIdOk, DSControlKind::kButton, u"OK", kStyleDefault, 0, 0, 6, 0, 1},
            {DriverSupport::kIdCancel, DSControlKind::kButton, u"Cancel", kStyleNone, 0, 0, 6, 1, 1},
        });
    Support::ILogger* logger = configuration.GetLog();
    // The handler holds references to the local dialog and to the configuration, so it must not be
    // called after Show returns. The notification is dropped; ActionProc decides by control id
    // alone.
    DSDialogUtils::SetGuardedProcedure(dialog, logger, kNamespace, kClass,
                                       [&](int control, DSNotification)
                                       { ActionProc(dialog, configuration, control); });
    // Runs before RunModal so that the controls hold their values when the user gets to them.
    DSDialogUtils::RunGuarded(dialog, logger, kNamespace, kClass, "ActionProc",
                              [&] { Initialize(dialog, configuration); });
    // The result is not passed on: a caller learns of changes only from the configuration.
    DSDialogUtils::RunModal(dialog);
}
} // namespace Orvane::Vazedez
