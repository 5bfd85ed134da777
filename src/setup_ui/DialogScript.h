// A test hook of the setup program: a script of user steps answers the dialogs instead of a
// person (the variable ORVANE_SETUP_SCRIPT names the file). One step a line, acting through the
// widgets as a user would (a disabled control refuses the step):
//   type <id> <text>     the new text of an edit (the rest of the line, may be empty)
//   check <id> <0|1>     check or clear a check box
//   select <id> <index>  choose an entry of a drop-down list
//   press <id>           press a button (1 OK, 2 Cancel; a button may open a further dialog,
//                        whose steps follow)
//   close                Esc on the innermost dialog
//   wait                 until the dialog's background work (the connection test) has ended;
//                        the steps before it run while that work is under way
//   choose <path>        the answer of the next file or folder picker
//   print <id>           write "control <id>: <text>" to standard error (a check box adds
//                        " [checked]" or " [unchecked]")
// Blank lines and lines starting with '#' are skipped. What a step could not do is written to
// standard error. When the steps run out, the dialogs still open are closed as by Esc, so a
// script never leaves the program waiting for a person.
#pragma once

#include "setup_ui/QtDialogHost.h"

#include <string>
#include <vector>

namespace Orvane::SetupUi
{
struct ScriptStep
{
    std::string action;
    int id = 0;
    std::string argument;
};

// The steps of a script text; a line that is no step is written to standard error and skipped.
std::vector<ScriptStep> ParseScript(const std::string& text);

// Makes the host answer from the steps: dialogs, pickers and warnings (written to standard
// error instead of a message box).
class ScriptRunner
{
public:
    explicit ScriptRunner(std::vector<ScriptStep> steps) : m_steps(std::move(steps)) {}
    void Attach(QtDialogHost& host);

private:
    void Run(QDialog& window, DriverSupport::DSDialog& dialog);
    void Do(const ScriptStep& step, QDialog& window, DriverSupport::DSDialog& dialog);

    QtDialogHost* m_host = nullptr;
    std::vector<ScriptStep> m_steps;
    std::size_t m_next = 0;
    std::vector<std::string> m_choices;
};
} // namespace Orvane::SetupUi
