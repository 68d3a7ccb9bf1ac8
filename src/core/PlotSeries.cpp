#include "PlotSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kNone = std::numeric_limits<double>::infinity();
static_assert(PlotSeries::ChunkPoints % PlotSeries::BlockPoints == 0);

// Without branches: the values of a curve are as unpredictable to the branch predictor as
// they are to the eye.
void widen(double& lo, double& hi, double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}
} // namespace

PlotSeries::PlotSeries(qsizetype capacity) : m_capacity(std::max<qsizetype>(capacity, 1)) {}
PlotSeries::~PlotSeries() = default;
PlotSeries::PlotSeries(PlotSeries&&) noexcept = default;
PlotSeries& PlotSeries::operator=(PlotSeries&&) noexcept = default;

void PlotSeries::append(quint32 timeMs, double value) {
    if (m_size > 0)
        timeMs = std::max(timeMs, timeAt(m_size - 1));
    const qsizetype position = m_head + m_size;
    const qsizetype offset = position % ChunkPoints;
    if (offset == 0) {
        m_chunks.push_back(m_spare ? std::move(m_spare) : std::unique_ptr<Chunk>(new Chunk));
        m_chunks.back()->min = kNone;
        m_chunks.back()->max = -kNone;
    }
    Chunk& c = *m_chunks.back();
    const qsizetype block = offset / BlockPoints;
    if (offset % BlockPoints == 0) {
        c.blockMin[block] = kNone;
        c.blockMax[block] = -kNone;
    }
    c.time[offset] = timeMs;
    c.value[offset] = value;
    if (std::isfinite(value)) {
        widen(c.blockMin[block], c.blockMax[block], value);
        widen(c.min, c.max, value);
    }
    ++m_size;
    if (m_size > m_capacity) {
        // The dropped point stays inside its block's extremes; extremes() reads a block's
        // summary only where the range holds the whole block, which it no longer can.
        ++m_head;
        --m_size;
        ++m_dropped;
        if (m_head == ChunkPoints) {
            m_spare = std::move(m_chunks.front());
            m_chunks.erase(m_chunks.begin());
            m_head = 0;
        }
    }
}

void PlotSeries::clear() {
    m_chunks.clear();
    m_spare.reset();
    m_head = 0;
    m_size = 0;
    m_dropped = 0;
}

void PlotSeries::prefetch(qsizetype i) const {
    if (i < 0 || i >= m_size)
        return;
    const qsizetype p = m_head + i;
    const Chunk& c = chunkAt(p);
    const qsizetype offset = p % ChunkPoints;
    __builtin_prefetch(&c.time[offset]);
    // A block of doubles spans four or five cache lines, as the chunk lies in memory.
    const double* block = &c.value[offset - offset % BlockPoints];
    for (qsizetype k = 0; k < BlockPoints; k += 8)
        __builtin_prefetch(block + k);
    __builtin_prefetch(block + BlockPoints - 1);
}

qsizetype PlotSeries::lowerBound(double timeMs, qsizetype from) const {
    // Galloping from `from`: a caller walking forward in small steps pays for the step,
    // not for the whole history.
    qsizetype lo = std::clamp<qsizetype>(from, 0, m_size);
    if (lo > 0 && timeAt(lo - 1) >= timeMs)
        return lowerBoundIn(timeMs, 0, lo);
    // Every point before lo is earlier; the answer lies in [lo, hi].
    qsizetype hi = lo;
    qsizetype step = 1;
    while (hi < m_size && timeAt(hi) < timeMs) {
        lo = hi + 1;
        hi += step;
        step *= 2;
    }
    return lowerBoundIn(timeMs, lo, std::min(hi, m_size));
}

qsizetype PlotSeries::lowerBoundIn(double timeMs, qsizetype lo, qsizetype hi) const {
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (timeAt(mid) < timeMs)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

namespace {
// The reads below are few and near each other; what bounds them is the wait for each min
// and max before the next. Two of each, taken in turn, halve that wait.
struct Widening {
    double lo[2] = {kNone, kNone};
    double hi[2] = {-kNone, -kNone};

    void points(const double* v, qsizetype n) {
        qsizetype k = 0;
        for (; k + 2 <= n; k += 2)
            for (int j = 0; j < 2; ++j)
                if (std::isfinite(v[k + j]))
                    widen(lo[j], hi[j], v[k + j]);
        if (k < n && std::isfinite(v[k]))
            widen(lo[0], hi[0], v[k]);
    }
    // Block summaries: the least of the least, the greatest of the greatest.
    void blocks(const double* min, const double* max, qsizetype n) {
        qsizetype k = 0;
        for (; k + 2 <= n; k += 2)
            for (int j = 0; j < 2; ++j) {
                lo[j] = std::min(lo[j], min[k + j]);
                hi[j] = std::max(hi[j], max[k + j]);
            }
        if (k < n) {
            lo[0] = std::min(lo[0], min[k]);
            hi[0] = std::max(hi[0], max[k]);
        }
    }
};
} // namespace

std::optional<PlotSeries::Extremes> PlotSeries::extremes(qsizetype from, qsizetype to) const {
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, m_size);
    Widening w;
    qsizetype p = m_head + from;
    const qsizetype end = m_head + to;
    while (p < end) {
        // One chunk at a time, so the points and blocks inside it are read without
        // finding their chunk again.
        const Chunk& c = chunkAt(p);
        const qsizetype offset = p % ChunkPoints;
        const qsizetype stop = std::min(end - (p - offset), ChunkPoints);
        p += stop - offset;
        if (offset == 0 && stop == ChunkPoints) {
            w.blocks(&c.min, &c.max, 1);
            continue;
        }
        // The points before the first whole block, the whole blocks, the points after.
        const qsizetype first =
            std::min(stop, (offset + BlockPoints - 1) / BlockPoints * BlockPoints);
        const qsizetype last = std::max(first, stop / BlockPoints * BlockPoints);
        w.points(&c.value[offset], first - offset);
        w.blocks(&c.blockMin[first / BlockPoints], &c.blockMax[first / BlockPoints],
                 (last - first) / BlockPoints);
        w.points(&c.value[last], stop - last);
    }
    const double lo = std::min(w.lo[0], w.lo[1]);
    const double hi = std::max(w.hi[0], w.hi[1]);
    if (lo > hi)
        return std::nullopt;
    return Extremes{lo, hi};
}

qsizetype PlotSeries::bytesHeld() const {
    const qsizetype chunks = static_cast<qsizetype>(m_chunks.size()) + (m_spare ? 1 : 0);
    return chunks * static_cast<qsizetype>(sizeof(Chunk));
}
