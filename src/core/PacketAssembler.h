#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// Gathers received bytes into packets. A packet closes once the line has been
// quiet for more than TimeRx ms, or as soon as it holds more than 60000 bytes.
//
// Time is passed in (ms of a monotonic clock), so the window needs no 1 ms poll:
// it feeds bytes when the port has them and arms one timer for deadline(). The
// boundaries are those of a reader polling every millisecond that reads what is
// waiting, up to the buffer's free room, before it looks at the silence.
class PacketAssembler {
public:
    static constexpr qsizetype BufferSize = 65536;
    static constexpr qsizetype CloseAbove = 60000;

    struct Packet {
        QByteArray bytes;
        // Bytes received after this packet were already in hand when it closed, so
        // the line was not quiet: an answer-driven send must not follow it.
        bool dataFollows = false;
        // When a reader polling every millisecond would have closed it: a close that
        // is handled late still stamps and measures the packet at this moment.
        qint64 closedAtMs = 0;
    };

    PacketAssembler();

    qint32 timeRx() const { return m_timeRx; }
    // The deadline moves with it; the caller re-arms its timer.
    void setTimeRx(qint32 ms) { m_timeRx = ms; }

    // Bytes in the packet being gathered.
    qsizetype rxLen() const { return m_rxBuf.size(); }

    // Appends the bytes, in order and all of them, returning the packets this
    // closed: a packet whose deadline had already passed (the timer was late),
    // and every packet that grew above CloseAbove. Whatever does not fit into the
    // buffer starts the next packet.
    QList<Packet> onBytes(QByteArrayView data, qint64 nowMs);

    // Closes the packet if more than TimeRx ms have passed since its last bytes.
    std::optional<Packet> onTimeout(qint64 nowMs);
    // The line ends (the port closes or is lost): the packet being gathered closes now,
    // or at its deadline had that passed. None while empty.
    std::optional<Packet> onLineEnd(qint64 nowMs);

    // The first moment at which onTimeout closes the packet; none while empty.
    std::optional<qint64> deadline() const;

    // When the owner's timer should call onTimeout: the deadline, or a little after it
    // while a stream runs. A stream's next bytes usually come within a millisecond of
    // the deadline, and onBytes then closes the packet at its deadline all the same, so
    // a stream of 1 ms frames costs one wake-up per frame instead of two; only the line
    // of the stream's last packet comes that much later.
    std::optional<qint64> wakeAt() const;
    // A send went out: an answer may follow, and its packet is closed on time.
    void onSent(qint64 nowMs) { m_lastSendMs = nowMs; }

    // A packet that starts at most this long after the one before closed, with no send
    // in between, belongs to a stream.
    static constexpr qint64 StreamGapMs = 2;
    static constexpr qint64 StreamSlackMs = 2;

private:
    Packet take(bool dataFollows, qint64 closedAtMs);
    void followClock(qint64 nowMs);
    void followStream(qint64 nowMs);

    QByteArray m_rxBuf;
    qint64 m_lastRxActivity = 0;
    qint32 m_timeRx = 0;
    std::optional<qint64> m_lastCloseMs;
    std::optional<qint64> m_lastSendMs;
    bool m_streaming = false;
};

// The receive time-out arrows: coarser steps for larger values, up to the cap.
namespace TimeRxArrows {
// The longest receive time-out, in milliseconds, whichever way it is set.
inline constexpr qint32 kMaxMs = 100000;
qint32 up(qint32 timeRx);
qint32 down(qint32 timeRx);
// The caption of TimeOutAns.
QString caption(qint32 timeRx);
} // namespace TimeRxArrows
