/*
 * Ties the window's send controls to CmdListEngine, which answers each event with a CmdListStep;
 * apply carries the step out on the controls, the view and the host. While the engine runs,
 * schedule re-arms TimerSend after each step as a single shot towards the engine's next deadline,
 * at most kCountdownRefreshMs ahead, and stops it once the engine no longer runs. Times come from
 * m_clock through now(), which adds 1 to the elapsed milliseconds so it is never 0. TimerCnt gets
 * the countdown tick interval here and puts the engine's text into StatText on each tick.
 */
#include "cmdlist/CmdListSender.h"

#include "cmdlist/CmdListControls.h"
#include "cmdlist/CmdListView.h"
#include "cmdlist/ICmdListHost.h"
#include "cmdlist/LineEvents.h"
#include "core/CmdListEngine.h"
#include "core/CodePage.h"
#include "core/Pace.h"
#include "ui/Colours.h"
#include "ui/IModalHost.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {
// Shortest wait between TimerSend shots, and the retry delay while the host is busy sending.
constexpr int kTickMs = 5;
}

CmdListSender::CmdListSender(CmdListControls& controls, CmdListView& view, CmdListEngine& engine,
                             ICmdListHost& host, QObject* parent)
    : QObject(parent), ui(controls), m_view(view), m_engine(engine), m_host(host) {
    m_clock.start();
    TimerSend.setObjectName(QStringLiteral("TimerSend"));
    // Single shot: schedule re-arms it after every tick against a fresh deadline. PreciseTimer
    // keeps the pauses to the millisecond.
    TimerSend.setSingleShot(true);
    TimerSend.setTimerType(Qt::PreciseTimer);
    TimerCnt.setObjectName(QStringLiteral("TimerCnt"));
    TimerCnt.setInterval(Pace::kCountdownTickMs);
    connect(&TimerSend, &QTimer::timeout, this, &CmdListSender::TimerSendTimer);
    connect(&TimerCnt, &QTimer::timeout, this, &CmdListSender::TimerCntTimer);

    for (int r = 1; r <= CmdListControls::Rows; ++r)
        connect(ui.SendButton(r), &QPushButton::clicked, this, [this, r] { ButtonCmdClick(r); });
    connect(ui.Button33, &QPushButton::clicked, this, &CmdListSender::Button33Click);
    connect(ui.BTResetStat, &QPushButton::clicked, this, &CmdListSender::BTResetStatClick);
    attachLineEvents(ui.Timeout, {.keyPress = [this](QChar key) { return TimeoutKeyPress(key); }});
    // toggled fires for both buttons on a switch; only the one turning on runs its handler, so
    // each switch runs exactly one handler.
    connect(ui.RBModeAuto, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBModeAutoClick();
    });
    connect(ui.RBModeManual, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBModeManualClick();
    });
}

void CmdListSender::apply(const CmdListStep& step) {
    // A port error ends the step before anything else is shown.
    if (step.portError) {
        m_host.showOpenPortError();
        return;
    }
    // RestoreRowColour ignores rows outside 1..Rows.
    m_view.RestoreRowColour(step.restoreRow);
    if (step.showList)
        m_view.UpdateListCmd();
    if (step.highlightList) {
        Colours::setInputBackground(ui.NumListEdit, Colours::kYellow);
        Colours::setInputBackground(ui.NameList, Colours::kYellow);
    }
    if (step.send)
        transmit(*step.send, m_engine.running());
    if (step.timeoutText)
        ui.Timeout->setText(*step.timeoutText);
    // The controls are synced after the send and the countdown text, so Timeout sits over the
    // engine's current row before any message is shown.
    syncControls();
    if (!step.message.isEmpty())
        m_host.modal().showMessage(step.message);
    if (!step.error.isEmpty())
        m_host.modal().showMessage(step.error);
}

void CmdListSender::transmit(const CmdListSend& send, bool automatic) {
    // In automatic mode the row is yellow while transmitting and green afterwards; a manual send
    // only turns it green.
    if (automatic)
        m_view.paintRow(send.row, Colours::kYellow);
    m_host.sendBytes(m_host.encode(send.command), m_host.encode(send.tail), send.hex);
    // The pause runs from the end of the transmission.
    if (automatic)
        m_engine.transmitted(now());
    m_view.paintRow(send.row, Colours::kGreen);
}

void CmdListSender::syncControls() {
    ui.Button33->setText(m_engine.Button33Caption());
    const bool navigation = m_engine.listNavigationEnabled();
    ui.ListPrev->setEnabled(navigation);
    ui.ListNext->setEnabled(navigation);
    ui.NumListEdit->setEnabled(navigation);
    if (m_engine.timeoutVisible()) {
        // The clamp keeps Timeout over a real pause line: row 0 uses row 1, and a row past Rows
        // uses the last row.
        const int row = std::clamp(m_engine.timeoutRow(), 1, CmdListControls::Rows);
        ui.Timeout->setGeometry(ui.PauseEdit(row)->geometry());
        ui.Timeout->show();
        ui.Timeout->raise();
    } else {
        ui.Timeout->hide();
    }
}

void CmdListSender::schedule(bool sentThisTick) {
    if (!m_engine.running()) {
        TimerSend.stop();
        return;
    }
    // With a deadline 300 ms ahead the wait is 50, with 20 ms ahead it is 20, and with no deadline
    // or one already passed it stays 5.
    qint64 wait = kTickMs;
    if (const std::optional<qint64> deadline = m_engine.nextDeadline()) {
        const qint64 left = *deadline - now();
        if (left > 0)
            wait = std::min<qint64>(left, kCountdownRefreshMs);
    }
    // A pause of 0 still leaves a tick between two rows.
    if (sentThisTick)
        wait = std::max<qint64>(wait, kTickMs);
    TimerSend.start(int(wait));
}

void CmdListSender::ButtonCmdClick(int row) {
    m_view.hideGroup();
    apply(m_engine.ButtonCmdClick(row, m_host.portIsOpen()));
}

void CmdListSender::Button33Click() {
    m_view.hideGroup();
    apply(m_engine.Button33Click(m_host.portIsOpen()));
    // Called after the engine has answered, so a started run gets its first shot and a stopped one
    // stops the timer.
    schedule(false);
}

void CmdListSender::TimerSendTimer() {
    if (!m_engine.running())
        return;
    // A send of the main window is showing a modal window: its nested loop runs this tick,
    // and a send now would be dropped while the row still counted as sent.
    if (m_host.sendBusy()) {
        // Retries after one tick without asking the engine, so no row is taken while the host is
        // busy.
        TimerSend.start(kTickMs);
        return;
    }
    const CmdListStep step = m_engine.TimerSendTimer(now());
    apply(step);
    // Passes whether this tick sent, so a 0 ms pause cannot chain sends back to back.
    schedule(step.send.has_value());
}

void CmdListSender::RBModeAutoClick() {
    m_view.hideGroup();
    const CmdListStep step = m_engine.RBModeAutoClick();
    m_view.paintModeLines();
    apply(step);
    schedule(false);
}

void CmdListSender::RBModeManualClick() {
    m_view.hideGroup();
    const CmdListStep step = m_engine.RBModeManualClick();
    // The timer is stopped directly here instead of going through schedule.
    TimerSend.stop();
    m_view.paintModeLines();
    ui.CheckBox33->setEnabled(true);
    apply(step);
}

bool CmdListSender::TimeoutKeyPress(QChar key) {
    // Other keys are refused as the engine judges them from the current length. Enter applies the
    // typed text at the current time.
    if (key != u'\r')
        return !CmdListEngine::TimeoutAcceptsKey(ui.Timeout->text().size(), key);
    apply(m_engine.TimeoutEnter(ui.Timeout->text(), now()));
    if (m_engine.running())
        schedule(false);
    return true;
}

void CmdListSender::TimerCntTimer() {
    ui.StatText->setText(m_engine.TimerCntTimer(now()));
}

void CmdListSender::BTResetStatClick() {
    m_view.hideGroup();
    m_engine.BTResetStatClick();
}

void CmdListSender::applyLoaded(const CmdListSettings& settings) {
    const CmdListStep step = m_engine.applyLoaded(settings);
    {
        // The blockers keep setChecked from running the mode handlers, so the state set by
        // applyLoaded stays; the mode lines are painted explicitly below instead.
        const QSignalBlocker manual(ui.RBModeManual);
        const QSignalBlocker automatic(ui.RBModeAuto);
        (settings.AutoChecked ? ui.RBModeAuto : ui.RBModeManual)->setChecked(true);
    }
    m_view.paintModeLines();
    apply(step);
}

void CmdListSender::pauseRun(bool hideCountdown) {
    m_engine.stopRun();
    if (hideCountdown)
        m_engine.hideTimeout();
    TimerSend.stop();
    syncControls();
}

void CmdListSender::portClosed() {
    m_engine.portClosed();
    TimerSend.stop();
    syncControls();
}

void CmdListSender::listChosen(bool resetStep) {
    m_engine.hideTimeout();
    if (resetStep)
        m_engine.resetManualPos();
    syncControls();
}
