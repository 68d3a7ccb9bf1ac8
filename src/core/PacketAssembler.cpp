#include "PacketAssembler.h"

#include <algorithm>

PacketAssembler::PacketAssembler() {
    m_rxBuf.reserve(BufferSize);
}

void PacketAssembler::followClock(qint64 nowMs) {
    // A clock that went back would otherwise hold the packet open until it caught up.
    if (nowMs < m_lastRxActivity)
        m_lastRxActivity = nowMs;
}

std::optional<qint64> PacketAssembler::deadline() const {
    if (m_rxBuf.isEmpty())
        return std::nullopt;
    return m_lastRxActivity + qint64(m_timeRx) + 1;
}

std::optional<qint64> PacketAssembler::wakeAt() const {
    const auto due = deadline();
    if (due && m_streaming)
        return *due + StreamSlackMs;
    return due;
}

// Bytes that start a packet tell whether a stream runs: the packet before closed (or is
// due to close) just before them, and nothing was sent since, so no answer is awaited.
void PacketAssembler::followStream(qint64 nowMs) {
    const auto due = deadline();
    if (due && nowMs <= *due)
        return; // the bytes continue the packet being gathered
    const std::optional<qint64> lastClose = due ? due : m_lastCloseMs;
    m_streaming = lastClose && nowMs - *lastClose <= StreamGapMs &&
                  (!m_lastSendMs || *m_lastSendMs < *lastClose);
}

PacketAssembler::Packet PacketAssembler::take(bool dataFollows, qint64 closedAtMs) {
    m_lastCloseMs = closedAtMs;
    // Copy out and keep the buffer's capacity: small packets must not cost a
    // fresh 64 KB allocation each.
    Packet packet{QByteArray(m_rxBuf.constData(), m_rxBuf.size()), dataFollows, closedAtMs};
    m_rxBuf.resize(0);
    return packet;
}

QList<PacketAssembler::Packet> PacketAssembler::onBytes(QByteArrayView data, qint64 nowMs) {
    QList<Packet> closed;
    if (data.isEmpty())
        return closed;
    followClock(nowMs);
    followStream(nowMs);
    // A poll at the deadline, finding nothing yet, would have closed the packet;
    // bytes seen at the deadline itself still belong to it.
    if (const auto due = deadline(); due && nowMs > *due)
        closed.append(take(true, *due));
    m_lastRxActivity = nowMs;

    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype n = std::min(BufferSize - m_rxBuf.size(), data.size() - pos);
        m_rxBuf.append(data.data() + pos, n);
        pos += n;
        // A negative time-out closes each read as a packet of its own.
        if (m_rxBuf.size() > CloseAbove || m_timeRx < 0)
            closed.append(take(pos < data.size(), nowMs));
    }
    return closed;
}

std::optional<PacketAssembler::Packet> PacketAssembler::onTimeout(qint64 nowMs) {
    followClock(nowMs);
    if (m_rxBuf.isEmpty() || nowMs - m_lastRxActivity <= qint64(m_timeRx))
        return std::nullopt;
    return take(false, std::min(nowMs, *deadline()));
}

std::optional<PacketAssembler::Packet> PacketAssembler::onLineEnd(qint64 nowMs) {
    followClock(nowMs);
    if (m_rxBuf.isEmpty())
        return std::nullopt;
    return take(false, std::min(nowMs, *deadline()));
}

namespace TimeRxArrows {

qint32 up(qint32 t) {
    if (t < 10)
        t += 1;
    else if (t < 100)
        t += 5;
    else if (t < 1000)
        t += 50;
    else if (t < 10000)
        t += 500;
    else if (t < kMaxMs)
        t += 5000;
    return std::min(t, kMaxMs);
}

qint32 down(qint32 t) {
    if (t <= 0)
        return t;
    if (t <= 9)
        return t - 1;
    if (t <= 99)
        return t - 5;
    if (t <= 999)
        return t - 50;
    if (t <= 9999)
        return t - 500;
    if (t <= 99999)
        return t - 5000;
    return t - 50000;
}

QString caption(qint32 t) {
    return QStringLiteral("TimeRX: ") + QString::number(t);
}

} // namespace TimeRxArrows
