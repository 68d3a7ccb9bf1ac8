#pragma once

#include "core/SendMode.h"

#include "core/PeriodicSchedule.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <optional>

class CommandFilePanel;
class SendModeBar;
class CommandFileList;
class IModalHost;
class Transmitter;

// The four send modes and what drives them: "Cmd from file", the periodic timer, the
// answer of the device and the connection being made.
//
// TimerPeriod is not a 1 ms poll: while periodic sending runs it is armed for the moment
// the next send falls due, and it stands still while nothing can be sent (other mode,
// port closed, no period). TimerPeriodEnabled() is the timer's switch as the user sees it.
class SendModes : public QObject {
    Q_OBJECT
public:
    SendModes(SendModeBar& bar, CommandFilePanel& filePanel, CommandFileList& file,
              IModalHost& modal, QObject* parent = nullptr);

    void ManualSelect();
    void WhChSelect();
    void AftAnsSelect();
    void PerSelSelect();

    void SendStartClick() { StartSendCommands(); }
    void StartSendCommands();
    void TimerPeriodTimer();
    void SendAfterAnswer();
    void CheckSendDataAftConnect();
    // "Cyclic sending" was ticked: a periodic run that ended starts again.
    void resumeCyclic();
    // The port opened or closed: periodic sending may start or must wait.
    void portStateChanged() { armTimerPeriod(); }

    bool TimerPeriodEnabled() const { return m_timerEnabled; }
    SendMode mode() const { return m_mode; }

signals:
    void modeChanged(SendMode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(int mode);
    void enableTimerPeriod();
    void disableTimerPeriod();
    void armTimerPeriod();
    std::optional<qint64> period() const; // none while periodic sending cannot go
    void allCommandsSent();

    SendModeBar& ui;
    CommandFilePanel& m_filePanel;
    SendMode m_mode = SendMode::Manual;
    CommandFileList& m_file;
    IModalHost& m_modal;
    QTimer m_timer{this}; // TimerPeriod: armed for the next periodic send
    QElapsedTimer m_clock;
    bool m_timerEnabled = false;
    PeriodicSchedule m_schedule;
};
