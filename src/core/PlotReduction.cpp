#include "PlotReduction.h"

#include <cmath>

namespace PlotReduction {

double xAt(const PlotSeries& series, Axis axis, qsizetype i) {
    return axis == Axis::Time ? double(series.timeAt(i)) : double(series.dropped() + i);
}

namespace {
// The first point whose x is at least x, searched from `from` on.
qsizetype firstAtOrAfter(const PlotSeries& series, Axis axis, double x, qsizetype from = 0) {
    if (axis == Axis::Time)
        return series.lowerBound(x, from);
    const double i = std::ceil(x - double(series.dropped()));
    return qsizetype(std::clamp(i, 0.0, double(series.size())));
}
} // namespace

IndexRange indexRange(const PlotSeries& series, Axis axis, double x0, double x1) {
    if (!(x1 > x0))
        return {};
    return {firstAtOrAfter(series, axis, x0), firstAtOrAfter(series, axis, x1)};
}

QList<std::optional<Column>> columns(const PlotSeries& series, Axis axis, double x0, double x1,
                                     int count) {
    QList<std::optional<Column>> out;
    if (count <= 0)
        return out;
    out.reserve(count);
    const double width = (x1 - x0) / count;
    qsizetype from = firstAtOrAfter(series, axis, x0);
    qsizetype step = 0;
    for (int c = 0; c < count; ++c) {
        // The last slice ends at x1 itself, not at a sum that rounding moved.
        const double end = c + 1 == count ? x1 : x0 + width * (c + 1);
        // Points come at a steady pace more often than not: a slice usually ends where
        // one as wide as the last would, which two reads confirm without a search.
        const qsizetype guess = from + step;
        qsizetype to;
        if (axis == Axis::Time && step > 0 && guess <= series.size() &&
            double(series.timeAt(guess - 1)) < end &&
            (guess == series.size() || double(series.timeAt(guess)) >= end))
            to = guess;
        else
            to = std::max(from, firstAtOrAfter(series, axis, end, from));
        step = to - from;
        // The ends of the column after next, on their way while this one is read.
        series.prefetch(to + 2 * step);
        const auto e = series.extremes(from, to);
        out.append(e ? std::optional<Column>(Column{e->min, e->max}) : std::nullopt);
        from = to;
    }
    return out;
}

std::optional<qsizetype> nearest(const PlotSeries& series, Axis axis, double x) {
    if (series.size() == 0)
        return std::nullopt;
    const qsizetype after = firstAtOrAfter(series, axis, x);
    if (after == 0)
        return 0;
    if (after == series.size())
        return after - 1;
    const double before = x - xAt(series, axis, after - 1);
    return xAt(series, axis, after) - x < before ? after : after - 1;
}

} // namespace PlotReduction
