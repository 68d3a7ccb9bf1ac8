#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class CmdListEngine;
class CmdListView;
class ICmdListHost;
struct CmdListControls;
struct CmdListSettings;
struct CmdListStep;
struct CmdListSend;

// Drives the sending engine from the window: the send buttons, ">", the sending modes, the
// countdown line and the statistics, and the two timers. TimerSend runs only while an
// automatic run goes, as a single shot at the engine's next deadline (refreshing the
// countdown meanwhile); TimerCnt runs while the window is open.
class CmdListSender : public QObject {
    Q_OBJECT
public:
    CmdListSender(CmdListControls& ui, CmdListView& view, CmdListEngine& engine, ICmdListHost& host,
                  QObject* parent = nullptr);

    void ButtonCmdClick(int row);
    void Button33Click();
    void TimerSendTimer();
    void RBModeAutoClick();
    void RBModeManualClick();
    // A key typed into Timeout; true swallows it.
    bool TimeoutKeyPress(QChar key);
    void TimerCntTimer();
    void BTResetStatClick();

    // The settings the file holds, applied to the controls at creation.
    void applyLoaded(const CmdListSettings& settings);
    // TimerSend off (closing, saving); with hideCountdown also the countdown (editing).
    void pauseRun(bool hideCountdown);
    void portClosed();
    // Another list was chosen by the user: the countdown goes, ">" starts at row 1 again
    // when resetStep is set.
    void listChosen(bool resetStep);

    QTimer TimerSend;
    QTimer TimerCnt;

    static constexpr int kCountdownRefreshMs = 50;

private:
    qint64 now() const { return m_clock.elapsed() + 1; }
    void apply(const CmdListStep& step);
    void transmit(const CmdListSend& send, bool automatic);
    void syncControls();
    void schedule(bool sentThisTick);

    CmdListControls& ui;
    CmdListView& m_view;
    CmdListEngine& m_engine;
    ICmdListHost& m_host;
    QElapsedTimer m_clock;
};
