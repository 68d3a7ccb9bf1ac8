#pragma once

#include "core/PacketAssembler.h"
#include "core/RxStatistics.h"
#include "session/PreciseDeadline.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

struct MainControls;
struct TerminalState;
class LogViews;
class SerialLink;

// Receiving: bytes are read when the port has them and gathered into packets;
// one timer closes a packet when the line has been quiet for longer than TimeRx.
// Nothing ticks while nothing arrives.
class Receiver : public QObject {
    Q_OBJECT
public:
    Receiver(MainControls& ui, TerminalState& state, SerialLink& link, LogViews& views,
             QObject* parent = nullptr);

    void setTimeRx(qint32 ms);
    void TimeOutRxClick(bool up);
    void BTClrStatClick();
    // After an open: a packet left from before the port closed is closed now.
    void portOpened();

    const RxStatistics& statistics() const { return m_stats; }

    // The after-answer step of the send modes; run when a packet was logged and
    // nothing more is waiting.
    std::function<void()> SendAfterAnswer;
    // Bytes were read: the counters and the bounds of the log want a look.
    std::function<void()> countersChanged;

private:
    void onReadyRead();
    void onQuiet();
    void readWaiting(qint64 now);
    void ReadBufRxInLog(const PacketAssembler::Packet& packet);
    void arm();
    void showTimeRx();
    void showStatistics();
    void afterBatch();
    qint64 now() const { return m_clock.elapsed(); }

    MainControls& ui;
    TerminalState& m_state;
    SerialLink& m_link;
    LogViews& m_views;
    PacketAssembler m_assembler;
    RxStatistics m_stats;
    QElapsedTimer m_clock;
    PreciseDeadline m_quiet;
    bool m_statsChanged = false;
    bool m_busy = false; // RxBusy: a modal inside the log output must not re-enter
};
