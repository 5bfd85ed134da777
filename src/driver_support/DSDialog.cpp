/*
 * Keeps a dialog's controls in one list and changes them by two routes. Handler code uses the
 * setters, which store the value and raise the revision but stay silent. The User methods first
 * test whether the action is allowed, then store it, and then call the procedure, which may in
 * turn use the setters or End on the same dialog. Once End has run, the User methods refuse, while
 * the setters still work. Describe turns the current state into text.
 */
#include "driver_support/DSDialog.h"

#include <algorithm>
#include <stdexcept>

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

namespace
{
const char* KindName(DSControlKind kind)
{
    switch (kind)
    {
    case DSControlKind::kLabel:
        return "label";
    case DSControlKind::kGroupBox:
        return "group";
    case DSControlKind::kEdit:
        return "edit";
    case DSControlKind::kCheckBox:
        return "check";
    case DSControlKind::kComboBox:
        return "combo";
    case DSControlKind::kButton:
        return "button";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of the function.
    return "?";
}

// A text for one line of Describe: quoted, with line breaks and quotes escaped.
std::string Quoted(const orvane_wstring& text)
{
    std::string out = "\"";
    // Going byte by byte is enough: in UTF-8 every byte of a multi-byte character is 0x80 or
    // above, so none can be mistaken for a quote, backslash or line break.
    for (const char c : text.GetAsUTF8())
    {
        switch (c)
        {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}
} // namespace

bool TakesDigitsOnly(const std::u16string& text)
{
    // ASCII digits only: digits of other scripts, a sign or a space make it false.
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

DSDialog::DSDialog(IDSDialogHost& host, const DSDialog* parent, int resourceId, const orvane_wstring& title,
                   int width, int height, std::initializer_list<DSControlTemplate> controls)
    : m_host(host), m_parent(parent), m_resourceId(resourceId), m_title(title), m_width(width),
      m_height(height)
{
    m_controls.reserve(controls.size());
    for (const DSControlTemplate& entry : controls)
    {
        DSControl control;
        control.id = entry.id;
        control.kind = entry.kind;
        // A template may leave its text null. What the template lacks (enabled, checked, items,
        // selection, limit) keeps DSControl's own defaults.
        control.text = orvane_wstring(entry.text != nullptr ? entry.text : u"");
        control.style = entry.style;
        control.labelId = entry.labelId;
        control.group = entry.group;
        control.row = entry.row;
        control.column = entry.column;
        control.columnSpan = entry.columnSpan;
        m_controls.push_back(std::move(control));
    }
}

void DSDialog::SetTitle(const orvane_wstring& title)
{
    m_title = title;
    Changed();
}

void DSDialog::SetIconId(int icon)
{
    m_iconId = icon;
    Changed();
}

void DSDialog::SetCentred(bool centred)
{
    m_centred = centred;
    Changed();
}

const DSControl& DSDialog::Get(int id) const
{
    // The first match wins if an id occurs twice. The list does not grow after the constructor, so
    // the returned reference holds as long as the dialog does.
    const auto found =
        std::find_if(m_controls.begin(), m_controls.end(), [id](const DSControl& c) { return c.id == id; });
    if (found == m_controls.end())
    {
        throw std::out_of_range("no control " + std::to_string(id) + " in dialog " +
                                std::to_string(m_resourceId));
    }
    return *found;
}

DSControl& DSDialog::Find(int id)
{
    // Shares Get's search and its exception; the cast is legal because this dialog is not const
    // here.
    return const_cast<DSControl&>(static_cast<const DSDialog&>(*this).Get(id));
}

void DSDialog::SetText(int id, const orvane_wstring& text)
{
    // A null text is stored as an empty one. Neither the limit nor the digits-only style is
    // applied here; they bind only UserType.
    Find(id).text = text.IsNull() ? orvane_wstring(u"") : text;
    Changed();
}

void DSDialog::Enable(int id, bool enabled)
{
    Find(id).enabled = enabled;
    Changed();
}

void DSDialog::SetCheck(int id, bool checked)
{
    Find(id).checked = checked;
    Changed();
}

void DSDialog::SetLimit(int id, int limit)
{
    // A negative limit becomes 0, which means no limit.
    Find(id).limit = std::max(limit, 0);
    Changed();
}

void DSDialog::ClearItems(int id)
{
    DSControl& control = Find(id);
    control.items.clear();
    // The old index would point into a list that is gone.
    control.selection = -1;
    Changed();
}

void DSDialog::AddItem(int id, const orvane_wstring& item)
{
    Find(id).items.push_back(item);
    Changed();
}

void DSDialog::SetSelection(int id, int index)
{
    DSControl& control = Find(id);
    control.selection = index >= 0 && index < static_cast<int>(control.items.size()) ? index : -1;
    Changed();
}

bool DSDialog::UserType(int id, const orvane_wstring& text)
{
    DSControl& control = Find(id);
    if (m_ended || !control.enabled || control.kind != DSControlKind::kEdit || control.Has(kStyleReadOnly))
    {
        return false;
    }
    std::u16string typed = text.IsNull() ? std::u16string() : text.GetAsWString();
    // The whole text is tested before the cut: with a limit of 2, "12a" is refused, not shortened
    // to "12".
    if (control.Has(kStyleDigitsOnly) && !TakesDigitsOnly(typed))
    {
        return false;
    }
    if (control.limit > 0 && typed.size() > static_cast<std::size_t>(control.limit))
    {
        // The limit counts UTF-16 units: with a limit of 3, "12345" becomes "123".
        typed.resize(static_cast<std::size_t>(control.limit));
    }
    control.text = orvane_wstring(typed);
    Changed();
    // Sent after the text is stored, so the procedure already reads the new one; typing the same
    // text again notifies too.
    Notify(id, DSNotification::kEditUpdate);
    Notify(id, DSNotification::kEditChange);
    return true;
}

bool DSDialog::UserCheck(int id, bool checked)
{
    DSControl& control = Find(id);
    if (m_ended || !control.enabled || control.kind != DSControlKind::kCheckBox)
    {
        return false;
    }
    // Setting the state it already has succeeds without a notification or a new revision.
    if (control.checked != checked)
    {
        control.checked = checked;
        Changed();
        Notify(id, DSNotification::kClicked);
    }
    return true;
}

bool DSDialog::UserSelect(int id, int index)
{
    DSControl& control = Find(id);
    // Unlike SetSelection, an index outside the items is refused, so the user cannot clear a
    // selection.
    if (m_ended || !control.enabled || control.kind != DSControlKind::kComboBox || index < 0 ||
        index >= static_cast<int>(control.items.size()))
    {
        return false;
    }
    if (control.selection != index)
    {
        control.selection = index;
        Changed();
        Notify(id, DSNotification::kSelectionChange);
    }
    return true;
}

bool DSDialog::UserPress(int id)
{
    const DSControl& control = Get(id);
    if (m_ended || !control.enabled || control.kind != DSControlKind::kButton)
    {
        return false;
    }
    Notify(id, DSNotification::kClicked);
    return true;
}

void DSDialog::UserClose()
{
    if (!m_ended)
    {
        // No control is looked up, so this works without a cancel button or with a disabled one.
        // The dialog ends only if the procedure calls End.
        Notify(kIdCancel, DSNotification::kClicked);
    }
}

void DSDialog::End(int result)
{
    m_ended = true;
    m_result = result;
    Changed();
}

void DSDialog::Notify(int id, DSNotification notification)
{
    // Calling an empty std::function would throw. The procedure runs before the User method
    // returns.
    if (m_procedure)
    {
        m_procedure(*this, id, notification);
    }
}

std::string DSDialog::Describe() const
{
    // A disabled edit 5 holding a"b gives the line: 5 edit disabled "a\"b". An empty password
    // shows as "", so it can be told from one that is set.
    std::string out = "dialog " + std::to_string(m_resourceId) + " " + Quoted(m_title) + "\n";
    for (const DSControl& c : m_controls)
    {
        out += std::to_string(c.id) + " " + KindName(c.kind) + (c.enabled ? "" : " disabled");
        if (c.kind == DSControlKind::kCheckBox)
        {
            out += c.checked ? " checked" : " unchecked";
        }
        // A password never reaches a log in the clear.
        out += " " + (c.Has(kStylePassword) && !c.text.IsEmpty() ? std::string("\"***\"") : Quoted(c.text));
        if (c.kind == DSControlKind::kComboBox)
        {
            out += " selection=" + std::to_string(c.selection);
            for (const orvane_wstring& item : c.items)
            {
                out += " " + Quoted(item);
            }
        }
        out += "\n";
    }
    return out;
}
} // namespace Orvane::DriverSupport
