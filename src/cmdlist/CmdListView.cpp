/*
 * Draws the store's shown list onto the controls and keeps each row's enabled lines and background
 * colours in line with its enable state and the sending mode, which is read from RBModeAuto.
 * Usable lines take the palette's Base colour and disabled ones its Button colour. It keeps no
 * state beyond its references to the controls and the store.
 */
#include "cmdlist/CmdListView.h"

#include "cmdlist/CmdListControls.h"
#include "core/CmdListStore.h"
#include "ui/Colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

bool CmdListView::autoMode() const {
    return ui.RBModeAuto->isChecked();
}

QColor CmdListView::windowColour() {
    return QApplication::palette().color(QPalette::Base);
}

QColor CmdListView::formColour() {
    return QApplication::palette().color(QPalette::Button);
}

// Returns early when the weight already matches, so the font is set only on a real change.
void CmdListView::setBold(QLineEdit* line, bool bold) {
    QFont f = line->font();
    if (f.bold() == bold)
        return;
    f.setBold(bold);
    line->setFont(f);
}

void CmdListView::hideGroup() {
    ui.ListGroup->hide();
}

void CmdListView::UpdListGroup() {
    // The selected row survives the rebuild, because clear resets it.
    const int current = ui.ListGroup->currentRow();
    ui.ListGroup->clear();
    for (int l = 1; l <= CmdListStore::ListCount; ++l)
        ui.ListGroup->addItem(QStringLiteral("%1: %2").arg(l).arg(m_store.list(l).ListName()));
    ui.ListGroup->setCurrentRow(current);
}

void CmdListView::setRowState(int row, bool enabled) {
    const bool automatic = autoMode();
    ui.EnableBox(row)->setChecked(enabled);
    ui.CmdEdit(row)->setEnabled(enabled);
    ui.TailEdit(row)->setEnabled(enabled);
    // The send button works only in manual mode and the pause line only in automatic mode, and
    // both need the row enabled: a ticked row in automatic mode has its pause line on and its send
    // button off.
    ui.SendButton(row)->setEnabled(enabled && !automatic);
    ui.PauseEdit(row)->setEnabled(enabled && automatic);
    const QColor lines = enabled ? windowColour() : formColour();
    Colours::setInputBackground(ui.CmdEdit(row), lines);
    Colours::setInputBackground(ui.TailEdit(row), lines);
    // The pause line's colour follows its own enabled state, set just above.
    Colours::setInputBackground(ui.PauseEdit(row),
                                ui.PauseEdit(row)->isEnabled() ? windowColour() : formColour());
}

void CmdListView::RestoreRowColour(int row) {
    if (row < 1 || row > CmdListControls::Rows)
        return;
    // The colour comes from the stored enable flag, not from the checkbox.
    paintRow(row, m_store.shown().entry(row).Enabled() ? windowColour() : formColour());
}

void CmdListView::paintRow(int row, const QColor& colour) {
    Colours::setInputBackground(ui.CmdEdit(row), colour);
    Colours::setInputBackground(ui.TailEdit(row), colour);
}

void CmdListView::paintModeLines() {
    const bool automatic = autoMode();
    ui.EditTOAll->setEnabled(automatic);
    ui.BT_TO->setEnabled(automatic);
    Colours::setInputBackground(ui.EditTOAll, automatic ? windowColour() : formColour());
}

void CmdListView::UpdateListCmd() {
    const int shown = m_store.ShownList();
    ui.NameList->setText(m_store.list(shown).ListName());
    ui.NumListEdit->setText(QString::number(shown));
    for (QLineEdit* line : {ui.NameList, ui.NumListEdit}) {
        setBold(line, false);
        Colours::setInputBackground(line, windowColour());
    }
    m_store.setShownList(shown);

    // Selecting the other data mode runs its handler, which stores the mode into the list.
    if (m_store.shown().isHex())
        ui.RBHEX->setChecked(true);
    else
        ui.RBASCII->setChecked(true);

    const CmdList& list = m_store.shown();
    for (int r = 1; r <= CmdListControls::Rows; ++r) {
        const CmdEntry& entry = list.entry(r);
        ui.CmdEdit(r)->setText(entry.CmdText());
        ui.CmdEdit(r)->setToolTip(entry.Help());
        ui.TailEdit(r)->setText(entry.Tail());
        ui.TailEdit(r)->setToolTip(entry.Tail());
        ui.PauseEdit(r)->setText(QString::number(entry.PauseMs()));
        // The box's signals are held while setRowState ticks it from the entry.
        const QSignalBlocker quiet(ui.EnableBox(r));
        setRowState(r, entry.Enabled());
        for (QLineEdit* line : {ui.CmdEdit(r), ui.TailEdit(r), ui.PauseEdit(r)}) {
            setBold(line, false);
            // Cursor 0 shows the start of texts longer than the line.
            line->setCursorPosition(0);
        }
    }
}
