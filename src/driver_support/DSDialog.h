// A setup dialog as a toolkit-neutral model: its controls with their texts, enabled states,
// checks and list items, and the handler that reacts to what the user does. A front end shows
// the controls and feeds the user's actions in; unit tests drive the same actions from scripts.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace Orvane::DriverSupport
{
class IDSDialogHost;

enum class DSControlKind
{
    kLabel,
    kGroupBox,
    kEdit,
    kCheckBox,
    kComboBox, // a drop-down list: the user picks one of its items
    kButton,
};

// What the handler is told about a control.
enum class DSNotification
{
    kClicked,         // a button pressed, a check box toggled
    kEditUpdate,      // an edit's text is about to be shown changed
    kEditChange,      // an edit's text changed
    kSelectionChange, // a list's selection changed
};

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Style bits of a control.
enum DSControlStyle : unsigned
{
    kStyleNone = 0,
    kStyleDigitsOnly = 1u << 0, // edits: the user may type digits only
    kStylePassword = 1u << 1,   // edits: the text shows as bullets
    kStyleMultiLine = 1u << 2,  // edits: several lines, scrolled
    kStyleReadOnly = 1u << 3,   // edits: the user cannot change the text
    kStyleDefault = 1u << 4,    // buttons: Enter presses it
};

// Whether an edit of style kStyleDigitsOnly takes the text: digits only (no text at all included).
bool TakesDigitsOnly(const std::u16string& text);

struct DSControl
{
    int id = 0;
    DSControlKind kind = DSControlKind::kLabel;
    // The content of an edit; the caption of anything else.
    Support::orvane_wstring text;
    bool enabled = true;
    bool checked = false;
    std::vector<Support::orvane_wstring> items;
    int selection = -1;
    // Edits: the most characters the user may type; 0 for no limit.
    int limit = 0;
    unsigned style = kStyleNone;
    // The label control that names this one; 0 for none.
    int labelId = 0;
    // The group box the control sits in; 0 for the dialog itself.
    int group = 0;
    // Its cell in the grid of its group (or of the dialog).
    int row = 0;
    int column = 0;
    int columnSpan = 1;

    bool Has(DSControlStyle bit) const noexcept { return (style & bit) != 0; }
};

// One control of a dialog's template: what the dialog starts with.
struct DSControlTemplate
{
    int id;
    DSControlKind kind;
    const char16_t* text;
    unsigned style;
    int labelId;
    int group;
    int row;
    int column;
    int columnSpan;
};

class DSDialog
{
public:
    using Procedure = std::function<void(DSDialog&, int control, DSNotification)>;

    // parent (not owned, may be null) is the dialog that opens this one.
    DSDialog(IDSDialogHost& host, const DSDialog* parent, int resourceId,
             const Support::orvane_wstring& title, int width, int height,
             std::initializer_list<DSControlTemplate> controls);
    DSDialog(const DSDialog&) = delete;
    DSDialog& operator=(const DSDialog&) = delete;

    int GetResourceId() const noexcept { return m_resourceId; }
    const Support::orvane_wstring& GetTitle() const noexcept { return m_title; }
    void SetTitle(const Support::orvane_wstring& title);
    // The size in dialog units, a hint for the front end.
    int GetWidth() const noexcept { return m_width; }
    int GetHeight() const noexcept { return m_height; }
    // 0 keeps the front end's default icon.
    int GetIconId() const noexcept { return m_iconId; }
    void SetIconId(int icon);
    // Whether the dialog is to be centred on its parent (or on the screen without one).
    bool IsCentred() const noexcept { return m_centred; }
    void SetCentred(bool centred);
    IDSDialogHost& GetHost() const noexcept { return m_host; }
    const DSDialog* GetParent() const noexcept { return m_parent; }
    // Grows at every change, so a front end knows when to read the controls again.
    std::uint64_t GetRevision() const noexcept { return m_revision; }

    // In tab order.
    const std::vector<DSControl>& GetControls() const noexcept { return m_controls; }
    // An unknown id throws std::out_of_range.
    const DSControl& Get(int id) const;

    // What the handlers do: each changes the control without telling the handler.
    void SetText(int id, const Support::orvane_wstring& text);
    const Support::orvane_wstring& GetText(int id) const { return Get(id).text; }
    void Enable(int id, bool enabled);
    bool IsEnabled(int id) const { return Get(id).enabled; }
    void SetCheck(int id, bool checked);
    bool IsChecked(int id) const { return Get(id).checked; }
    void SetLimit(int id, int limit);
    void ClearItems(int id);
    void AddItem(int id, const Support::orvane_wstring& item);
    // -1 (or any index outside the items) selects nothing.
    void SetSelection(int id, int index);
    int GetSelection(int id) const { return Get(id).selection; }

    // The procedure runs for every user action; a dialog without one ignores them.
    void SetProcedure(Procedure procedure) { m_procedure = std::move(procedure); }

    // What the user does: the control changes as it would under the user's hands, then the
    // procedure hears of it. A disabled control, a read-only edit or an ended dialog refuses
    // (false), as does a text with a non-digit for a digits-only edit; the limit cuts a text.
    bool UserType(int id, const Support::orvane_wstring& text);
    bool UserCheck(int id, bool checked);
    bool UserSelect(int id, int index);
    bool UserPress(int id);
    // Esc or the close box: the cancel command.
    void UserClose();

    void End(int result);
    bool IsEnded() const noexcept { return m_ended; }
    // kIdOk, or 0 for a dialog cancelled (or not ended).
    int GetResult() const noexcept { return m_result; }

    // One line a control: id, kind, enabled, checked, selection, text and items.
    std::string Describe() const;

private:
    DSControl& Find(int id);
    void Notify(int id, DSNotification notification);
    void Changed() noexcept { ++m_revision; }

    IDSDialogHost& m_host;
    const DSDialog* m_parent;
    int m_resourceId;
    Support::orvane_wstring m_title;
    int m_width;
    int m_height;
    int m_iconId = 0;
    bool m_centred = false;
    std::vector<DSControl> m_controls;
    Procedure m_procedure;
    std::uint64_t m_revision = 0;
    bool m_ended = false;
    int m_result = 0;
};
} // namespace Orvane::DriverSupport
