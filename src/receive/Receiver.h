#pragma once

#include <QObject>

class FrameClock;
class LogBar;
class RxStatistics;
class Session;
class StatisticsBox;
class ViewOptionsBar;

// The receive side of the window: the session gathers and logs packets; this takes the
// log options from their controls when they change, and shows the time-out and the
// statistics the session reports.
class Receiver : public QObject {
    Q_OBJECT
public:
    Receiver(LogBar& bar, ViewOptionsBar& options, StatisticsBox& stats, Session& session,
             FrameClock& frames, QObject* parent = nullptr);

    void setTimeRx(qint32 ms);
    qint32 timeRx() const;
    void TimeOutRxClick(bool up);
    void BTClrStatClick();

    const RxStatistics& statistics() const;

signals:
    // A packet was logged and nothing more is waiting: in the after-answer mode the send
    // modes take their next step.
    void answerReceived();
    // The packet time-out was changed (by its arrows, an option or the settings).
    void timeRxChanged(qint32 ms);
    // "R" was pressed: every count of the statistics panel starts again from zero.
    void statisticsCleared();

private:
    void onPacketLogged(qsizetype logChars, bool lineQuiet);
    void showTimeRx();
    void showStatistics();
    void showSent();

    LogBar& m_bar;
    ViewOptionsBar& m_options;
    StatisticsBox& m_box;
    Session& m_session;
    bool m_statisticsChanged = false;
};
