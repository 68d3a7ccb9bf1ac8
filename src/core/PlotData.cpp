/*
 * Gathers named series from received packets. addPacket() reads a packet as a binary frame when a
 * format is set, or as text lines otherwise, and add() finds each value's series by a linear name
 * search, creating series up to MaxSeries. restart(), which both readText() and readFrames() call,
 * empties everything and bumps the generation so a viewer redraws. writeCsv() writes every kept
 * point with its time and sample number.
 */
#include "PlotData.h"

#include "PlotLineParser.h"

#include <QLocale>

#include <algorithm>
#include <limits>

PlotData::PlotData(qsizetype capacity) : m_capacity(capacity) {}

void PlotData::readText() {
    m_format.reset();
    // Keeps the current start time: only the way packets are read changes, not the plot's clock.
    restart(m_startMs);
}

void PlotData::readFrames(const BinaryFrameFormat& format) {
    m_format = format;
    restart(m_startMs);
}

void PlotData::restart(qint64 startMs) {
    m_series.clear();
    m_startMs = startMs;
    m_skippedLines = 0;
    m_otherPackets = 0;
    m_valuesBeyond = 0;
    ++m_generation;
}

std::optional<double> PlotData::lastValue(int i) const {
    const PlotSeries& s = series(i);
    if (s.size() == 0)
        return std::nullopt;
    return s.valueAt(s.size() - 1);
}

std::optional<int> PlotData::indexOf(QByteArrayView name) const {
    for (int i = 0; i < seriesCount(); ++i)
        if (m_series[size_t(i)].name == name)
            return i;
    return std::nullopt;
}

void PlotData::add(QByteArrayView name, double value, quint32 timeMs) {
    // A new name met when 16 series exist is counted and its value dropped; names already known
    // still get their values.
    auto i = indexOf(name);
    if (!i) {
        if (seriesCount() == MaxSeries) {
            ++m_valuesBeyond;
            return;
        }
        // The view may point into the packet, so the name is copied into bytes of its own.
        m_series.push_back({name.toByteArray(), PlotSeries(m_capacity)});
        i = seriesCount() - 1;
    }
    m_series[size_t(*i)].points.append(timeMs, value);
}

void PlotData::addPacket(QByteArrayView packet, qint64 atMs) {
    // Times before the start read as 0, and times beyond the quint32 range clip to its maximum;
    // atMs 1500 with a start of 1000 gives 500.
    const qint64 sinceStart =
        std::clamp<qint64>(atMs - m_startMs, 0, std::numeric_limits<quint32>::max());
    const auto timeMs = quint32(sinceStart);
    const quint64 before = m_generation;
    if (m_format) {
        const auto values = m_format->decode(packet);
        // A rejected packet is only counted, but the changed count still bumps the generation.
        if (!values) {
            ++m_otherPackets;
            ++m_generation;
            return;
        }
        for (qsizetype f = 0; f < values->size(); ++f)
            add(m_format->fields()[f].name, (*values)[f], timeMs);
    } else {
        const auto read = PlotLineParser::parsePacket(packet);
        m_skippedLines += read.skippedLines;
        for (const auto& line : read.lines)
            for (const auto& v : line)
                add(v.name, v.value, timeMs);
        // A text packet with no numbered and no skipped line, such as only line ends, changes
        // nothing and leaves the generation as it was.
        if (read.lines.isEmpty() && read.skippedLines == 0)
            return;
    }
    // Set from the value on entry, so a packet raises the generation by exactly one however many
    // values it added.
    m_generation = before + 1;
}

namespace {
// A name as one CSV field: quoted when it holds a separator, a quote or a line end.
QByteArray csvField(const QByteArray& name) {
    if (!name.contains(',') && !name.contains('"') && !name.contains('\n') && !name.contains('\r'))
        return name;
    // A name such as a"b becomes "a""b" in quotes, and a,b becomes "a,b".
    QByteArray q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}
} // namespace

bool PlotData::writeCsv(QIODevice& out) const {
    // Returns false at the first failed write, leaving the rows written so far on the device.
    if (out.write("series,time_ms,sample,value\n") < 0)
        return false;
    QByteArray row;
    for (const Named& s : m_series) {
        const QByteArray field = csvField(s.name);
        for (qsizetype i = 0; i < s.points.size(); ++i) {
            row = field;
            row += ',';
            row += QByteArray::number(s.points.timeAt(i));
            row += ',';
            // Counts the dropped points too, so the number matches the Sample axis after the
            // oldest points have left the series.
            row += QByteArray::number(s.points.dropped() + i);
            row += ',';
            // Shortest text that reads back as the same double.
            row += QByteArray::number(s.points.valueAt(i), 'g', QLocale::FloatingPointShortest);
            row += '\n';
            if (out.write(row) < 0)
                return false;
        }
    }
    return true;
}
