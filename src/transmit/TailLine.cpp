/*
 * Runs the tail line, its checksum template list and Str2 through one event filter that routes
 * keys, mouse releases and exits to the handlers. Opening the list covers the statistics panel and
 * hides the file-send button; closing or leaving it gives both back. A template taken by Enter or
 * double click is copied into the tail line.
 */
#include "transmit/TailLine.h"

#include "core/SendEncoding.h"
#include "macros/MacroPanel.h"
#include "transmit/ConsolePanel.h"
#include "transmit/FileSendPanel.h"
#include "ui/ControlExit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TailLine::TailLine(ConsolePanel& controls, FileSendPanel& fileSend, MacroPanel& macros,
                   QObject* parent)
    : QObject(parent), ui(controls), m_fileSend(fileSend), m_macros(macros) {
    // The list holds SendEncoding's templates in index order, as Latin-1 text.
    for (int i = 0; i < SendEncoding::TemplateCount; ++i)
        ui.LBTail->addItem(QString::fromLatin1(SendEncoding::TemplateText(i)));
    ui.LBTail->setToolTip(
        QStringLiteral("Double click puts the template into the tail; it is replaced by the "
                       "value over the console line. Byte order on the line: CRC-16/MODBUS and "
                       "CRC-32 low byte first, CRC-16/CCITT-FALSE and CRC-16/XMODEM high byte "
                       "first. With \"$\" before it (ASCII mode) the value is sent as bytes."));
    ui.AddStrCmd->installEventFilter(this);
    ui.LBTail->installEventFilter(this);
    ui.Str2->installEventFilter(this);
    connect(ui.LBTail, &QListWidget::itemDoubleClicked, this, &TailLine::LBTailDblClick);
}

bool TailLine::AddStrCmdKeyPress(int key) {
    // Enter is swallowed, so it does nothing in the tail line; Escape empties the line.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    if (key == Qt::Key_Escape) {
        ui.AddStrCmd->clear();
        return true;
    }
    return false;
}

void TailLine::AddStrCmdKeyUp(int key) {
    // Down opens the list on release; its press returns false above and reaches the line edit
    // unchanged.
    if (key == Qt::Key_Down)
        openTemplates();
}

void TailLine::openTemplates() {
    emit statisticsCovered(true);
    ui.LBTail->show();
    m_fileSend.setButtonShown(false);
    // Focus moves to the list so that its keys reach LBTailKeyPress through the filter.
    ui.LBTail->setFocus();
}

void TailLine::AddStrCmdExit() {
    MacroList& list = m_macros.currentList();
    // Compared as stored (cut to the field, through the code page): an unchanged tail
    // must not cost a rewrite of the whole macro file.
    const QString before = list.Tail();
    list.setTail(ui.AddStrCmd->text());
    if (list.Tail() == before)
        return;
    m_macros.WriteListCmd(m_macros.GetCurrentList());
    m_macros.SaveCmdConfig();
}

void TailLine::Str2Click() {
    if (ui.LBTail->isVisible()) {
        ui.LBTail->hide();
        emit statisticsCovered(false);
        // Closing the list gives the place back to "Send File...", as leaving the list does.
        m_fileSend.setButtonShown(true);
        return;
    }
    openTemplates();
}

bool TailLine::takeTemplate() {
    const QListWidgetItem* item = ui.LBTail->currentItem();
    // A current item that is not selected does not count, so Enter on an unselected list leaves
    // the tail as it was.
    if (!item || !item->isSelected())
        return false;
    ui.AddStrCmd->setText(item->text());
    ui.AddStrCmd->setFocus();
    ui.LBTail->hide();
    return true;
}

bool TailLine::LBTailKeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        takeTemplate();
        // Enter is eaten whether or not a template was taken.
        return true;
    }
    if (key == Qt::Key_Escape) {
        ui.AddStrCmd->setFocus();
        // Escape keeps the tail unchanged and returns focus to the line before hiding the list.
        ui.LBTail->hide();
        return true;
    }
    return false;
}

void TailLine::LBTailDblClick() {
    takeTemplate();
}

void TailLine::LBTailExit() {
    ui.LBTail->hide();
    emit statisticsCovered(false);
    m_fileSend.setButtonShown(true);
}

bool TailLine::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == ui.Str2) {
        if (type == QEvent::MouseButtonRelease)
            Str2Click();
        // The release is only observed, never eaten, so Str2 still receives it.
        return false;
    }
    if (watched == ui.AddStrCmd) {
        if (type == QEvent::KeyPress)
            return AddStrCmdKeyPress(static_cast<QKeyEvent*>(event)->key());
        // KeyPress has already returned above, so every event other than a key release is checked
        // as a possible exit.
        if (type == QEvent::KeyRelease)
            AddStrCmdKeyUp(static_cast<QKeyEvent*>(event)->key());
        else if (isControlExit(event))
            AddStrCmdExit();
        return false;
    }
    // Any other watched object is LBTail, the only remaining widget with this filter.
    if (type == QEvent::KeyPress)
        return LBTailKeyPress(static_cast<QKeyEvent*>(event)->key());
    if (isControlExit(event))
        LBTailExit();
    return false;
}
