/*
 * Forwards each command list request to the main window, except encoding, which applies the
 * session's current charset to the text.
 */
#include "app/CmdListHostAdapter.h"

#include "app/MainWindow.h"
#include "core/Charset.h"
#include "session/Session.h"

#include <QPushButton>

void CmdListHostAdapter::sendBytes(const QByteArray& command, const QByteArray& tail,
                                   bool hexMode) {
    m_main.sendBytes(command, tail, hexMode);
}

QByteArray CmdListHostAdapter::encode(const QString& text) const {
    return Charsets::encode(m_main.session().options().charset, text);
}

bool CmdListHostAdapter::portIsOpen() const {
    return m_main.portIsOpen();
}

bool CmdListHostAdapter::sendBusy() const {
    return m_main.sendBusy();
}

void CmdListHostAdapter::showOpenPortError() {
    m_main.showOpenPortError();
}

IModalHost& CmdListHostAdapter::modal() {
    return m_main.modal();
}

void CmdListHostAdapter::cmdListClosed() {
    m_main.setCmdListOpen(false);
}

// Only a minimized main window is brought back, and it comes back maximized rather than at its
// earlier size.
void CmdListHostAdapter::restoreMainWindow() {
    if (m_main.isMinimized())
        m_main.showMaximized();
}
