#pragma once

#include "BinaryFrameFormat.h"
#include "PlotSeries.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>

#include <optional>
#include <vector>

// The plot's data without a window: received packets in, named series out. Packets are read
// as text lines or, when a frame format is set, as binary frames. The first 16 names met
// become the series, in the order they came; values of further names are counted, not kept.
// Time is passed in (ms of a monotonic clock) and kept as ms since the plot started.
class PlotData {
public:
    static constexpr int MaxSeries = 16;

    explicit PlotData(qsizetype capacity = PlotSeries::kDefaultCapacity);

    // Text lines (the start), or frames of this format. A change starts the data afresh: a
    // name means another thing in each.
    void readText();
    void readFrames(const BinaryFrameFormat& format);
    const std::optional<BinaryFrameFormat>& frameFormat() const { return m_format; }

    // Forgets the series and the counts; the plot's time starts at startMs.
    void restart(qint64 startMs);

    void addPacket(QByteArrayView packet, qint64 atMs);

    int seriesCount() const { return int(m_series.size()); }
    const QByteArray& name(int i) const { return m_series[size_t(i)].name; }
    const PlotSeries& series(int i) const { return m_series[size_t(i)].points; }
    std::optional<double> lastValue(int i) const;
    // The series of this name, none when there is no such series.
    std::optional<int> indexOf(QByteArrayView name) const;

    // Text lines without a number.
    qint64 skippedLines() const { return m_skippedLines; }
    // Packets that are not frames of the format (another length).
    qint64 otherPackets() const { return m_otherPackets; }
    // Values of names beyond the 16 series.
    qint64 valuesBeyondSeries() const { return m_valuesBeyond; }
    // Grows with every change, so a window redraws only when something came.
    quint64 generation() const { return m_generation; }

    // All points of all series as CSV, one row a point: "series,time_ms,sample,value".
    // False when the device would not take the text.
    bool writeCsv(QIODevice& out) const;

private:
    struct Named {
        QByteArray name;
        PlotSeries points;
    };
    void add(QByteArrayView name, double value, quint32 timeMs);

    qsizetype m_capacity;
    std::optional<BinaryFrameFormat> m_format;
    std::vector<Named> m_series; // a series is moved, never copied
    qint64 m_startMs = 0;
    qint64 m_skippedLines = 0;
    qint64 m_otherPackets = 0;
    qint64 m_valuesBeyond = 0;
    quint64 m_generation = 0;
};
