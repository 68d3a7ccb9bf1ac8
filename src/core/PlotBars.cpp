#include "PlotBars.h"

namespace PlotBars {

// The bands that are open are the rows of the last bar, cut where the bars before it
// started or stopped covering them, in order from the top. Each column moves only the top
// and the bottom ends, so a column costs what changes at its ends, not its height.
void cut(const std::vector<Span>& columns, std::vector<QRect>& out, std::deque<Band>& open) {
    open.clear();
    auto close = [&](const Band& b, int to) {
        out.emplace_back(b.from, b.top, to - b.from, b.bottom - b.top + 1);
    };
    auto closeAll = [&](int to) {
        for (const Band& b : open)
            close(b, to);
        open.clear();
    };
    const int n = int(columns.size());
    for (int c = 0; c < n; ++c) {
        const int top = columns[size_t(c)].top;
        const int bottom = columns[size_t(c)].bottom;
        if (top > bottom) {
            closeAll(c);
            continue;
        }
        if (open.empty() || top > open.back().bottom || bottom < open.front().top) {
            closeAll(c);
            open.push_back({top, bottom, c});
            continue;
        }
        const int lastTop = open.front().top;
        const int lastBottom = open.back().bottom;
        // The bars overlap, so some band is left on each side of the trimming.
        while (open.front().bottom < top) {
            close(open.front(), c);
            open.pop_front();
        }
        if (open.front().top < top) {
            close({open.front().top, top - 1, open.front().from}, c);
            open.front().top = top;
        }
        while (open.back().top > bottom) {
            close(open.back(), c);
            open.pop_back();
        }
        if (open.back().bottom > bottom) {
            close({bottom + 1, open.back().bottom, open.back().from}, c);
            open.back().bottom = bottom;
        }
        if (top < lastTop)
            open.push_front({top, lastTop - 1, c});
        if (bottom > lastBottom)
            open.push_back({lastBottom + 1, bottom, c});
    }
    closeAll(n);
}

} // namespace PlotBars
