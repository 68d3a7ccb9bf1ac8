#pragma once

#include <QObject>

class ConsolePanel;
class Transmitter;

// The console line's sending keys and the send button.
class ConsoleLine : public QObject {
    Q_OBJECT
public:
    ConsoleLine(ConsolePanel& panel, Transmitter& transmitter, QObject* parent = nullptr);

    void ButtonSendClick();
    // A command chosen to go out at once (a macro in the when-choosing mode): it goes with
    // the tail line, and Enter then sends again from the send button.
    void sendChosen(const QString& command);
    // Enter sends and clears (when the port is open), Ctrl+Enter sends and keeps,
    // Esc clears. Returns true when the key was used.
    bool MainStrCmdKeyPress(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sendConsoleLine();

    ConsolePanel& ui;
    Transmitter& m_transmitter;
};
