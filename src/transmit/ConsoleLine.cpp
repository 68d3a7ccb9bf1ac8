/*
 * Sends the console's command line through the transmitter, either from the send button or from
 * keys typed into the line. An event filter on the line routes those keys to MainStrCmdKeyPress.
 * Each send passes the tail line's text and the transmitter's current hex mode along with the
 * command.
 */
#include "transmit/ConsoleLine.h"

#include "core/CodePage.h"
#include "transmit/ConsolePanel.h"
#include "transmit/Transmitter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

ConsoleLine::ConsoleLine(ConsolePanel& controls, Transmitter& transmitter, QObject* parent)
    : QObject(parent), ui(controls), m_transmitter(transmitter) {
    connect(ui.ButtonSend, &QPushButton::clicked, this, &ConsoleLine::ButtonSendClick);
    ui.MainStrCmd->installEventFilter(this);
}

void ConsoleLine::sendConsoleLine() {
    m_transmitter.sendText(ui.MainStrCmd->text(), ui.AddStrCmd->text(), m_transmitter.hexMode());
}

void ConsoleLine::sendChosen(const QString& command) {
    m_transmitter.sendText(command, ui.tail(), m_transmitter.hexMode());
    ui.focusSend();
}

void ConsoleLine::ButtonSendClick() {
    sendConsoleLine();
}

bool ConsoleLine::MainStrCmdKeyPress(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Ctrl is read here so that Ctrl+Enter keeps the text. The line is cleared only when the
        // port is open, so with the port closed the text stays for another try.
        const bool keep = modifiers & Qt::ControlModifier;
        sendConsoleLine();
        if (!keep && m_transmitter.portIsOpen())
            ui.MainStrCmd->clear();
        return true;
    }
    if (key == Qt::Key_Escape) {
        ui.MainStrCmd->clear();
        return true;
    }
    return false;
}

bool ConsoleLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui.MainStrCmd && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes Enter and Esc so the line edit never handles them itself; every
        // other key passes through.
        return MainStrCmdKeyPress(key->key(), key->modifiers());
    }
    return false;
}
