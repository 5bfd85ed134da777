// A front end for tests: each dialog it is asked to show runs the next script given for its
// resource (or is closed when none is left), and warnings, cursor changes and picker questions are
// kept for the test to read.
#pragma once

#include "driver_support/DSDialog.h"
#include "driver_support/IDSDialogHost.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace OrvaneTest
{
class ScriptedDialogHost : public Orvane::DriverSupport::IDSDialogHost
{
public:
    using Dialog = Orvane::DriverSupport::DSDialog;
    using Script = std::function<void(Dialog&)>;
    using Text = Orvane::Support::orvane_wstring;

    // The script of the next opening of the dialog with that resource number.
    void On(int resourceId, Script script) { m_scripts[resourceId].push_back(std::move(script)); }

    void RunModal(Dialog& dialog) override
    {
        opened.push_back(dialog.GetResourceId());
        std::deque<Script>& scripts = m_scripts[dialog.GetResourceId()];
        if (!scripts.empty())
        {
            const Script script = std::move(scripts.front());
            scripts.pop_front();
            script(dialog);
        }
        if (!dialog.IsEnded())
        {
            dialog.UserClose();
        }
    }
    void ShowWarning(const Dialog& owner, const Text& caption, const Text& text) override
    {
        warnings.push_back({owner.GetResourceId(), caption.GetAsUTF8(), text.GetAsUTF8()});
    }
    void SetWaitCursor(bool busy) override { cursor.push_back(busy); }
    std::optional<Text> ChooseFile(const Dialog&) override { return file; }
    std::optional<Text> ChooseFolder(const Dialog&, const Text& title) override
    {
        folderTitles.push_back(title.GetAsUTF8());
        return folder;
    }

    struct Warning
    {
        int dialog;
        std::string caption;
        std::string text;
    };
    std::vector<int> opened;
    std::vector<Warning> warnings;
    std::vector<bool> cursor;
    std::vector<std::string> folderTitles;
    std::optional<Text> file;
    std::optional<Text> folder;

private:
    std::map<int, std::deque<Script>> m_scripts;
};

inline Orvane::Support::orvane_wstring W(const char* utf8)
{
    return Orvane::Support::orvane_wstring::FromUTF8(utf8);
}
inline std::string U(const Orvane::Support::orvane_wstring& text)
{
    return text.GetAsUTF8();
}
} // namespace OrvaneTest
