/*
 * Parses a text of user steps and plays them on the setup dialogs through their Qt widgets.
 * ParseScript turns lines into steps; Attach hooks the runner into the host, which then calls Run
 * for a shown dialog and asks the runner for picked paths and warnings. The position in the script
 * belongs to the runner, not to a dialog, so nested dialogs consume one common sequence. Paths for
 * pickers wait in a queue of their own, so a choose step has to come before the step that opens
 * the picker.
 */
#include "setup_ui/DialogScript.h"

#include "setup_ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <sstream>

namespace Orvane::SetupUi
{
namespace
{
void Report(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

// Both the parser and Describe rely on this list: an action missing here gets no control number
// read and none shown in reports.
bool NeedsId(const std::string& action)
{
    return action == "type" || action == "check" || action == "select" || action == "press" ||
           action == "print";
}

template <typename Widget> Widget* Find(QDialog& window, int id)
{
    return window.findChild<Widget*>(ControlObjectName(id));
}

std::string Describe(const ScriptStep& step)
{
    return step.action + (NeedsId(step.action) ? " " + std::to_string(step.id) : "") +
           (step.argument.empty() ? "" : " " + step.argument);
}
} // namespace

std::vector<ScriptStep> ParseScript(const std::string& text)
{
    std::vector<ScriptStep> steps;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        // getline leaves the carriage return of a CRLF line in place; it would otherwise become
        // part of the action or argument.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        ScriptStep step;
        const std::size_t space = line.find(' ');
        step.action = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (NeedsId(step.action))
        {
            const std::size_t end = rest.find(' ');
            const std::string number = rest.substr(0, end);
            try
            {
                std::size_t used = 0;
                step.id = std::stoi(number, &used);
                // stoi stops at the first character that is no digit: "12x" gives 12 with 2 of 3
                // characters used. The throw sends such a number to the same handler as one stoi
                // itself refuses.
                if (used != number.size())
                {
                    throw std::invalid_argument(number);
                }
            }
            catch (const std::exception&)
            {
                Report("script: no control number in \"" + line + "\"");
                continue;
            }
            // For "type 5 ab c" the argument becomes "ab c". With "press 1" there is no second
            // space, and the npos test is needed because npos + 1 wraps to 0, which would make the
            // number itself the argument.
            rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        }
        else if (step.action != "close" && step.action != "choose" && step.action != "wait")
        {
            Report("script: no such step \"" + line + "\"");
            continue;
        }
        step.argument = rest;
        steps.push_back(std::move(step));
    }
    return steps;
}

// The handlers keep a pointer to this runner, so it must outlive their use by the host.
void ScriptRunner::Attach(QtDialogHost& host)
{
    m_host = &host;
    host.SetShownHandler([this](QDialog& window, DriverSupport::DSDialog& dialog) { Run(window, dialog); });
    host.SetPicker(
        [this](bool) -> std::optional<Support::orvane_wstring>
        {
            // An empty queue answers with no path; otherwise paths are handed out in the order of
            // their choose steps, each once.
            if (m_choices.empty())
            {
                return std::nullopt;
            }
            const std::string path = m_choices.front();
            m_choices.erase(m_choices.begin());
            return Support::orvane_wstring::FromUTF8(path);
        });
    host.SetWarner([](const Support::orvane_wstring& caption, const Support::orvane_wstring& text)
                   { Report("warning: " + caption.GetAsUTF8() + ": " + text.GetAsUTF8()); });
}

void ScriptRunner::Run(QDialog& window, DriverSupport::DSDialog& dialog)
{
    while (m_next < m_steps.size() && !dialog.IsEnded())
    {
        // The position moves on before the step runs, because a press may open a further dialog
        // and enter Run again. The inner call then starts at the following step, and the outer
        // loop goes on where the inner one stopped.
        const ScriptStep& step = m_steps[m_next++];
        Do(step, window, dialog);
    }
    if (!dialog.IsEnded())
    {
        Report("script: the steps ran out with dialog " + std::to_string(dialog.GetResourceId()) +
               " open; it is closed");
        window.reject();
    }
}

void ScriptRunner::Do(const ScriptStep& step, QDialog& window, DriverSupport::DSDialog& dialog)
{
    bool done = false;
    if (step.action == "type")
    {
        if (auto* edit = Find<QLineEdit>(window, step.id); edit != nullptr && edit->isEnabled())
        {
            // As typed: the edit's length limit and digits-only rule apply, and the model hears it.
            edit->selectAll();
            // insert replaces the selection, so an empty argument clears the edit.
            edit->insert(QString::fromStdString(step.argument));
            done = true;
        }
    }
    else if (step.action == "check")
    {
        if (auto* box = Find<QCheckBox>(window, step.id); box != nullptr && box->isEnabled())
        {
            // The click toggles the box, so it is made only when the state differs. An argument
            // other than "1" means unchecked.
            if (box->isChecked() != (step.argument == "1"))
            {
                box->click();
            }
            done = true;
        }
    }
    else if (step.action == "select")
    {
        auto* list = Find<QComboBox>(window, step.id);
        const int index = std::atoi(step.argument.c_str());
        if (list != nullptr && list->isEnabled() && index >= 0 && index < list->count())
        {
            list->setCurrentIndex(index);
            // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is
            // emitted here for the handlers that listen to it.
            emit list->activated(index);
            done = true;
        }
    }
    else if (step.action == "press")
    {
        if (auto* button = Find<QPushButton>(window, step.id); button != nullptr && button->isEnabled())
        {
            button->click();
            done = true;
        }
    }
    else if (step.action == "close")
    {
        window.reject();
        done = true;
    }
    else if (step.action == "wait")
    {
        if (m_host != nullptr)
        {
            m_host->WaitForWork(dialog);
        }
        done = true;
    }
    else if (step.action == "choose")
    {
        m_choices.push_back(step.argument);
        done = true;
    }
    else if (step.action == "print")
    {
        try
        {
            // Text and check mark come from the dialog's model, not from the widget. An
            // out_of_range from the lookup leaves done false, so the step is reported below.
            const DriverSupport::DSControl& control = dialog.Get(step.id);
            const bool box = control.kind == DriverSupport::DSControlKind::kCheckBox;
            Report("control " + std::to_string(step.id) + ": " + control.text.GetAsUTF8() +
                   (!box              ? ""
                    : control.checked ? " [checked]"
                                      : " [unchecked]"));
            done = true;
        }
        catch (const std::out_of_range&)
        {
        }
    }
    if (!done)
    {
        Report("script: \"" + Describe(step) + "\" could not be done in dialog " +
               std::to_string(dialog.GetResourceId()));
    }
}
} // namespace Orvane::SetupUi
