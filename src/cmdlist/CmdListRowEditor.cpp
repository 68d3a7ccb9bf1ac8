/*
 * Keeps the rows of the store's shown list in step with what the user types. A user edit turns a
 * row's command, tail or pause line bold; Enter or leaving the line stores the text into the
 * matching CmdEntry and clears the bold. The enable boxes, the tail and pause lines for all rows,
 * and the command edit window also write both the control and the entry. Each store into an entry
 * is followed by setStoreChanged, and the click and all-row handlers first hide the group list.
 * Rows are numbered from 1 to CmdListControls::Rows.
 */
#include "cmdlist/CmdListRowEditor.h"

#include "cmdlist/CmdListControls.h"
#include "cmdlist/CmdListView.h"
#include "cmdlist/CommandEditWindow.h"
#include "cmdlist/ICmdListHost.h"
#include "cmdlist/LineEvents.h"
#include "core/CmdListInput.h"
#include "core/CmdListStore.h"
#include "ui/Colours.h"
#include "ui/IModalHost.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Length limit handed to CmdListInput::acceptsDigitKey for the pause lines and EditTOAll, checked
// against the size of the text before the key.
constexpr int kPauseDigitsBefore = 5;
// EditTailAll's text is spread to the rows only when it is shorter than this, so 49 characters are
// written and 50 are not.
constexpr int kTailForAllBelow = 50;
} // namespace

CmdListRowEditor::CmdListRowEditor(CmdListControls& controls, CmdListView& view,
                                   CmdListStore& store, ICmdListHost& host,
                                   CommandEditWindow& editWindow, QObject* parent)
    : QObject(parent), ui(controls), m_view(view), m_store(store), m_host(host),
      m_editWindow(editWindow) {
    // Each row from 1 to Rows gets its line and enable box handlers.
    for (int r = 1; r <= CmdListControls::Rows; ++r)
        attachRow(r);
    connect(ui.CheckBox33, &QCheckBox::clicked, this, &CmdListRowEditor::CheckBox33Click);
    connect(ui.BTTail, &QPushButton::clicked, this, &CmdListRowEditor::WriteTailAll);
    connect(ui.BT_TO, &QPushButton::clicked, this, [this] { WriteTOAll(false); });
    // Enter writes the tail to all rows and is swallowed by returning true. Every other key
    // returns false and reaches the line, so any text may be typed here.
    attachLineEvents(ui.EditTailAll, {.keyPress = [this](QChar key) {
                         if (key != u'\r')
                             return false;
                         WriteTailAll();
                         return true;
                     }});
    // Enter is handled before the number check, so it never reaches refuseNumberKey; other keys
    // get through only if the check accepts them.
    attachLineEvents(ui.EditTOAll, {.keyPress = [this](QChar key) {
                         if (key != u'\r')
                             return refuseNumberKey(ui.EditTOAll, key, kPauseDigitsBefore);
                         WriteTOAll(true);
                         return true;
                     }});
    // textChanged also fires on setText, so WriteTOAll filling in "0" hides the group list as
    // well.
    for (QLineEdit* line : {ui.EditTailAll, ui.EditTOAll})
        connect(line, &QLineEdit::textChanged, this, [this] { m_view.hideGroup(); });
}

void CmdListRowEditor::attachRow(int r) {
    // textEdited fires only for user edits, not for setText, so texts written by the view or by
    // the all-row handlers never turn bold. Bold therefore marks text that is not yet stored.
    for (QLineEdit* line : {ui.CmdEdit(r), ui.TailEdit(r), ui.PauseEdit(r)})
        connect(line, &QLineEdit::textEdited, this, [line] { CmdListView::setBold(line, true); });
    connect(ui.EnableBox(r), &QCheckBox::clicked, this, [this, r] { CheckBoxActCmdClick(r); });

    // Wraps a store action into a key handler that runs it on Enter and swallows only Enter.
    const auto onEnter = [](std::function<void()> store) {
        return [store](QChar key) {
            if (key != u'\r')
                return false;
            store();
            return true;
        };
    };
    // The command line stores on Enter and again on leaving, and both write the same text. A
    // double click opens the edit window.
    attachLineEvents(ui.CmdEdit(r), {.keyPress = onEnter([this, r] { CmdMainExit(r); }),
                                     .exit = [this, r] { CmdMainExit(r); },
                                     .doubleClick = [this, r] { EditCmdDblClick(r); }});
    attachLineEvents(ui.TailEdit(r), {.keyPress = onEnter([this, r] { CmdAddExit(r); }),
                                      .exit = [this, r] { CmdAddExit(r); }});
    attachLineEvents(ui.PauseEdit(r), {.keyPress =
                                           [this, r](QChar key) {
                                               if (key != u'\r')
                                                   return refuseNumberKey(ui.PauseEdit(r), key,
                                                                          kPauseDigitsBefore);
                                               CmdTOExit(r);
                                               return true;
                                           },
                                       .exit = [this, r] { CmdTOExit(r); }});
}

// True means the key is refused. Only the line's current length is passed on, not its text.
bool CmdListRowEditor::refuseNumberKey(const QLineEdit* line, QChar key,
                                       int maxLengthBefore) const {
    return !CmdListInput::acceptsDigitKey(line->text().size(), key, maxLengthBefore);
}

void CmdListRowEditor::CmdMainExit(int row) {
    m_store.shown().entry(row).setCmdText(ui.CmdEdit(row)->text());
    CmdListView::setBold(ui.CmdEdit(row), false);
    m_store.setStoreChanged();
}

void CmdListRowEditor::CmdAddExit(int row) {
    CmdEntry& entry = m_store.shown().entry(row);
    entry.setTail(ui.TailEdit(row)->text());
    // The tooltip is read back from the entry, so it shows the tail as stored.
    ui.TailEdit(row)->setToolTip(entry.Tail());
    CmdListView::setBold(ui.TailEdit(row), false);
    m_store.setStoreChanged();
}

void CmdListRowEditor::CmdTOExit(int row) {
    QLineEdit* line = ui.PauseEdit(row);
    CmdEntry& entry = m_store.shown().entry(row);
    // An emptied pause line falls back to the stored pause before parsing, so leaving it empty
    // keeps the old value (stored 200 shows 200 again).
    if (line->text().isEmpty())
        line->setText(QString::number(entry.PauseMs()));
    const std::optional<int> pause = CmdListInput::wholeNumber(line->text());
    CmdListView::setBold(line, false);
    // A non-number puts the stored pause back into the line before the message, and the entry and
    // change flag stay untouched.
    if (!pause) {
        const QString typed = line->text();
        line->setText(QString::number(entry.PauseMs()));
        m_host.modal().showMessage(CmdListInput::notAWholeNumber(typed));
        return;
    }
    entry.setPauseMs(*pause);
    m_store.setStoreChanged();
}

void CmdListRowEditor::CheckBoxActCmdClick(int row) {
    m_view.hideGroup();
    // setRowState sets the box to the same state and enables the row's lines and button as the
    // sending mode allows.
    const bool ticked = ui.EnableBox(row)->isChecked();
    m_view.setRowState(row, ticked);
    m_store.shown().entry(row).setEnabled(ticked);
    m_store.setStoreChanged();
}

void CmdListRowEditor::CheckBox33Click() {
    m_view.hideGroup();
    const bool ticked = ui.CheckBox33->isChecked();
    // Every row takes the state a tick of its own box gives it, whatever it had before.
    for (int r = 1; r <= CmdListControls::Rows; ++r) {
        m_view.setRowState(r, ticked);
        m_store.shown().entry(r).setEnabled(ticked);
    }
    m_store.setStoreChanged();
}

void CmdListRowEditor::WriteTailAll() {
    m_view.hideGroup();
    const QString tail = ui.EditTailAll->text();
    if (tail.size() < kTailForAllBelow) {
        for (int r = 1; r <= CmdListControls::Rows; ++r) {
            // Rows whose tail line is disabled (unticked rows, per setRowState) keep their own
            // tails.
            if (!ui.TailEdit(r)->isEnabled())
                continue;
            CmdEntry& entry = m_store.shown().entry(r);
            entry.setTail(tail);
            ui.TailEdit(r)->setText(tail);
            ui.TailEdit(r)->setToolTip(entry.Tail());
            CmdListView::setBold(ui.TailEdit(r), false);
        }
    }
    m_store.setStoreChanged();
}

void CmdListRowEditor::WriteTOAll(bool fromEnter) {
    m_view.hideGroup();
    // Only Enter turns an empty line into 0. With the button, an empty line goes to wholeNumber as
    // it is.
    if (fromEnter && ui.EditTOAll->text().isEmpty())
        ui.EditTOAll->setText(QStringLiteral("0"));
    const QString text = ui.EditTOAll->text();
    const std::optional<int> pause = CmdListInput::wholeNumber(text);
    if (!pause) {
        m_host.modal().showMessage(CmdListInput::notAWholeNumber(text));
        return;
    }
    for (int r = 1; r <= CmdListControls::Rows; ++r) {
        // setRowState enables a pause line only for a ticked row in automatic mode, so only those
        // rows take the pause.
        if (!ui.PauseEdit(r)->isEnabled())
            continue;
        ui.PauseEdit(r)->setText(text);
        CmdListView::setBold(ui.PauseEdit(r), false);
        m_store.shown().entry(r).setPauseMs(*pause);
    }
    m_store.setStoreChanged();
}

void CmdListRowEditor::EditCmdDblClick(int row) {
    // Unticked rows have a disabled command line, so a double click on them opens nothing.
    if (!ui.CmdEdit(row)->isEnabled())
        return;
    m_view.hideGroup();
    // Emitted before the modal window runs, so a listener can pause sending first.
    emit editStarting();
    Colours::setInputBackground(ui.CmdEdit(row), Colours::kYellow);
    m_editWindow.setTexts(ui.CmdEdit(row)->text(), ui.CmdEdit(row)->toolTip());
    Colours::setInputBackground(ui.TailEdit(row), CmdListView::windowColour());

    // Whatever the window holds when runDialog returns is written into the line and the entry.
    m_host.modal().runDialog(&m_editWindow);
    const CmdEditBuffers edited = m_editWindow.texts();

    ui.CmdEdit(row)->setText(edited.GetEditCmd());
    ui.CmdEdit(row)->setToolTip(edited.GetEditHelp());
    CmdListView::setBold(ui.CmdEdit(row), false);
    CmdEntry& entry = m_store.shown().entry(row);
    entry.setCmdText(edited.GetEditCmd());
    entry.setHelp(edited.GetEditHelp());
    // The row must be enabled to get here, so the window colour is the right colour for both
    // lines.
    Colours::setInputBackground(ui.CmdEdit(row), CmdListView::windowColour());
    Colours::setInputBackground(ui.TailEdit(row), CmdListView::windowColour());
    m_store.setStoreChanged();
}
