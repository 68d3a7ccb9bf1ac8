#pragma once

#include <QString>

#include <optional>

// Count of received packets and the shortest and longest gap between them, with
// the texts of the labels LRead, MinTimeWait and MaxTimeWait.
class RxStatistics {
public:
    // MinGap's value while no gap has been measured.
    static constexpr qint64 NoMinGap = 2147483647;

    // A packet was logged (filtered out or not) at nowMs of a monotonic clock.
    void packetLogged(qint64 nowMs);
    // The "R" button: counts and gaps start again, but the next gap is still
    // measured from the last packet before the reset.
    void reset();

    qint64 rxPackets() const { return m_rxPackets; }
    qint64 minGap() const { return m_minGap; }
    qint64 maxGap() const { return m_maxGap; }

    QString readLabel() const;   // "Read: n"
    QString minGapLabel() const; // "MIN_T_W:  n" or "MIN_T_W:  NA"
    QString maxGapLabel() const; // "MAX_T_W: n" or "MAX_T_W: NA"

private:
    // The labels show the gaps only once one has been measured since the last reset;
    // a measured gap is never zero.
    bool gapMeasured() const { return m_maxGap > 0; }

    qint64 m_rxPackets = 0;
    qint64 m_minGap = NoMinGap;
    qint64 m_maxGap = 0;
    std::optional<qint64> m_lastRxTime;
};
