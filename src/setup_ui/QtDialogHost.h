// The setup dialogs on a desktop: Qt 6 Widgets drawn from a dialog's controls. Each control of
// the model becomes one widget (labels, group boxes, line edits, the read-only results text,
// check boxes, drop-down lists, buttons) in the model's grid; what the user does goes into the
// model, and the widgets are read back from it after every step, so the rules stay in the model.
#pragma once

#include "driver_support/DSDialog.h"
#include "driver_support/IDSDialogHost.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace Orvane::SetupUi
{
class QtDialogHost : public DriverSupport::IDSDialogHost
{
public:
    // Called once a dialog is on the screen (from its event loop): tests and the scripted runner
    // act on it from here.
    using ShownHandler = std::function<void(QDialog& window, DriverSupport::DSDialog& dialog)>;
    // Answers a picker instead of the system's file dialogs (true: a folder is asked for).
    using Picker = std::function<std::optional<Support::orvane_wstring>(bool folder)>;
    // Shows a warning instead of a message box.
    using Warner =
        std::function<void(const Support::orvane_wstring& caption, const Support::orvane_wstring& text)>;

    void RunModal(DriverSupport::DSDialog& dialog) override;
    void ShowWarning(const DriverSupport::DSDialog& owner, const Support::orvane_wstring& caption,
                     const Support::orvane_wstring& text) override;
    void SetWaitCursor(bool busy) override;
    // The work starts on its own thread once the dialog's window is shown (at once when it is
    // already); finished runs from the window's event loop. A window closed first cancels the
    // work and waits for its end, still repainting but taking no user input.
    void RunInBackground(DriverSupport::DSDialog& dialog, std::function<void()> work,
                         std::function<void()> cancel, std::function<void()> finished) override;
    std::optional<Support::orvane_wstring> ChooseFile(const DriverSupport::DSDialog& owner) override;
    std::optional<Support::orvane_wstring> ChooseFolder(const DriverSupport::DSDialog& owner,
                                                        const Support::orvane_wstring& title) override;

    void SetShownHandler(ShownHandler handler) { m_shown = std::move(handler); }
    void SetPicker(Picker picker) { m_picker = std::move(picker); }
    void SetWarner(Warner warner) { m_warner = std::move(warner); }

    // The window of a dialog while it is open, else null.
    QDialog* WindowOf(const DriverSupport::DSDialog& dialog) const;
    // Whether work of the dialog has started and not yet ended.
    bool IsWorking(const DriverSupport::DSDialog& dialog) const;
    // Handles the window system's events until no work of the dialog is under way.
    void WaitForWork(const DriverSupport::DSDialog& dialog) const;

private:
    struct Work;
    static void Finish(Work& run);
    void Start(const std::shared_ptr<Work>& run, std::function<void()> sync);
    // After the dialog's window closed: ends and joins its work.
    void EndWork(const DriverSupport::DSDialog& dialog);

    struct Open
    {
        const DriverSupport::DSDialog* dialog;
        QDialog* window;
    };

    std::vector<Open> m_open; // innermost last
    std::vector<std::shared_ptr<Work>> m_work;
    ShownHandler m_shown;
    Picker m_picker;
    Warner m_warner;
};

// The name of the widget of a control ("control-<id>"), by which tests and scripts find it.
QString ControlObjectName(int id);
} // namespace Orvane::SetupUi
