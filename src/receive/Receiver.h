#pragma once

#include <QObject>

#include <functional>

struct MainControls;
struct TerminalState;
class RxStatistics;
class Session;

// The receive side of the window: the session gathers and logs packets; this takes the
// log options from their controls when they change, and shows the time-out and the
// statistics the session reports.
class Receiver : public QObject {
    Q_OBJECT
public:
    Receiver(MainControls& ui, TerminalState& state, Session& session, QObject* parent = nullptr);

    void setTimeRx(qint32 ms);
    void TimeOutRxClick(bool up);
    void BTClrStatClick();

    const RxStatistics& statistics() const;

    // The after-answer step of the send modes; run when a packet was logged and
    // nothing more is waiting.
    std::function<void()> SendAfterAnswer;

private:
    void onPacketLogged(qsizetype logChars, bool lineQuiet);
    void showTimeRx();
    void showStatistics();

    MainControls& ui;
    TerminalState& m_state;
    Session& m_session;
};
