#pragma once

#include <QObject>

class ConsolePanel;
class FrameClock;
class Session;

// "TX: n RX: n" under the tail line and its R: the bytes sent and read since the last
// reset, shown once a frame while they change and at once after a send.
class ByteCounters : public QObject {
    Q_OBJECT
public:
    ByteCounters(ConsolePanel& panel, Session& session, FrameClock& frames,
                 QObject* parent = nullptr);

    // Counts from zero (the start of a run, or R).
    void reset();

private:
    void show();

    ConsolePanel& m_panel;
    Session& m_session;
    bool m_due = false;
};
