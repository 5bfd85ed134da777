// Helpers shared by the setup code and its dialogs: the string loaders, control texts, enabling,
// checks and selections, centring, the vendor icon, the cursor, warnings and the guard that keeps
// a handler's error inside its dialog.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "support/logging/ILogger.h"
#include "support/text/orvane_wstring.h"

#include <functional>
#include <optional>

namespace Orvane::DriverSupport
{
class DSDialog;
enum class DSNotification;

// A rectangle in pixels: left and top inside, right and bottom just outside.
struct DSRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct DSPoint
{
    int x = 0;
    int y = 0;
};

// The icon of the vendor's dialogs.
inline constexpr int kVendorIconId = 9129;
// The caption of every warning the dialogs show.
inline constexpr int kWarningCaptionId = 9101;

class DSDialogUtils
{
public:
    // The text of a string id; "Error loading the string." for an id the table does not hold.
    static Support::orvane_wstring LoadResourceString(int id);
    // The same, but an id the table does not hold throws "DSStringResourceError" (the id).
    static Support::orvane_wstring LoadResourceStringChecked(int id);

    // The control's text without white space at either end.
    static Support::orvane_wstring GetTrimmedText(const DSDialog& dialog, int control);
    static bool IsTextEmpty(const DSDialog& dialog, int control);
    static void SetText(DSDialog& dialog, int control, const Support::orvane_wstring& text);
    static void EnableControl(DSDialog& dialog, int control, bool enable);
    static void SetCheck(DSDialog& dialog, int control, bool checked);
    // -1 when nothing is selected.
    static int GetComboSelection(const DSDialog& dialog, int control);

    // Asks the front end to centre the dialog on its parent, or on the screen without one.
    static void CenterDialog(DSDialog& dialog);
    // Where a window of that size goes centred on the parent (the desktop without one), kept
    // inside the desktop where it fits: the front end's geometry of CenterDialog.
    static DSPoint CenteredOrigin(const DSRect& window, const std::optional<DSRect>& parent,
                                  const DSRect& desktop);
    static void SetDialogIcon(DSDialog& dialog, int icon);
    // The vendor's icon for a dialog of the vendor "Orvane" (exactly); others keep the default.
    static void SetVendorIcon(DSDialog& dialog);
    static void SetWaitCursor(const DSDialog& dialog);
    static void SetArrowCursor(const DSDialog& dialog);

    // A warning box owned by the dialog under "DSN Configuration Error".
    static void ShowWarning(const DSDialog& dialog, const Support::orvane_wstring& text);
    // The error's message in the registered driver's messages (its key without them).
    static Support::orvane_wstring GetErrorMessageText(Support::ErrorException& error);
    static void ShowError(const DSDialog& dialog, Support::ErrorException& error);

    // Runs a handler of the dialog; a setup error or an ErrorException (or anything else) that
    // escapes it is logged under the site's names and shown, and the dialog stays open.
    static void RunGuarded(DSDialog& dialog, Support::ILogger* logger, const char* ns, const char* cls,
                           const char* fn, const std::function<void()>& handler);
    // The dialog's procedure: every user action reaches the handler under RunGuarded, named
    // "ActionProc".
    static void SetGuardedProcedure(DSDialog& dialog, Support::ILogger* logger, const char* ns,
                                    const char* cls,
                                    std::function<void(int control, DSNotification notification)> handler);
    // Shows the dialog through its host until it ends; one the host left open gets the cancel
    // command. The dialog's result (kIdOk, or 0).
    static int RunModal(DSDialog& dialog);
};
} // namespace Orvane::DriverSupport
