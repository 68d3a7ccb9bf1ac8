#pragma once

#include <QObject>

struct MainControls;
class Transmitter;

// The console line's sending keys and the send button.
class ConsoleLine : public QObject {
    Q_OBJECT
public:
    ConsoleLine(MainControls& ui, Transmitter& transmitter, QObject* parent = nullptr);

    void ButtonSendClick();
    // Enter sends and clears (when the port is open), Ctrl+Enter sends and keeps,
    // Esc clears. Returns true when the key was used.
    bool MainStrCmdKeyPress(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sendConsoleLine();

    MainControls& ui;
    Transmitter& m_transmitter;
};
