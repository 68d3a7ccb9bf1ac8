#include "receive/Receiver.h"

#include "core/RxLogFormat.h"
#include "core/TerminalState.h"
#include "receive/LogViews.h"
#include "serial/SerialLink.h"
#include "ui/Colours.h"
#include "ui/MainControls.h"
#include "ui/UpDownArrows.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTime>

Receiver::Receiver(MainControls& controls, TerminalState& state, SerialLink& link, LogViews& views,
                   QObject* parent)
    : QObject(parent), ui(controls), m_state(state), m_link(link), m_views(views) {
    m_clock.start();
    connect(&m_quiet, &PreciseDeadline::timeout, this, &Receiver::onQuiet);
    connect(&m_link, &SerialLink::readyRead, this, &Receiver::onReadyRead);
    connect(ui.TimeOutRx, &UpDownArrows::clicked, this, &Receiver::TimeOutRxClick);
    connect(ui.BTClrStat, &QPushButton::clicked, this, &Receiver::BTClrStatClick);
}

void Receiver::readWaiting(qint64 nowMs) {
    // Read what fits the packet buffer, packet by packet; the rest waits in the
    // port's buffer and the driver, and readyRead comes again for it.
    for (;;) {
        const qint64 room = PacketAssembler::BufferSize - m_assembler.rxLen();
        const QByteArray data = m_link.read(room > 0 ? room : PacketAssembler::BufferSize);
        if (data.isEmpty())
            break;
        m_state.RxBytes += data.size();
        const auto packets = m_assembler.onBytes(data, nowMs);
        for (const auto& packet : packets)
            ReadBufRxInLog(packet);
        if (!m_link.isOpen())
            break;
    }
}

void Receiver::onReadyRead() {
    if (m_busy)
        return; // picked up by the tick that is running
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    const qint64 t = now();
    readWaiting(t);
    arm();
    afterBatch();
}

void Receiver::onQuiet() {
    if (m_busy) {
        m_quiet.start(std::chrono::milliseconds(1));
        return;
    }
    // Nothing is gathered or logged while the port is closed: a packet left open
    // by a close is logged after the next open, which arms the timer again.
    if (!m_link.isOpen())
        return;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    const qint64 t = now();
    readWaiting(t);
    if (auto packet = m_assembler.onTimeout(t))
        ReadBufRxInLog(*packet);
    arm();
    afterBatch();
}

void Receiver::arm() {
    const auto due = m_assembler.deadline();
    if (!due || !m_link.isOpen()) {
        m_quiet.stop();
        return;
    }
    // Measured on the finer clock, so the timer fires as the deadline passes and
    // not up to a millisecond after it.
    m_quiet.start(std::chrono::nanoseconds(*due * 1000000 - m_clock.nsecsElapsed()));
}

void Receiver::portOpened() {
    arm();
}

void Receiver::ReadBufRxInLog(const PacketAssembler::Packet& packet) {
    const RxLogFormat::Lines lines =
        RxLogFormat::format(packet.bytes, m_state.HexMode, ui.VisTime->isChecked(),
                            QTime::currentTime(), ui.CntBytesBox->isChecked());
    if (lines.isEmpty())
        return;
    m_stats.packetLogged(now());
    m_statsChanged = true;
    m_views.MemoUpd(lines.logLine, lines.otherLine);
    m_state.RxChars += lines.logLine.size();
    if (m_state.ModeAfterAnswer() && !packet.dataFollows && m_link.bytesAvailable() == 0 &&
        SendAfterAnswer)
        SendAfterAnswer();
}

// The statistics labels are set once per batch of reads, not once per packet: a fast
// stream closes many packets in one pass and only the last texts are ever seen.
void Receiver::afterBatch() {
    if (m_statsChanged) {
        m_statsChanged = false;
        showStatistics();
    }
    if (countersChanged)
        countersChanged();
}

void Receiver::showStatistics() {
    ui.LRead->setText(m_stats.readLabel());
    ui.MinTimeWait->setText(m_stats.minGapLabel());
    ui.MaxTimeWait->setText(m_stats.maxGapLabel());
}

void Receiver::setTimeRx(qint32 ms) {
    m_state.TimeRx = ms;
    m_assembler.setTimeRx(ms);
    showTimeRx();
    arm();
}

void Receiver::showTimeRx() {
    ui.TimeOutAns->setText(TimeRxArrows::caption(m_state.TimeRx));
    if (m_state.TimeRx != 0)
        Colours::setLabelBackground(ui.TimeOutAns, Colours::kYellow);
    else
        Colours::resetLabelBackground(ui.TimeOutAns);
}

void Receiver::TimeOutRxClick(bool up) {
    setTimeRx(up ? TimeRxArrows::up(m_state.TimeRx) : TimeRxArrows::down(m_state.TimeRx));
}

void Receiver::BTClrStatClick() {
    m_stats.reset();
    m_state.TxPackets = 0;
    showStatistics();
    ui.LSend->setText(QStringLiteral("Send: 0"));
}
