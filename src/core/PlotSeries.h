#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

// The points of one plotted series: when each came (ms since the plot started) and its
// value, the oldest dropped beyond the capacity. A point takes 12 bytes (a 32-bit time
// holds 49 days) and half a byte for its block's extremes, kept in chunks so that a long history is
// not one large block that must be copied to grow, and each chunk keeps the least and greatest
// value of its blocks: the extremes of any range are read from a bounded number of blocks, so a
// frame of the plot costs the same whatever the history.
class PlotSeries {
public:
    static constexpr qsizetype kDefaultCapacity = 1'000'000;
    static constexpr qsizetype ChunkPoints = 65536;
    // Small blocks keep the points read one by one at a range's ends few; their extremes
    // take 0.5 bytes a point.
    static constexpr qsizetype BlockPoints = 32;

    explicit PlotSeries(qsizetype capacity = kDefaultCapacity);
    ~PlotSeries();
    PlotSeries(PlotSeries&&) noexcept;
    PlotSeries& operator=(PlotSeries&&) noexcept;

    // A time earlier than the last point's is taken as the last point's, so the times stay
    // in order for the searches below.
    void append(quint32 timeMs, double value);
    void clear();

    qsizetype size() const { return m_size; }
    qsizetype capacity() const { return m_capacity; }
    // How many points were dropped from the front: the sample number of point 0.
    qint64 dropped() const { return m_dropped; }

    quint32 timeAt(qsizetype i) const {
        const qsizetype p = m_head + i;
        return chunkAt(p).time[p % ChunkPoints];
    }
    double valueAt(qsizetype i) const {
        const qsizetype p = m_head + i;
        return chunkAt(p).value[p % ChunkPoints];
    }
    // Asks the processor to fetch the time of point i and the values of its block, which
    // extremes() reads when a range ends there. A frame of a long history reads a few
    // points at each pixel column's ends, far apart in memory; fetched a column ahead, they
    // no longer wait for memory one after the other. An i out of range is ignored.
    void prefetch(qsizetype i) const;
    // The first point whose time is at least timeMs (size() when none is); the search
    // starts at `from` and costs the log of the distance from there.
    qsizetype lowerBound(double timeMs, qsizetype from = 0) const;

    struct Extremes {
        double min;
        double max;
    };
    // The least and greatest value of the points [from, to); none when the range holds no
    // number (empty, or values that are not finite, such as a float frame's NaN).
    std::optional<Extremes> extremes(qsizetype from, qsizetype to) const;

    // Bytes held for points, whatever their number.
    qsizetype bytesHeld() const;

private:
    static constexpr qsizetype kBlocks = ChunkPoints / BlockPoints;
    // Left uninitialised on purpose: a chunk's pages are touched only as points arrive.
    struct Chunk {
        quint32 time[ChunkPoints];
        double value[ChunkPoints];
        double blockMin[kBlocks];
        double blockMax[kBlocks];
        double min;
        double max;
    };
    Chunk& chunkAt(qsizetype position) const {
        return *m_chunks[static_cast<size_t>(position / ChunkPoints)];
    }
    qsizetype lowerBoundIn(double timeMs, qsizetype lo, qsizetype hi) const;

    // A vector rather than a deque: every point read finds its chunk by one index, and the
    // front is dropped only once a chunk's worth of points.
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::unique_ptr<Chunk> m_spare; // the chunk dropped last, used again for the next one
    qsizetype m_capacity;
    qsizetype m_head = 0; // where point 0 lies in the first chunk
    qsizetype m_size = 0;
    qint64 m_dropped = 0;
};
