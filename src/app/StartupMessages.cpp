/*
 * Holds back messages until the main window is shown, then passes everything to the wrapped host.
 * While holding, showMessage queues; showWaiting, and each other modal call before it reaches the
 * host, empties the queue in order.
 */
#include "app/StartupMessages.h"

void StartupMessages::showWaiting() {
    // Cleared first, so a message that arrives while the queue is being shown goes straight to the
    // host instead of joining the queue.
    m_holding = false;
    if (m_showing)
        return; // under way further up the stack, inside a message's own event loop
    m_showing = true;
    // A quit while a message is open empties the list under this loop.
    while (!m_waiting.isEmpty())
        m_host.showMessage(m_waiting.takeFirst());
    m_showing = false;
}

bool StartupMessages::dropWaiting() {
    m_waiting.clear();
    m_holding = false;
    // True while showWaiting is still inside a message's event loop further up the stack.
    return m_showing;
}

void StartupMessages::showMessage(const QString& text) {
    if (m_holding)
        m_waiting << text;
    else
        m_host.showMessage(text);
}

int StartupMessages::runDialog(QDialog* dialog) {
    showWaiting();
    return m_host.runDialog(dialog);
}

bool StartupMessages::ask(const QString& text, const QString& yes, const QString& no) {
    showWaiting();
    return m_host.ask(text, yes, no);
}

QString StartupMessages::chooseOpenFile(QWidget* parent, const QString& dir,
                                        const QString& filter) {
    showWaiting();
    return m_host.chooseOpenFile(parent, dir, filter);
}

QString StartupMessages::chooseSaveFile(QWidget* parent, const QString& suggested,
                                        const QString& filter) {
    showWaiting();
    return m_host.chooseSaveFile(parent, suggested, filter);
}

QString StartupMessages::chooseFolder(QWidget* parent, const QString& prompt, const QString& dir) {
    showWaiting();
    return m_host.chooseFolder(parent, prompt, dir);
}

std::optional<FontChoice> StartupMessages::chooseFont(QWidget* parent, const FontChoice& initial) {
    showWaiting();
    return m_host.chooseFont(parent, initial);
}
