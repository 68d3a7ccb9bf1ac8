#pragma once

#include <QRect>

#include <deque>
#include <vector>

// The bars of a dense plot, one a pixel column, cut into rectangles that are filled a row
// at a time. A bar of the whole history is hundreds of pixels tall and barely differs from
// its neighbours: filled as a column, each of its pixels is a row of its own and lies in
// another cache line; cut across, most of the picture is a few wide rectangles.
namespace PlotBars {

// The rows a column's bar covers, top to bottom inclusive; top > bottom: no bar.
struct Span {
    int top;
    int bottom;
};

// Rectangles that together cover each bar's pixels once (column c at x = c) and nothing
// else, appended to `out`. `open` is scratch kept by the caller so a frame allocates little.
struct Band {
    int top;
    int bottom;
    int from; // the first column it covers
};
void cut(const std::vector<Span>& columns, std::vector<QRect>& out, std::deque<Band>& open);

} // namespace PlotBars
