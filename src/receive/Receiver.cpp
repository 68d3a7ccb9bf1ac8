#include "receive/Receiver.h"

#include "core/PacketAssembler.h"
#include "session/Session.h"
#include "ui/Colours.h"
#include "ui/FrameClock.h"
#include "ui/MainControls.h"
#include "ui/UpDownArrows.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

Receiver::Receiver(MainControls& controls, Session& session, FrameClock& frames, QObject* parent)
    : QObject(parent), ui(controls), m_session(session) {
    connect(ui.TimeOutRx, &UpDownArrows::clicked, this, &Receiver::TimeOutRxClick);
    connect(ui.BTClrStat, &QPushButton::clicked, this, &Receiver::BTClrStatClick);
    // The labels follow the packets a frame at a time: a stream closes a packet per
    // millisecond, and only the last values could ever be read.
    connect(&m_session, &Session::statisticsChanged, this, [this, &frames] {
        m_statisticsChanged = true;
        frames.request();
    });
    connect(&frames, &FrameClock::frame, this, [this] {
        if (m_statisticsChanged)
            showStatistics();
    });
    connect(&m_session, &Session::packetLogged, this, &Receiver::onPacketLogged);

    // The options follow their controls as they change, never read per packet.
    m_session.setTimeStamps(ui.VisTime->isChecked());
    m_session.setByteCounts(ui.CntBytesBox->isChecked());
    m_session.setHexMode(ui.RBHEX->isChecked());
    connect(ui.VisTime, &QCheckBox::toggled, &m_session, &Session::setTimeStamps);
    connect(ui.CntBytesBox, &QCheckBox::toggled, &m_session, &Session::setByteCounts);
    connect(ui.RBHEX, &QRadioButton::toggled, &m_session, &Session::setHexMode);
}

const RxStatistics& Receiver::statistics() const {
    return m_session.statistics();
}

void Receiver::onPacketLogged(qsizetype, bool lineQuiet) {
    if (lineQuiet)
        emit answerReceived();
}

void Receiver::showStatistics() {
    m_statisticsChanged = false;
    const RxStatistics& stats = m_session.statistics();
    ui.LRead->setText(stats.readLabel());
    ui.MinTimeWait->setText(stats.minGapLabel());
    ui.MaxTimeWait->setText(stats.maxGapLabel());
}

qint32 Receiver::timeRx() const {
    return m_session.options().timeRx;
}

void Receiver::setTimeRx(qint32 ms) {
    m_session.setTimeRx(ms);
    showTimeRx();
}

void Receiver::showTimeRx() {
    ui.TimeOutAns->setText(TimeRxArrows::caption(timeRx()));
    if (timeRx() != 0)
        Colours::setLabelBackground(ui.TimeOutAns, Colours::kYellow);
    else
        Colours::resetLabelBackground(ui.TimeOutAns);
}

void Receiver::TimeOutRxClick(bool up) {
    setTimeRx(up ? TimeRxArrows::up(timeRx()) : TimeRxArrows::down(timeRx()));
}

void Receiver::BTClrStatClick() {
    m_session.resetStatistics();
    showStatistics();
    ui.LSend->setText(QStringLiteral("Send: 0"));
}
