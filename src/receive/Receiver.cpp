/*
 * Links the session to the receive-side controls. Session options follow their check boxes and
 * radio button from construction on. A change in the statistics only sets a flag and requests a
 * frame, and the frame handler redraws the labels once. A logged packet with nothing more waiting
 * raises answerReceived. The time-out arrows step the value through TimeRxArrows. setTimeRx stores
 * the value in the session, shows its caption and announces it.
 */
#include "receive/Receiver.h"

#include "core/PacketAssembler.h"
#include "receive/LogBar.h"
#include "receive/StatisticsBox.h"
#include "receive/ViewOptionsBar.h"
#include "session/Session.h"
#include "ui/Colours.h"
#include "ui/FrameClock.h"
#include "ui/UpDownArrows.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

Receiver::Receiver(LogBar& bar, ViewOptionsBar& options, StatisticsBox& stats, Session& session,
                   FrameClock& frames, QObject* parent)
    : QObject(parent), m_bar(bar), m_options(options), m_box(stats), m_session(session) {
    connect(m_bar.TimeOutRx, &UpDownArrows::clicked, this, &Receiver::TimeOutRxClick);
    connect(m_box.BTClrStat, &QPushButton::clicked, this, &Receiver::BTClrStatClick);
    // The labels follow the packets a frame at a time: a stream closes a packet per
    // millisecond, and only the last values could ever be read.
    connect(&m_session, &Session::statisticsChanged, this, [this, &frames] {
        m_statisticsChanged = true;
        frames.request();
    });
    connect(&frames, &FrameClock::frame, this, [this] {
        // Frames are also requested by others, so labels are redrawn only when the statistics
        // changed since the last redraw.
        if (m_statisticsChanged)
            showStatistics();
    });
    connect(&m_session, &Session::packetLogged, this, &Receiver::onPacketLogged);
    connect(&m_session, &Session::sent, this, &Receiver::showSent);

    // The options follow their controls as they change, never read per packet.
    m_session.setTimeStamps(m_options.VisTime->isChecked());
    m_session.setByteCounts(m_options.CntBytesBox->isChecked());
    m_session.setHexMode(m_options.RBHEX->isChecked());
    connect(m_options.VisTime, &QCheckBox::toggled, &m_session, &Session::setTimeStamps);
    connect(m_options.CntBytesBox, &QCheckBox::toggled, &m_session, &Session::setByteCounts);
    connect(m_options.RBHEX, &QRadioButton::toggled, &m_session, &Session::setHexMode);
}

const RxStatistics& Receiver::statistics() const {
    return m_session.statistics();
}

void Receiver::onPacketLogged(qsizetype, bool lineQuiet) {
    // Only a packet with nothing more waiting counts as an answer.
    if (lineQuiet)
        emit answerReceived();
}

void Receiver::showStatistics() {
    // The flag is cleared first, so a change reported while the labels are written still requests
    // a later redraw.
    m_statisticsChanged = false;
    const RxStatistics& stats = m_session.statistics();
    m_box.LRead->setText(stats.readLabel());
    m_box.MinTimeWait->setText(stats.minGapLabel());
    m_box.MaxTimeWait->setText(stats.maxGapLabel());
}

qint32 Receiver::timeRx() const {
    return m_session.options().timeRx;
}

void Receiver::setTimeRx(qint32 ms) {
    m_session.setTimeRx(ms);
    showTimeRx();
    // The value announced is read back from the session, so listeners get what the session holds.
    emit timeRxChanged(timeRx());
}

void Receiver::showTimeRx() {
    m_bar.TimeOutAns->setText(TimeRxArrows::caption(timeRx()));
    // A non-zero time-out is marked yellow; 0 returns the label to its normal background.
    if (timeRx() != 0)
        Colours::setLabelBackground(m_bar.TimeOutAns, Colours::kYellow);
    else
        Colours::resetLabelBackground(m_bar.TimeOutAns);
}

void Receiver::TimeOutRxClick(bool up) {
    setTimeRx(up ? TimeRxArrows::up(timeRx()) : TimeRxArrows::down(timeRx()));
}

void Receiver::BTClrStatClick() {
    m_session.resetStatistics();
    // The labels are written at once rather than on the next frame, so the zeros show immediately.
    // The sent count comes from the session as well.
    showStatistics();
    showSent();
    emit statisticsCleared();
}

void Receiver::showSent() {
    m_box.LSend->setText(QStringLiteral("Send: %1").arg(m_session.txPackets()));
}
