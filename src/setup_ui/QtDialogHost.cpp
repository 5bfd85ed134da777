/*
 * Shows a dialog model as a modal Qt window and carries user steps back into the model. RunModal
 * builds a widget per control, lays them out, fills them from the model and runs the window's
 * event loop; signal handlers change the model first, and Sync then copies the model back to the
 * widgets. Background work runs on a thread of its own, while its flags stay on the dialog's
 * thread because the worker ends by posting Finish to the event loop. RunModal registers the
 * window before it starts queued work, and ends that work before the window is destroyed.
 */
#include "setup_ui/QtDialogHost.h"

#include "driver_support/DSDialogUtils.h"
#include "setup_ui/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <thread>

namespace Orvane::SetupUi
{
using DriverSupport::DSControl;
using DriverSupport::DSControlKind;
using DriverSupport::DSDialog;

namespace
{
// The window of one dialog. Esc and the close box are the model's close command; the window
// closes only when the model has ended the dialog.
class ModelWindow : public QDialog
{
public:
    ModelWindow(DSDialog& dialog, QWidget* parent) : QDialog(parent), m_dialog(dialog) {}

    // Keyed by control id. RunModal fills the map completely before Lay, which looks ids up with
    // at() and would throw on a gap.
    std::map<int, QWidget*> widgets;

    // Reads every widget back from the model; closes the window once the dialog has ended.
    void Sync()
    {
        for (const DSControl& control : m_dialog.GetControls())
        {
            const auto found = widgets.find(control.id);
            if (found != widgets.end())
            {
                SyncWidget(control, *found->second);
            }
        }
        // The first Sync runs before the window is shown, so a dialog that has already ended is
        // not closed here; RunModal checks for that itself.
        if (m_dialog.IsEnded() && isVisible())
        {
            // done() closes the window without passing through reject(), so closing does not send
            // the model a second close command.
            done(m_dialog.GetResult() == DriverSupport::kIdOk ? QDialog::Accepted : QDialog::Rejected);
        }
    }

    void reject() override
    {
        // The base reject() is not called: if the model refuses to end, Sync leaves the window
        // open.
        m_dialog.UserClose();
        Sync();
    }

    // Where the window goes once its size is settled: centred on its parent, or on the screen.
    void SetPlacement(std::function<void(QDialog&)> place) { m_place = std::move(place); }

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        if (m_place)
        {
            m_place(*this);
        }
    }

private:
    static void SyncWidget(const DSControl& control, QWidget& widget)
    {
        // Keeps the widget from signalling changes that come from the model rather than from the
        // user.
        const QSignalBlocker block(&widget);
        widget.setEnabled(control.enabled);
        const QString text = ToQString(control.text);
        if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        {
            // setText moves the cursor to the end and drops the selection, so it is called only
            // for a real difference. Otherwise typing in the middle of a field would throw the
            // cursor to its end after each key.
            if (edit->text() != text)
            {
                edit->setText(text);
            }
        }
        else if (auto* area = qobject_cast<QPlainTextEdit*>(&widget))
        {
            // The text area gives its lines back separated by "\n" alone. Without this conversion
            // a text with "\r\n" would differ on every Sync and be set again, losing the scroll
            // position.
            const QString shown = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (area->toPlainText() != shown)
            {
                area->setPlainText(shown);
            }
        }
        else if (auto* box = qobject_cast<QCheckBox*>(&widget))
        {
            box->setText(text);
            box->setChecked(control.checked);
        }
        else if (auto* list = qobject_cast<QComboBox*>(&widget))
        {
            QStringList items;
            for (const Support::orvane_wstring& item : control.items)
            {
                items << ToQString(item);
            }
            QStringList shown;
            for (int i = 0; i < list->count(); ++i)
            {
                shown << list->itemText(i);
            }
            // The list is rebuilt only when its entries differ. Rebuilding also changes the
            // current index, so the selection is set afterwards in either case; -1 shows no entry.
            if (shown != items)
            {
                list->clear();
                list->addItems(items);
            }
            list->setCurrentIndex(control.selection);
        }
        else if (auto* group = qobject_cast<QGroupBox*>(&widget))
        {
            group->setTitle(text);
        }
        else if (auto* button = qobject_cast<QPushButton*>(&widget))
        {
            button->setText(text);
        }
        else if (auto* label = qobject_cast<QLabel*>(&widget))
        {
            label->setText(text);
        }
    }

    DSDialog& m_dialog;
    std::function<void(QDialog&)> m_place;
};

// Builds a widget without text, enabled state or parent: the first Sync supplies the first two,
// and adding it to a layout in Lay supplies the parent. The handlers hold references to the dialog
// and the window, which both outlive the widget, as it is a child of the window. They are tied to
// signals that only user action raises, so Sync cannot set them off.
QWidget* MakeWidget(const DSControl& control, DSDialog& dialog, ModelWindow& window)
{
    const int id = control.id;
    // Every user step goes into the model first; the window is then read back from it.
    const auto after = [&window] { window.Sync(); };
    switch (control.kind)
    {
    case DSControlKind::kLabel:
        return new QLabel;
    case DSControlKind::kGroupBox:
    {
        auto* group = new QGroupBox;
        // Lay finds this grid through the box's layout() and puts the group's controls into it.
        new QGridLayout(group);
        return group;
    }
    case DSControlKind::kEdit:
    {
        if (control.Has(DriverSupport::kStyleMultiLine))
        {
            auto* area = new QPlainTextEdit;
            area->setReadOnly(control.Has(DriverSupport::kStyleReadOnly));
            return area;
        }
        auto* edit = new QLineEdit;
        // A limit of 0 leaves the line edit's own maximum in place rather than forbidding input.
        if (control.limit > 0)
        {
            edit->setMaxLength(control.limit);
        }
        if (control.Has(DriverSupport::kStyleDigitsOnly))
        {
            // The pattern also matches the empty text, so the field can be cleared; typing "a"
            // after "12" is refused and leaves "12". The edit owns the validator.
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        }
        if (control.Has(DriverSupport::kStylePassword))
        {
            edit->setEchoMode(QLineEdit::Password);
        }
        edit->setReadOnly(control.Has(DriverSupport::kStyleReadOnly));
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [&dialog, id, after](const QString& text)
                         {
                             dialog.UserType(id, ToOrvane(text));
                             after();
                         });
        return edit;
    }
    case DSControlKind::kCheckBox:
    {
        auto* box = new QCheckBox;
        QObject::connect(box, &QCheckBox::clicked, box,
                         [&dialog, id, after](bool checked)
                         {
                             dialog.UserCheck(id, checked);
                             after();
                         });
        return box;
    }
    case DSControlKind::kComboBox:
    {
        auto* list = new QComboBox;
        list->setEditable(false);
        QObject::connect(list, &QComboBox::activated, list,
                         [&dialog, id, after](int index)
                         {
                             dialog.UserSelect(id, index);
                             after();
                         });
        return list;
    }
    case DSControlKind::kButton:
    {
        auto* button = new QPushButton;
        button->setDefault(control.Has(DriverSupport::kStyleDefault));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press whichever button has the focus. Turning this off leaves Enter to the button the
        // model marks.
        button->setAutoDefault(control.Has(DriverSupport::kStyleDefault));
        QObject::connect(button, &QPushButton::clicked, button,
                         [&dialog, id, after]
                         {
                             dialog.UserPress(id);
                             after();
                         });
        return button;
    }
    }
    // A kind without a case still gets an empty widget, so the map holds no null pointers.
    return new QWidget;
}

// The row of OK and Cancel: other controls of that row at the left, the buttons at the right.
bool IsButtonRow(const DSDialog& dialog, int group, int row)
{
    const auto& controls = dialog.GetControls();
    return group == 0 &&
           std::any_of(controls.begin(), controls.end(),
                       [row](const DSControl& c)
                       {
                           return c.group == 0 && c.row == row &&
                                  (c.id == DriverSupport::kIdOk || c.id == DriverSupport::kIdCancel);
                       });
}

void Lay(const DSDialog& dialog, ModelWindow& window)
{
    // Installing the layout on the window makes the window the parent, and so the owner, of the
    // widgets added below.
    auto* outer = new QVBoxLayout(&window);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    QHBoxLayout* buttonsRight = nullptr;
    std::vector<const DSControl*> ordered;
    for (const DSControl& control : dialog.GetControls())
    {
        ordered.push_back(&control);
    }
    // Order matters for the button row, whose horizontal layout knows no column numbers: buttons
    // at columns 1 and 0 are added as 0, then 1. Controls with equal positions keep the model's
    // order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const DSControl* a, const DSControl* b) {
                         return std::tie(a->group, a->row, a->column) < std::tie(b->group, b->row, b->column);
                     });
    for (const DSControl* control : ordered)
    {
        QWidget* widget = window.widgets.at(control->id);
        if (IsButtonRow(dialog, control->group, control->row))
        {
            if (control->kind == DSControlKind::kButton)
            {
                // The stretch is added once, before the first button, and pushes all the buttons
                // to the right edge.
                if (buttonsRight == nullptr)
                {
                    buttons->addStretch(1);
                    buttonsRight = buttons;
                }
                buttons->addWidget(widget);
            }
            else
            {
                // Position 0 keeps the control to the left of the stretch even when a button was
                // added before it.
                buttons->insertWidget(0, widget);
            }
            continue;
        }
        QGridLayout* target = grid;
        // A group number is the id of the group box that holds the control. If there is no such
        // box, the control goes into the window's own grid.
        if (control->group != 0)
        {
            const auto box = window.widgets.find(control->group);
            if (box != window.widgets.end() && box->second->layout() != nullptr)
            {
                // The cast relies on MakeWidget giving a layout to group boxes alone, and that
                // layout being a QGridLayout.
                target = static_cast<QGridLayout*>(box->second->layout());
            }
        }
        // A span of 0 counts as 1, while a span of 3 stays 3.
        target->addWidget(widget, control->row, control->column, 1, std::max(1, control->columnSpan));
    }
    // Room the dialog has beyond its fields goes below them, unless a text area can use it.
    const auto& controls = dialog.GetControls();
    if (std::none_of(controls.begin(), controls.end(),
                     [](const DSControl& c) { return c.Has(DriverSupport::kStyleMultiLine); }))
    {
        outer->addStretch(1);
    }
    if (buttons->count() > 0)
    {
        outer->addLayout(buttons);
    }
    else
    {
        // A layout that was never added has no parent to delete it.
        delete buttons;
    }
}

DriverSupport::DSRect ToRect(const QRect& rect)
{
    // Right and bottom lie one past the last pixel: left 10 and width 100 give 110, whereas
    // QRect::right() would give 109.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// The vendor's icon, drawn: a white letter on the vendor's blue.
QIcon VendorIcon()
{
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(44);
    painter.setFont(font);
    // The pen was switched off for the background, and text is drawn with the pen, so it has to be
    // set again.
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("V"));
    return QIcon(picture);
}
} // namespace

// One piece of background work; all but the thread's run of work is the dialog's thread's.
struct QtDialogHost::Work
{
    const DSDialog* dialog = nullptr;
    std::function<void()> work;
    std::function<void()> cancel;
    std::function<void()> finished;
    std::function<void()> sync; // reads the window back from the model
    std::thread thread;
    // False while the work is queued for a window that is not open yet; such a run has no thread
    // to join.
    bool started = false;
    bool done = false;
    // Cleared by EndWork, after which Finish no longer calls finished or sync.
    bool windowOpen = false;
    // The loop in which EndWork waits, or null. Finish quits it.
    QEventLoop* waiting = nullptr;
};

// On the dialog's thread, once the work's thread is done.
void QtDialogHost::Finish(Work& run)
{
    // Set before the callbacks, so that IsWorking no longer counts this run when finished asks.
    run.done = true;
    if (run.windowOpen)
    {
        // Exceptions must not travel out through Qt's event loop. If finished throws, sync is
        // skipped.
        try
        {
            run.finished();
            run.sync();
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "vazedezodbc-setup: %s\n", e.what());
        }
    }
    if (run.waiting != nullptr)
    {
        run.waiting->quit();
    }
}

QString ControlObjectName(int id)
{
    return QStringLiteral("control-%1").arg(id);
}

QDialog* QtDialogHost::WindowOf(const DSDialog& dialog) const
{
    for (const Open& open : m_open)
    {
        if (open.dialog == &dialog)
        {
            return open.window;
        }
    }
    return nullptr;
}

void QtDialogHost::RunModal(DSDialog& dialog)
{
    QWidget* parent = dialog.GetParent() != nullptr ? WindowOf(*dialog.GetParent()) : nullptr;
    // A dialog without an open parent of its own belongs to the innermost open window, so that it
    // stays above it.
    if (parent == nullptr && !m_open.empty())
    {
        parent = m_open.back().window;
    }
    ModelWindow window(dialog, parent);
    window.setWindowTitle(ToQString(dialog.GetTitle()));
    if (dialog.GetIconId() == DriverSupport::kVendorIconId)
    {
        window.setWindowIcon(VendorIcon());
    }
    window.setModal(true);
    for (const DSControl& control : dialog.GetControls())
    {
        QWidget* widget = MakeWidget(control, dialog, window);
        widget->setObjectName(ControlObjectName(control.id));
        window.widgets.emplace(control.id, widget);
    }
    // A second pass, because a label may come after the control it names. The buddy receives the
    // focus when the label's shortcut key is pressed; label id 0 means no label.
    for (const DSControl& control : dialog.GetControls())
    {
        const auto label = window.widgets.find(control.labelId);
        if (control.labelId != 0 && label != window.widgets.end())
        {
            if (auto* text = qobject_cast<QLabel*>(label->second))
            {
                text->setBuddy(window.widgets.at(control.id));
            }
        }
    }
    Lay(dialog, window);
    // Texts must be in place before adjustSize measures the window.
    window.Sync();
    // The model may have ended before anything was shown. Its work is still only queued, as the
    // window is not in m_open yet, so dropping the entries is enough and nothing needs joining.
    if (dialog.IsEnded())
    {
        std::erase_if(m_work, [&dialog](const std::shared_ptr<Work>& run) { return run->dialog == &dialog; });
        return;
    }
    // The model's size is in dialog units: a quarter of the average character wide, an eighth of
    // a line high.
    const QFontMetrics metrics(window.font());
    const QSize hinted(dialog.GetWidth() * metrics.averageCharWidth() / 4,
                       dialog.GetHeight() * metrics.height() / 8);
    window.adjustSize();
    // The larger of the layout's size and the model's size wins in each direction. The 1600 by
    // 1200 cap holds for the model's size only.
    window.resize(window.size().expandedTo(hinted.boundedTo(QSize(1600, 1200))));
    if (dialog.IsCentred())
    {
        window.SetPlacement(
            [parent](QDialog& shown)
            {
                // With a parent, its screen is used, so the dialog opens on the same monitor.
                const QScreen* screen =
                    parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
                if (screen == nullptr)
                {
                    return;
                }
                const DriverSupport::DSPoint origin = DriverSupport::DSDialogUtils::CenteredOrigin(
                    ToRect(QRect(QPoint(), shown.frameSize())),
                    parent != nullptr ? std::optional(ToRect(parent->frameGeometry())) : std::nullopt,
                    ToRect(screen->availableGeometry()));
                shown.move(origin.x, origin.y);
            });
    }
    // From here on WindowOf finds the window, and RunInBackground starts new work at once; what
    // was queued earlier is started by the loop below.
    m_open.push_back({&dialog, &window});
    for (const std::shared_ptr<Work>& run : std::vector(m_work))
    {
        if (run->dialog == &dialog && !run->started)
        {
            Start(run, [&window] { window.Sync(); });
        }
    }
    if (m_shown)
    {
        // The zero timer fires only once exec() runs its event loop, when the window is already
        // shown. With the window as its context, the call is dropped if the window is gone.
        QTimer::singleShot(0, &window, [this, &window, &dialog] { m_shown(window, dialog); });
    }
    window.exec();
    // Must come before the window goes out of scope, since the runs' sync functions refer to it.
    // Nested dialogs have removed their own entries by now, so the last one is this dialog's.
    EndWork(dialog);
    m_open.pop_back();
}

void QtDialogHost::RunInBackground(DSDialog& dialog, std::function<void()> work, std::function<void()> cancel,
                                   std::function<void()> finished)
{
    // Shared between m_work, the thread and the posted Finish, so the run lives until the last of
    // them lets go.
    auto run = std::make_shared<Work>();
    run->dialog = &dialog;
    run->work = std::move(work);
    run->cancel = std::move(cancel);
    run->finished = std::move(finished);
    m_work.push_back(run);
    // The cast holds because RunModal registers nothing but ModelWindow objects.
    if (auto* window = static_cast<ModelWindow*>(WindowOf(dialog)))
    {
        Start(run, [window] { window->Sync(); });
    }
}

void QtDialogHost::Start(const std::shared_ptr<Work>& run, std::function<void()> sync)
{
    // The callback and flags are set before the thread exists, and afterwards only the dialog's
    // thread touches them, so they need no lock.
    run->sync = std::move(sync);
    run->started = true;
    run->windowOpen = true;
    run->thread = std::thread(
        [run]
        {
            try
            {
                run->work();
            }
            catch (...)
            {
                // An exception leaving a thread's function would terminate the program. Finish is
                // posted after a failure too, so finished also runs for work that threw.
                std::fputs("vazedezodbc-setup: background work failed\n", stderr);
            }
            // Queued to the application object, so Finish runs on its thread, from whichever event
            // loop is active there, including the one in EndWork.
            QMetaObject::invokeMethod(qApp, [run] { Finish(*run); }, Qt::QueuedConnection);
        });
}

void QtDialogHost::EndWork(const DSDialog& dialog)
{
    // Walks a copy, because cancel and the nested event loop can run code that changes m_work.
    for (const std::shared_ptr<Work>& run : std::vector(m_work))
    {
        if (run->dialog != &dialog || !run->started)
        {
            continue;
        }
        // Cleared before cancel and the wait, so that a Finish delivered during either leaves the
        // closed dialog alone.
        run->windowOpen = false;
        if (!run->done)
        {
            run->cancel();
        }
        // Asked again because cancel may have let events run. If Finish had already been
        // delivered, nothing would quit the loop below.
        if (!run->done)
        {
            QEventLoop loop;
            run->waiting = &loop;
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            run->waiting = nullptr;
        }
        // Posting Finish is the thread's last step, so this waits only briefly. Destroying a
        // thread that was not joined would terminate the program.
        run->thread.join();
    }
    std::erase_if(m_work, [&dialog](const std::shared_ptr<Work>& run) { return run->dialog == &dialog; });
}

bool QtDialogHost::IsWorking(const DSDialog& dialog) const
{
    // Queued work does not count. A run counts until Finish has been delivered, even if its thread
    // has already returned.
    return std::any_of(m_work.begin(), m_work.end(), [&dialog](const std::shared_ptr<Work>& run)
                       { return run->dialog == &dialog && run->started && !run->done; });
}

void QtDialogHost::WaitForWork(const DSDialog& dialog) const
{
    while (IsWorking(dialog))
    {
        // Sleeps until an event arrives instead of spinning; the posted Finish is such an event.
        // It has to run on the dialog's thread, or Finish would not be handled here.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void QtDialogHost::ShowWarning(const DSDialog& owner, const Support::orvane_wstring& caption,
                               const Support::orvane_wstring& text)
{
    if (m_warner)
    {
        m_warner(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, ToQString(caption), ToQString(text), QMessageBox::Ok,
                    WindowOf(owner));
    box.exec();
}

void QtDialogHost::SetWaitCursor(bool busy)
{
    if (busy)
    {
        // Override cursors form a stack, so each true needs its own false. A false with nothing on
        // the stack does nothing.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    else if (QApplication::overrideCursor() != nullptr)
    {
        QApplication::restoreOverrideCursor();
    }
}

std::optional<Support::orvane_wstring> QtDialogHost::ChooseFile(const DSDialog& owner)
{
    if (m_picker)
    {
        return m_picker(false);
    }
    const QString path = QFileDialog::getOpenFileName(WindowOf(owner));
    // Cancelling the file dialog gives an empty path, which is reported as no choice.
    return path.isEmpty() ? std::nullopt : std::optional(ToOrvane(path));
}

std::optional<Support::orvane_wstring> QtDialogHost::ChooseFolder(const DSDialog& owner,
                                                                  const Support::orvane_wstring& title)
{
    if (m_picker)
    {
        return m_picker(true);
    }
    const QString path = QFileDialog::getExistingDirectory(WindowOf(owner), ToQString(title));
    return path.isEmpty() ? std::nullopt : std::optional(ToOrvane(path));
}
} // namespace Orvane::SetupUi
