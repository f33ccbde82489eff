// Per-column reduction of dense curves.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "platform/gfx/column_reduce.h"
#include "platform/gfx/draw_context.h"

namespace gfx {
namespace {

constexpr double kInvalid = std::numeric_limits<double>::max();

TEST(ColumnReduce, MatchesTheSampleBySampleOracle) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> level(-2.0, 4.0);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 50 + int(rng() % 20000);
        const int width = 10 + int(rng() % 500);
        std::vector<double> values(static_cast<size_t>(n));
        size_t gaps = 0;
        for (double& v : values) {
            // Spiky data on a log scale, with invalid gaps and values outside the log domain.
            const int kind = int(rng() % 100);
            v = kind == 0 ? kInvalid : kind == 1 ? -1.0 : std::pow(10.0, level(rng));
            gaps += kind <= 1;
        }
        const int first = int(rng() % 10), last = n - 1 - int(rng() % 10);
        const double scale = double(width) / double(n);
        auto column_of = [&](int i) { return int(std::floor((i - first) * scale)); };
        auto valid = [](double v) { return v < kInvalid && v > 0; };
        // Plot rows grow downwards, so the usual y mapping is decreasing in the value.
        auto y_down = [](double v) { return int(std::lround(250.0 - 40.0 * std::log10(v))); };
        auto y_up = [](double v) { return int(std::lround(17.0 * std::log10(v) + 3.0)); };

        std::vector<ColumnRecord<double>> raw;
        reduce_columns(values, first, last, column_of, valid, raw);
        EXPECT_EQ(map_columns<decltype(y_down)>(raw, y_down, true),
                  reduce_columns_reference(values, first, last, column_of, valid, y_down))
            << trial;
        EXPECT_EQ(map_columns<decltype(y_up)>(raw, y_up, false),
                  reduce_columns_reference(values, first, last, column_of, valid, y_up))
            << trial;
        // One record per column, plus one more for each run a gap starts.
        EXPECT_LE(raw.size(), size_t(width) + gaps + 1);
    }
}

TEST(ColumnReduce, InvalidSamplesStartNewRuns) {
    const std::vector<double> v = {1, 5, kInvalid, 2, 3};
    std::vector<ColumnRecord<double>> raw;
    reduce_columns(
        v, 0, 4, [](int i) { return i / 2; }, [](double x) { return x < kInvalid; }, raw);
    ASSERT_EQ(raw.size(), 3u);
    EXPECT_EQ(raw[0], (ColumnRecord<double>{0, 1, 1, 5, 5, true}));
    EXPECT_EQ(raw[1], (ColumnRecord<double>{1, 2, 2, 2, 2, true}));  // after the gap
    EXPECT_EQ(raw[2], (ColumnRecord<double>{2, 3, 3, 3, 3, false}));
}

TEST(ColumnReduce, WalkDrawsEntryMinimumMaximumLast) {
    Image img(4, 12);
    img.Fill(Colour(255, 255, 255));
    DrawContext dc(img);
    const std::vector<ColumnRecord<int>> cols = {
        {0, 5, 2, 9, 7, true},
        {1, 8, 8, 8, 8, false},
    };
    draw_column_walk(dc, cols);
    // Down to 2, up to 9, back to 7, then the step to (1, 8) without its end.
    std::set<std::pair<int, int>> inked;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 4; ++x)
            if (img.GetPixel(x, y) != Colour(255, 255, 255))
                inked.insert({x, y});
    std::set<std::pair<int, int>> expected;
    for (int y = 2; y <= 9; ++y)
        expected.insert({0, y});
    EXPECT_EQ(inked, expected);
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{1, 8}));
}

}  // namespace
}  // namespace gfx
