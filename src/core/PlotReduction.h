#pragma once

#include "PlotSeries.h"

#include <QList>

#include <optional>

// What a plot of a series needs for one frame, in a cost bound by its width in pixels and
// not by the history: the points in view, or, where more of them share a pixel column than
// can be told apart, the least and greatest value of each column.
namespace PlotReduction {

// The x of a point: its time (ms since the plot started) or its sample number, which
// counts the series' points from the first, dropped ones included.
enum class Axis { Time, Sample };

double xAt(const PlotSeries& series, Axis axis, qsizetype i);
// The points whose x lies in [x0, x1).
struct IndexRange {
    qsizetype from = 0;
    qsizetype to = 0;
};
IndexRange indexRange(const PlotSeries& series, Axis axis, double x0, double x1);

struct Column {
    double min;
    double max;
    bool operator==(const Column&) const = default;
};
// One entry for each of `columns` equal slices of [x0, x1): the extremes of its points,
// none for a slice without points.
QList<std::optional<Column>> columns(const PlotSeries& series, Axis axis, double x0, double x1,
                                     int columns);

// The index of the point whose x is nearest to x; none for an empty series.
std::optional<qsizetype> nearest(const PlotSeries& series, Axis axis, double x);

} // namespace PlotReduction
