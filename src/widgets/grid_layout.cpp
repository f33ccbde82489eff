/*
 * Computes edge positions and turns pairs of them into rectangles. Cell and NextCell share a
 * current block of cells, while Span and Range only read the edges. A list of n + 1 edges
 * describes n columns or rows.
 */
#include "widgets/grid_layout.h"

#include <utility>

std::vector<float> GridLayout::MakePositions(float total, float lead, float trail, size_t count) {
    std::vector<float> out;
    if (count == 0)
        return {lead};
    const float step = (total - (lead + trail)) / float(count);
    out.reserve(count + 1);
    // Each edge is computed from its index, so rounding does not add up. Total 100, lead 2, trail
    // 2 and count 4 give 2, 26, 50, 74, 98.
    for (size_t i = 0; i <= count; ++i)
        out.push_back(float(i) * step + lead);
    return out;
}

std::vector<float> GridLayout::MakeWeightedPositions(float total, float lead, float trail,
                                                     const std::vector<float>& weights, size_t n) {
    const float span = total - (lead + trail);
    float sum = 0;
    // The checked access throws when there are fewer than n weights, which lets the second loop
    // index unchecked. The sum must not be zero. Weights 1, 2, 1 over a span of 100 from 0 give 0,
    // 25, 75, 100.
    for (size_t i = 0; i < n; ++i)
        sum += weights.at(i);
    std::vector<float> out{lead};
    out.reserve(n + 1);
    for (size_t i = 0; i < n; ++i)
        out.push_back(out.back() + span * weights[i] / sum);
    return out;
}

std::vector<float> GridLayout::MakeRange(size_t n, float a, float b) {
    if (n == 0)
        return {a};
    std::vector<float> out;
    out.reserve(n + 1);
    for (size_t i = 0; i <= n; ++i)
        out.push_back(a + float(i) * (b - a) / float(n));
    return out;
}

GridLayout::GridLayout(std::vector<float> xs_in, std::vector<float> ys_in)
    : xs(std::move(xs_in)), ys(std::move(ys_in)) {}

PercentRect GridLayout::Cell(size_t col, size_t row) {
    // The edges are read before the state changes, so an index out of range leaves the current
    // cell as it was.
    const PercentRect r{xs.at(col), ys.at(row), xs.at(col + 1), ys.at(row + 1)};
    col0 = col;
    col1 = col + 1;
    row0 = row;
    row1 = row + 1;
    hold = false;
    return r;
}

PercentRect GridLayout::Span(size_t col, size_t row, size_t ncols, size_t nrows) const {
    return Range(col, row, col + ncols, row + nrows);
}

PercentRect GridLayout::Range(size_t c0, size_t r0, size_t c1, size_t r1) const {
    return {xs.at(c0), ys.at(r0), xs.at(c1), ys.at(r1)};
}

PercentRect GridLayout::NextCell() {
    if (!hold) {
        if (col0 == 0 && col1 == 0 && row0 == 0 && row1 == 0) {
            col1 = 1;
            row1 = 1;
        } else {
            const size_t width = col1 - col0;
            const size_t height = row1 - row0;
            col0 = col1;
            col1 += width;
            // The last valid edge index is xs.size() - 1. With 4 edges and a block of width 2,
            // columns 0..2 would become 2..4, so the block wraps to 0..2 in the next band of rows
            // instead of being cut. Below the last row Range throws, with the position already
            // advanced.
            if (col1 >= xs.size()) {
                col0 = 0;
                col1 = width;
                row0 = row1;
                row1 += height;
            }
        }
    }
    hold = false;
    return Range(col0, row0, col1, row1);
}
