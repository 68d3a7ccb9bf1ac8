/*
 * Counts each logged packet and keeps the shortest and longest positive gap between consecutive
 * packet times. reset() clears the counts and gaps but keeps the last packet's time, so the first
 * gap after a reset still spans the reset.
 */
#include "RxStatistics.h"

void RxStatistics::packetLogged(qint64 nowMs) {
    ++m_rxPackets;
    const std::optional<qint64> prevRxTime = m_lastRxTime;
    m_lastRxTime = nowMs;
    // The very first packet has nothing before it to measure from.
    if (!prevRxTime)
        return;
    // Packets closed in the same millisecond (a fast stream cut by size) give no gap.
    const qint64 gap = nowMs - *prevRxTime;
    if (gap <= 0)
        return;
    if (gap < m_minGap)
        m_minGap = gap;
    if (gap > m_maxGap)
        m_maxGap = gap;
}

void RxStatistics::reset() {
    m_rxPackets = 0;
    m_minGap = NoMinGap;
    m_maxGap = 0;
}

QString RxStatistics::readLabel() const {
    return QStringLiteral("Read: ") + QString::number(m_rxPackets);
}

QString RxStatistics::minGapLabel() const {
    return QStringLiteral("MIN_T_W:  ") +
           (gapMeasured() ? QString::number(m_minGap) : QStringLiteral("NA"));
}

QString RxStatistics::maxGapLabel() const {
    return QStringLiteral("MAX_T_W: ") +
           (gapMeasured() ? QString::number(m_maxGap) : QStringLiteral("NA"));
}
