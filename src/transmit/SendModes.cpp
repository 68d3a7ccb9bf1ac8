/*
 * Drives sending in the four modes from the mode bar's radio buttons, the Start button, the
 * device's answers, the connection and a single-shot timer. Each newly checked button goes through
 * select(), which stores the mode, enables or disables controls and re-arms or stops the timer.
 * Command-file sends come as steps from the file's sequence, which says what to send, whether
 * everything is out and whether the timer should stop.
 */
#include "transmit/SendModes.h"

#include "transmit/CommandFileList.h"
#include "transmit/CommandFilePanel.h"
#include "transmit/SendModeBar.h"
#include "ui/IModalHost.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

SendModes::SendModes(SendModeBar& bar, CommandFilePanel& filePanel, CommandFileList& file,
                     IModalHost& modal, QObject* parent)
    : QObject(parent), ui(bar), m_filePanel(filePanel), m_file(file), m_modal(modal) {
    m_timer.setObjectName(QStringLiteral("TimerPeriod"));
    m_clock.start();
    m_timer.setSingleShot(true);
    // Single-shot and precise: each firing is re-armed by hand for the wait the schedule gives,
    // rather than repeating at a fixed interval.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SendModes::TimerPeriodTimer);

    // The saved mode is applied by checking its radio button, so the check itself selects.
    const auto onCheck = [this](QRadioButton* button, void (SendModes::*select)()) {
        connect(button, &QRadioButton::toggled, this, [this, select](bool on) {
            if (on)
                (this->*select)();
        });
    };
    onCheck(ui.RBManual, &SendModes::ManualSelect);
    onCheck(ui.RBWC, &SendModes::WhChSelect);
    onCheck(ui.RBAA, &SendModes::AftAnsSelect);
    onCheck(ui.RBPeriod, &SendModes::PerSelSelect);
    connect(m_filePanel.SendStart, &QPushButton::clicked, this, &SendModes::SendStartClick);
    // A periodic run that ended comes back as soon as "cyclic" is ticked, whether or
    // not anything arrives on the line.
    connect(ui.CiklSend, &QCheckBox::toggled, this, &SendModes::resumeCyclic);
    connect(ui.PeriodTX, &QLineEdit::textChanged, this, &SendModes::armTimerPeriod);
    ui.PeriodTX->installEventFilter(this);
}

void SendModes::select(int mode) {
    m_mode = SendMode(mode);
    m_filePanel.OldCmdList->setEnabled(true);
    // In When choosing, Start has nothing to do, because StartSendCommands sends only in the other
    // three modes.
    m_filePanel.SendStart->setEnabled(m_mode != SendMode::WhenChoosing);
    ui.CiklSend->setEnabled(m_mode == SendMode::AfterAnswer || m_mode == SendMode::Periodic);
    // Outside Periodic, period() is empty, so this stops the timer; m_timerEnabled keeps its
    // value, and choosing Periodic again re-arms it.
    armTimerPeriod();
    emit modeChanged(m_mode);
}

void SendModes::ManualSelect() {
    select(int(SendMode::Manual));
}
void SendModes::WhChSelect() {
    select(int(SendMode::WhenChoosing));
}
void SendModes::AftAnsSelect() {
    select(int(SendMode::AfterAnswer));
}

void SendModes::PerSelSelect() {
    select(int(SendMode::Periodic));
    enableTimerPeriod();
}

bool SendModes::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool focusMove = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // The key is eaten (true) when PeriodicSchedule rejects its text; Tab and Backtab are passed
    // to acceptsKey as focus moves.
    return !PeriodicSchedule::acceptsKey(key->text(), focusMove);
}

void SendModes::allCommandsSent() {
    m_modal.showMessage(QString::fromLatin1(kAllCommandsSent));
}

void SendModes::StartSendCommands() {
    if (m_mode == SendMode::Manual || m_mode == SendMode::AfterAnswer) {
        // Manual and After answering both send the file's next command on Start; After answering
        // then goes on from the answers in SendAfterAnswer.
        const CommandFileSequence::Step step = m_file.sequence().next();
        if (step.allSent)
            allCommandsSent();
        else if (step.send)
            m_file.sendLine(*step.send);
    }
    // Periodic only switches the timer on here; the sends come from TimerPeriodTimer.
    if (m_mode == SendMode::Periodic)
        enableTimerPeriod();
}

void SendModes::SendAfterAnswer() {
    if (m_mode != SendMode::AfterAnswer)
        return;
    if (!m_file.isLoaded()) {
        // With no command file loaded, each answer sends the console line again.
        m_file.sendConsoleLine();
        return;
    }
    const CommandFileSequence::Step step = m_file.sequence().afterAnswer(ui.CiklSend->isChecked());
    if (step.allSent)
        allCommandsSent();
    // Not else: one step can both report that every command went out and carry a command to send.
    if (step.send)
        m_file.sendLine(*step.send);
}

void SendModes::CheckSendDataAftConnect() {
    if (m_file.isLoaded())
        StartSendCommands();
    else
        m_file.sendConsoleLine();
}

void SendModes::resumeCyclic() {
    // Only a switched-off run restarts here; an enabled timer is left as it is.
    if (!m_timerEnabled && ui.CiklSend->isChecked() && m_mode == SendMode::Periodic)
        enableTimerPeriod();
}

void SendModes::enableTimerPeriod() {
    if (!m_timerEnabled) {
        m_timerEnabled = true;
        // The first tick of an enabled timer comes within a millisecond; it marks the
        // pending flag whether or not it sends.
        m_file.sequence().timerTicked();
    }
    armTimerPeriod();
}

void SendModes::disableTimerPeriod() {
    m_timerEnabled = false;
    m_timer.stop();
}

std::optional<qint64> SendModes::period() const {
    if (m_mode != SendMode::Periodic || !m_file.portIsOpen())
        return std::nullopt;
    return PeriodicSchedule::parsePeriod(ui.PeriodTX->text());
}

void SendModes::armTimerPeriod() {
    const std::optional<qint64> p = period();
    // Switched off, or unable to send (other mode, closed port, no valid period): the timer stands
    // still until something re-arms it.
    if (!m_timerEnabled || !p) {
        m_timer.stop();
        return;
    }
    m_timer.start(int(m_schedule.waitMs(m_clock.elapsed(), *p)));
}

void SendModes::TimerPeriodTimer() {
    // Every firing marks the tick for the sequence, even one that is not yet due.
    m_file.sequence().timerTicked();
    const std::optional<qint64> p = period();
    const qint64 now = m_clock.elapsed();
    if (!p || !m_schedule.due(now, *p)) {
        // Woken early, or nothing can be sent: wait again for the due moment, or stop when
        // period() is empty.
        armTimerPeriod();
        return;
    }
    // The firing time is recorded as the last send before the send itself.
    m_schedule.sent(now);

    if (!m_file.isLoaded()) {
        m_file.sendConsoleLine();
        armTimerPeriod();
        return;
    }
    const CommandFileSequence::Step step = m_file.sequence().periodic(ui.CiklSend->isChecked());
    if (step.send)
        m_file.sendLine(*step.send);
    // The sequence ended the run; Start, resumeCyclic or choosing Periodic again switches the
    // timer back on.
    if (step.stopTimer)
        disableTimerPeriod();
    else
        armTimerPeriod();
    if (step.allSent)
        allCommandsSent();
}
