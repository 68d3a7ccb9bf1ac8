/*
 * Runs the history popup under the console line. Releasing Down in the line fills the list with
 * history entries for the line's text and moves the focus into the list. Enter or a double click
 * copies the selected entry into the line, and Esc goes back without copying. A control-exit event
 * hides the list. One event filter watches both the line and the list.
 */
#include "transmit/HistoryPopup.h"

#include "core/CmdHistory.h"
#include "core/CodePage.h"
#include "transmit/ConsolePanel.h"
#include "ui/ControlExit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

HistoryPopup::HistoryPopup(ConsolePanel& controls, const CmdHistory& history, QObject* parent)
    : QObject(parent), ui(controls), m_history(history) {
    ui.MainStrCmd->installEventFilter(this);
    ui.FastOldCmd->installEventFilter(this);
    connect(ui.FastOldCmd, &QListWidget::itemDoubleClicked, this,
            &HistoryPopup::FastOldCmdDblClick);
}

void HistoryPopup::refreshIfOpen() {
    if (ui.FastOldCmd->isVisible())
        ReadOldCmd();
}

void HistoryPopup::showEntries(const QStringList& entries) {
    ui.FastOldCmd->addItems(entries);
}

void HistoryPopup::ReadOldCmd() {
    ui.FastOldCmd->clear();
    // The query is encoded and each entry decoded through the code page, so the list shows the
    // stored bytes as text.
    for (const QByteArray& entry : m_history.ReadOldCmd(CodePage::encode(ui.MainStrCmd->text())))
        ui.FastOldCmd->addItem(CodePage::decode(entry));
}

void HistoryPopup::MainStrCmdKeyUp(int key) {
    if (key != Qt::Key_Down)
        return;
    ReadOldCmd();
    ui.FastOldCmd->show();
    ui.FastOldCmd->setFocus();
}

bool HistoryPopup::takeSelected() {
    const QListWidgetItem* item = ui.FastOldCmd->currentItem();
    // Nothing is taken when no item is current or the current one is not selected; the list then
    // stays open.
    if (!item || !item->isSelected())
        return false;
    ui.MainStrCmd->setText(item->text());
    backToConsole();
    return true;
}

void HistoryPopup::backToConsole() {
    // The console takes the focus first, so that hiding the list does not pass it on elsewhere.
    ui.MainStrCmd->setFocus();
    ui.FastOldCmd->hide();
}

bool HistoryPopup::FastOldCmdKeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        takeSelected();
        return true;
    }
    if (key == Qt::Key_Escape) {
        backToConsole();
        return true;
    }
    return false;
}

void HistoryPopup::FastOldCmdDblClick() {
    takeSelected();
}

void HistoryPopup::FastOldCmdExit() {
    ui.FastOldCmd->hide();
}

bool HistoryPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui.MainStrCmd) {
        // Key releases in the line are only observed, never consumed, so typing in the line works
        // as usual.
        if (event->type() == QEvent::KeyRelease)
            MainStrCmdKeyUp(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return FastOldCmdKeyPress(static_cast<QKeyEvent*>(event)->key());
    if (isControlExit(event))
        FastOldCmdExit();
    return false;
}
