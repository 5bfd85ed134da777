// What a front end does for the setup dialogs: it shows a dialog modally and feeds the user's
// actions into its model, and it owns the things the model cannot do itself (message boxes, the
// cursor, file and folder pickers).
#pragma once

#include "support/text/orvane_wstring.h"

#include <functional>
#include <optional>

namespace Orvane::DriverSupport
{
class DSDialog;

class IDSDialogHost
{
public:
    virtual ~IDSDialogHost() = default;

    // Shows the dialog (owned by its parent's window when it has a parent) and feeds the user's
    // actions into it until it has ended. A handler may open another dialog meanwhile. Returning
    // before the dialog ended counts as the close box.
    virtual void RunModal(DSDialog& dialog) = 0;
    // A message box owned by the dialog: the text under the caption, one OK button, the warning
    // icon.
    virtual void ShowWarning(const DSDialog& owner, const Support::orvane_wstring& caption,
                             const Support::orvane_wstring& text) = 0;
    // The busy cursor while the dialog's thread works (the connection test), or the arrow.
    virtual void SetWaitCursor(bool busy) = 0;
    // Work that must not hold up the dialog (the connection test): work runs on a thread of its
    // own once the dialog is shown and must not touch the dialog; finished then runs on the
    // dialog's thread while the dialog is still open. When the dialog ends first, cancel runs on
    // the dialog's thread instead, and RunModal returns once work has ended. This default, for
    // hosts without threads, runs work and finished at once.
    virtual void RunInBackground(DSDialog& dialog, std::function<void()> work, std::function<void()> cancel,
                                 std::function<void()> finished)
    {
        static_cast<void>(dialog);
        static_cast<void>(cancel);
        work();
        finished();
    }
    // The full path of an existing file the user chose; none when cancelled.
    virtual std::optional<Support::orvane_wstring> ChooseFile(const DSDialog& owner) = 0;
    // The path of an existing folder the user chose under the title; none when cancelled or
    // when the choice has no file-system path.
    virtual std::optional<Support::orvane_wstring> ChooseFolder(const DSDialog& owner,
                                                                const Support::orvane_wstring& title) = 0;
};
} // namespace Orvane::DriverSupport
