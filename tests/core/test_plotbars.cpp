#include "core/PlotBars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using PlotBars::Span;

// Every pixel of every bar is covered by exactly one rectangle, and nothing else is: a
// pixel left out is a hole in the curve, one covered twice a rectangle that overlaps.
void expectCoveredOnce(const std::vector<Span>& bars, const std::string& name) {
    std::vector<QRect> rects;
    std::deque<PlotBars::Band> scratch;
    PlotBars::cut(bars, rects, scratch);
    constexpr int kRows = 64;
    std::vector<int> count(bars.size() * kRows, 0);
    for (const QRect& r : rects) {
        ASSERT_FALSE(r.isEmpty()) << name;
        ASSERT_GE(r.left(), 0) << name;
        ASSERT_LE(r.right(), int(bars.size()) - 1) << name;
        ASSERT_GE(r.top(), 0) << name;
        ASSERT_LT(r.bottom(), kRows) << name;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                ++count[size_t(x) * kRows + size_t(y)];
    }
    for (size_t x = 0; x < bars.size(); ++x)
        for (int y = 0; y < kRows; ++y) {
            const bool in = bars[x].top <= y && y <= bars[x].bottom;
            ASSERT_EQ(count[x * kRows + size_t(y)], in ? 1 : 0)
                << name << ": column " << x << " row " << y;
        }
}

} // namespace

TEST(PlotBars, RectanglesCoverEachBarPixelOnce) {
    const Span none{1, 0};
    const std::vector<std::pair<std::string, std::vector<Span>>> cases = {
        {"one bar", {{3, 9}}},
        {"a bar of one pixel", {{5, 5}, {5, 5}, {6, 6}}},
        {"equal bars", {{2, 40}, {2, 40}, {2, 40}, {2, 40}}},
        {"a gap between bars", {{2, 40}, none, {2, 40}, none, none, {10, 12}}},
        {"neighbours that do not overlap", {{0, 3}, {10, 20}, {4, 9}, {21, 30}, {0, 3}}},
        {"neighbours that touch", {{0, 3}, {4, 9}, {9, 9}, {0, 8}}},
        {"a rising and falling staircase",
         {{20, 21}, {18, 21}, {16, 21}, {14, 21}, {16, 21}, {18, 25}, {20, 30}, {25, 30}}},
        {"one inside the next inside the next", {{10, 12}, {5, 20}, {0, 63}, {5, 20}, {10, 12}}},
        {"shrinking from both ends at once", {{0, 63}, {1, 62}, {30, 31}, {0, 63}}},
    };
    for (const auto& [name, bars] : cases)
        expectCoveredOnce(bars, name);

    // Tall bars whose ends jitter, as a curve seen whole gives them, and short bars that
    // drift, as a narrow view gives them, with now and then a column without points.
    std::mt19937 rng(29);
    for (int round = 0; round < 200; ++round) {
        std::vector<Span> bars(size_t(1 + round % 40));
        const bool tall = round % 2 == 0;
        int centre = 32;
        for (Span& b : bars) {
            if (rng() % 11 == 0) {
                b = none;
                continue;
            }
            if (tall) {
                b = {int(rng() % 12), 63 - int(rng() % 12)};
            } else {
                centre = std::clamp(centre + int(rng() % 7) - 3, 3, 60);
                b = {centre - int(rng() % 4), centre + int(rng() % 4)};
            }
        }
        expectCoveredOnce(bars, (tall ? "tall, round " : "short, round ") + std::to_string(round));
    }
}
