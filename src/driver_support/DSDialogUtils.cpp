/*
 * Gives the dialogs their common operations, from resource texts and control access to warnings
 * and the modal run. Most are thin calls to the dialog or, for the cursor, the warning box and the
 * modal loop, to its host. SetGuardedProcedure routes user actions through RunGuarded, which turns
 * an exception into a log entry and a warning. The functions share no state of their own; what
 * they change lives in the dialog and its host.
 */
#include "driver_support/DSDialogUtils.h"

#include "driver_support/DSDialog.h"
#include "driver_support/DSErrors.h"
#include "driver_support/DSLog.h"
#include "driver_support/DSProductHelper.h"
#include "driver_support/DSSetupException.h"
#include "driver_support/DSStringTable.h"
#include "driver_support/GetExceptionMessage.h"
#include "driver_support/IDSDialogHost.h"
#include "support/trace/TraceMacros.h"

#include <string>

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

orvane_wstring DSDialogUtils::LoadResourceString(int id)
{
    const std::optional<std::string_view> text = FindResourceString(id);
    return orvane_wstring::FromUTF8(std::string(text.value_or("Error loading the string.")));
}

orvane_wstring DSDialogUtils::LoadResourceStringChecked(int id)
{
    const std::optional<std::string_view> text = FindResourceString(id);
    if (!text)
    {
        ORVANE_THROW(MakeDriverSupportError("DSStringResourceError", {orvane_wstring(std::to_string(id))}));
    }
    return orvane_wstring::FromUTF8(std::string(*text));
}

orvane_wstring DSDialogUtils::GetTrimmedText(const DSDialog& dialog, int control)
{
    orvane_wstring text = dialog.GetText(control);
    text.Trim();
    return text;
}

bool DSDialogUtils::IsTextEmpty(const DSDialog& dialog, int control)
{
    // A text of white space alone counts as empty.
    return GetTrimmedText(dialog, control).GetLength() == 0;
}

void DSDialogUtils::SetText(DSDialog& dialog, int control, const orvane_wstring& text)
{
    dialog.SetText(control, text);
}

void DSDialogUtils::EnableControl(DSDialog& dialog, int control, bool enable)
{
    dialog.Enable(control, enable);
}

void DSDialogUtils::SetCheck(DSDialog& dialog, int control, bool checked)
{
    dialog.SetCheck(control, checked);
}

int DSDialogUtils::GetComboSelection(const DSDialog& dialog, int control)
{
    return dialog.GetSelection(control);
}

void DSDialogUtils::CenterDialog(DSDialog& dialog)
{
    dialog.SetCentred(true);
}

namespace
{
// One axis of the centring: the start of a span of the length centred on [low, high), moved
// inside [desktopLow, desktopHigh).
int CenteredStart(int length, int low, int high, int desktopLow, int desktopHigh)
{
    // For example, a length of 400 centred on 1000 to 1200 starts at (1000 + 1200 - 400) / 2 =
    // 900. On a desktop from 0 to 1100 it would end at 1300, so the start moves to 1100 - 400 =
    // 700.
    int start = (low + high - length) / 2;
    if (start < desktopLow)
    {
        start = desktopLow;
    }
    // Tested last, so the high edge wins when the span is longer than the desktop: a length of
    // 1200 on 0 to 1000 goes from -100 to 0 and then to -200.
    if (start + length > desktopHigh)
    {
        start = desktopHigh - length;
    }
    return start;
}
} // namespace

DSPoint DSDialogUtils::CenteredOrigin(const DSRect& window, const std::optional<DSRect>& parent,
                                      const DSRect& desktop)
{
    const DSRect& around = parent ? *parent : desktop;
    return {
        CenteredStart(window.right - window.left, around.left, around.right, desktop.left, desktop.right),
        CenteredStart(window.bottom - window.top, around.top, around.bottom, desktop.top, desktop.bottom)};
}

void DSDialogUtils::SetDialogIcon(DSDialog& dialog, int icon)
{
    dialog.SetIconId(icon);
}

void DSDialogUtils::SetVendorIcon(DSDialog& dialog)
{
    if (DSProductHelper::GetVendorName().GetAsWString() == u"Orvane")
    {
        SetDialogIcon(dialog, kVendorIconId);
    }
}

void DSDialogUtils::SetWaitCursor(const DSDialog& dialog)
{
    // The host keeps this until SetArrowCursor passes false. Nothing resets it by itself, so a
    // caller must pair the two calls on every way out, exceptions included.
    dialog.GetHost().SetWaitCursor(true);
}

void DSDialogUtils::SetArrowCursor(const DSDialog& dialog)
{
    dialog.GetHost().SetWaitCursor(false);
}

void DSDialogUtils::ShowWarning(const DSDialog& dialog, const orvane_wstring& text)
{
    // A missing caption becomes an empty one instead of an error, because RunGuarded calls this
    // from its catch blocks, where a new exception would escape the guard.
    const std::optional<std::string_view> caption = FindResourceString(kWarningCaptionId);
    dialog.GetHost().ShowWarning(dialog, orvane_wstring::FromUTF8(std::string(caption.value_or(""))), text);
}

orvane_wstring DSDialogUtils::GetErrorMessageText(Support::ErrorException& error)
{
    const orvane_wstring text = GetExceptionMessage(error);
    // Only a null text falls back to the key; an empty one that is not null is returned as it is.
    return text.IsNull() ? error.GetMessageKeyOrText() : text;
}

void DSDialogUtils::ShowError(const DSDialog& dialog, Support::ErrorException& error)
{
    ShowWarning(dialog, GetErrorMessageText(error));
}

void DSDialogUtils::RunGuarded(DSDialog& dialog, Support::ILogger* logger, const char* ns, const char* cls,
                               const char* fn, const std::function<void()>& handler)
{
    // The file and line are those of this function, so it is the three names that tell which
    // handler failed.
    const LogSite site{ns, cls, fn, __FILE__, __LINE__};
    try
    {
        handler();
    }
    catch (const DSSetupException& e)
    {
        const orvane_wstring text = e.GetErrorText();
        // The text goes in as an argument, so a percent sign in it is not read as a format.
        LogErrorLine(logger, site, "%s", text.GetAsUTF8().c_str());
        ShowWarning(dialog, text);
    }
    catch (Support::ErrorException& e)
    {
        // The call below goes through the pointer, so without a logger the error is only shown.
        if (logger != nullptr)
        {
            logger->LogError(ns, cls, fn, e);
        }
        ShowError(dialog, e);
    }
    catch (...)
    {
        // Nothing may leave a handler into the front end's event loop.
        const orvane_wstring text = DSSetupException(DSSetupException::kRequestFailed).GetErrorText();
        LogErrorLine(logger, site, "%s", text.GetAsUTF8().c_str());
        ShowWarning(dialog, text);
    }
}

void DSDialogUtils::SetGuardedProcedure(DSDialog& dialog, Support::ILogger* logger, const char* ns,
                                        const char* cls, std::function<void(int, DSNotification)> handler)
{
    // The closure keeps logger, ns and cls as plain pointers, so they must live as long as the
    // dialog can call its procedure; string literals do. The inner lambda captures by reference,
    // which is enough because RunGuarded calls it before returning.
    dialog.SetProcedure(
        [logger, ns, cls, handler = std::move(handler)](DSDialog& d, int control, DSNotification notification)
        { RunGuarded(d, logger, ns, cls, "ActionProc", [&] { handler(control, notification); }); });
}

int DSDialogUtils::RunModal(DSDialog& dialog)
{
    dialog.GetHost().RunModal(dialog);
    // The host can return with the dialog still open. UserClose comes first so that the dialog's
    // own cancel handling gets its turn.
    if (!dialog.IsEnded())
    {
        dialog.UserClose();
    }
    // If that did not end the dialog either, it is ended with 0, so the result is read from an
    // ended dialog.
    if (!dialog.IsEnded())
    {
        dialog.End(0);
    }
    return dialog.GetResult();
}
} // namespace Orvane::DriverSupport
