#include "core/PlotReduction.h"
#include "core/PlotSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <vector>

namespace {

using PlotReduction::Axis;

struct Point {
    quint32 time;
    double value;
};

// The same points kept the plain way, to check the chunked store and its summaries.
struct Reference {
    std::deque<Point> points;
    qsizetype capacity;

    void append(quint32 t, double v) {
        if (!points.empty())
            t = std::max(t, points.back().time);
        points.push_back({t, v});
        if (qsizetype(points.size()) > capacity)
            points.pop_front();
    }
    std::optional<PlotSeries::Extremes> extremes(qsizetype from, qsizetype to) const {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (qsizetype i = from; i < to; ++i)
            if (std::isfinite(points[i].value)) {
                lo = std::min(lo, points[i].value);
                hi = std::max(hi, points[i].value);
            }
        if (lo > hi)
            return std::nullopt;
        return PlotSeries::Extremes{lo, hi};
    }
};

void expectSameExtremes(const PlotSeries& s, const Reference& r, qsizetype from, qsizetype to) {
    const auto got = s.extremes(from, to);
    const auto want = r.extremes(from, to);
    ASSERT_EQ(got.has_value(), want.has_value()) << from << ".." << to;
    if (want) {
        EXPECT_EQ(got->min, want->min) << from << ".." << to;
        EXPECT_EQ(got->max, want->max) << from << ".." << to;
    }
}

} // namespace

TEST(PlotSeries, ExtremesOfAnyRangeMatchThePointsAlsoAfterTheOldestWereDropped) {
    // A capacity that is no multiple of a block or a chunk, filled past it twice over, so
    // the front of the kept points lies inside a block and ranges cross chunk borders.
    const qsizetype capacity = 3 * PlotSeries::ChunkPoints + 1000;
    PlotSeries s(capacity);
    Reference r{{}, capacity};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-1000, 1000);
    for (qsizetype i = 0; i < 2 * capacity + 12345; ++i) {
        // A NaN and an infinity now and then: a float frame can carry them.
        double v = value(rng);
        if (i % 9973 == 0)
            v = std::numeric_limits<double>::quiet_NaN();
        if (i % 10007 == 0)
            v = -std::numeric_limits<double>::infinity();
        s.append(quint32(i / 3), v);
        r.append(quint32(i / 3), v);
    }
    ASSERT_EQ(s.size(), capacity);
    EXPECT_EQ(s.dropped(), capacity + 12345);
    EXPECT_EQ(s.valueAt(0), r.points.front().value);
    EXPECT_EQ(s.timeAt(capacity - 1), r.points.back().time);

    const qsizetype B = PlotSeries::BlockPoints;
    const qsizetype C = PlotSeries::ChunkPoints;
    const std::vector<std::pair<qsizetype, qsizetype>> edges = {
        {0, capacity},
        {0, 1},
        {5, 5},
        {B - 1, B + 1},
        {C - 3, 2 * C + 3},
        {1, C},
        {C, 2 * C},
        {capacity - 1, capacity},
        {-4, 10},
        {10, capacity + 99},
    };
    for (const auto& [from, to] : edges)
        expectSameExtremes(s, r, std::max<qsizetype>(from, 0), std::min(to, capacity));
    std::uniform_int_distribution<qsizetype> index(0, capacity);
    for (int n = 0; n < 60; ++n) {
        qsizetype a = index(rng), b = index(rng);
        expectSameExtremes(s, r, std::min(a, b), std::max(a, b));
    }
}

TEST(PlotSeries, WholeBlocksAndChunksWithoutNumbersAddNothingToTheExtremes) {
    // A float frame's NaN or an infinity for longer than a block, and for a whole chunk:
    // the summaries of such a block hold no value, and must not count as one.
    const qsizetype B = PlotSeries::BlockPoints;
    const qsizetype C = PlotSeries::ChunkPoints;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PlotSeries s(4 * C);
    Reference r{{}, 4 * C};
    for (qsizetype i = 0; i < 3 * C + 100; ++i) {
        double v = double(i % 1000) - 500;
        if ((i >= B && i < 3 * B) || (i >= C && i < 2 * C))
            v = nan;
        else if (i >= 4 * B && i < 5 * B + 3)
            v = i % 2 ? inf : -inf;
        s.append(quint32(i), v);
        r.append(quint32(i), v);
    }
    const std::vector<std::pair<qsizetype, qsizetype>> ranges = {
        {0, 6 * B},       {B, 3 * B}, {B - 1, 3 * B + 1}, {4 * B, 5 * B},
        {5, 5 * B + 7},   {C, 2 * C}, {C - 1, 2 * C + 1}, {C - 40 * B, 2 * C + 5 * B},
        {0, 3 * C + 100},
    };
    for (const auto& [from, to] : ranges)
        expectSameExtremes(s, r, from, to);
}

TEST(PlotSeries, TimesNeverGoBackAndARangeWithoutNumbersHasNoExtremes) {
    PlotSeries s(10);
    s.append(100, std::numeric_limits<double>::quiet_NaN());
    s.append(90, 1.0); // a clock that stepped back: kept in order
    s.append(120, 2.0);
    EXPECT_EQ(s.timeAt(1), 100u);
    EXPECT_EQ(s.lowerBound(100), 0);
    EXPECT_EQ(s.lowerBound(101), 2);
    EXPECT_EQ(s.lowerBound(121), 3);
    // A search from a later point finds the same, also when the answer lies before it.
    for (qsizetype from : {0, 1, 2, 3, 7})
        for (double t : {0.0, 100.0, 101.0, 120.0, 121.0})
            EXPECT_EQ(s.lowerBound(t, from), s.lowerBound(t)) << from << " " << t;
    EXPECT_FALSE(s.extremes(0, 1));
    EXPECT_FALSE(s.extremes(2, 2));
    s.clear();
    EXPECT_EQ(s.size(), 0);
    EXPECT_FALSE(s.extremes(0, 10));
}

TEST(PlotSeries, AMillionPointsTakeAtMostSixteenBytesEach) {
    PlotSeries s;
    for (qsizetype i = 0; i < 3 * PlotSeries::kDefaultCapacity / 2; ++i)
        s.append(quint32(i), double(i));
    EXPECT_EQ(s.size(), PlotSeries::kDefaultCapacity);
    EXPECT_LE(s.bytesHeld(), 16 * PlotSeries::kDefaultCapacity);
}

TEST(PlotReduction, ColumnsHoldTheExtremesOfTheirSliceOnEitherAxis) {
    PlotSeries s(6);
    // Times 0, 10, 10, 25, 40, 41, 42 with values 1..7; the first is dropped.
    const quint32 times[] = {0, 10, 10, 25, 40, 41, 42};
    for (int i = 0; i < 7; ++i)
        s.append(times[i], i + 1);
    using Col = std::optional<PlotReduction::Column>;
    using PlotReduction::Column;
    // Time slices [10,20) [20,30) [30,40) [40,50).
    EXPECT_EQ(PlotReduction::columns(s, Axis::Time, 10, 50, 4),
              (QList<Col>{Column{2, 3}, Column{4, 4}, std::nullopt, Column{5, 7}}));
    // Sample numbers start at the dropped point's count: 1..6; slices [0,2) [2,4) [4,6).
    EXPECT_EQ(PlotReduction::columns(s, Axis::Sample, 0, 6, 3),
              (QList<Col>{Column{2, 2}, Column{3, 4}, Column{5, 6}}));
    EXPECT_TRUE(PlotReduction::columns(s, Axis::Time, 0, 1, 0).isEmpty());

    EXPECT_EQ(PlotReduction::indexRange(s, Axis::Time, 25, 41).from, 2);
    EXPECT_EQ(PlotReduction::indexRange(s, Axis::Time, 25, 41).to, 4);
    EXPECT_EQ(PlotReduction::indexRange(s, Axis::Time, 41, 25).to, 0);

    EXPECT_EQ(PlotReduction::nearest(s, Axis::Time, 33), 3); // 40 is nearer than 25
    EXPECT_EQ(PlotReduction::nearest(s, Axis::Time, 32), 2); // 25 is nearer than 40
    EXPECT_EQ(PlotReduction::nearest(s, Axis::Time, -5), 0);
    EXPECT_EQ(PlotReduction::nearest(s, Axis::Sample, 99), 5);
    EXPECT_FALSE(PlotReduction::nearest(PlotSeries(), Axis::Time, 0));
}

// Slices found by stepping on from the last one, as a steady stream allows, hold the same
// points as slices found by searching, also where the pace changes.
TEST(PlotReduction, SlicesOfASteadyStreamHoldTheirOwnPoints) {
    PlotSeries s(20000);
    for (int i = 0; i < 20000; ++i)
        s.append(quint32(i < 12000 ? i / 3 : 4000 + (i - 12000) * 2), std::sin(i * 0.01) * i);
    const double x0 = 100;
    const double x1 = 19000;
    const int count = 97;
    const auto cols = PlotReduction::columns(s, Axis::Time, x0, x1, count);
    ASSERT_EQ(cols.size(), count);
    for (int c = 0; c < count; ++c) {
        const double a = x0 + (x1 - x0) / count * c;
        const double b = c + 1 == count ? x1 : x0 + (x1 - x0) / count * (c + 1);
        const auto e = s.extremes(s.lowerBound(a), s.lowerBound(b));
        ASSERT_EQ(cols[c].has_value(), e.has_value()) << c;
        if (e) {
            EXPECT_EQ(*cols[c], (PlotReduction::Column{e->min, e->max})) << c;
        }
    }
}
