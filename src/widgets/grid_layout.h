#pragma once
// GridLayout: turns a grid of column and row edges (usually in percent of a window, 0 to
// 100) into rectangles for a PercentLayout. The caller computes both edge lists, builds the
// grid from them and asks for the rectangle of a cell, of a block of cells, or of the next
// cell in reading order (NextCell, for key pads laid out one key after the other).
//
// A plain value: built for one layout pass and dropped. All arithmetic is single precision;
// any edge index outside its list throws std::out_of_range.

#include <cstddef>
#include <vector>

#include "widgets/percent_layout.h"

class GridLayout {
  public:
    // count + 1 evenly spaced positions from lead to total - trail.
    static std::vector<float> MakePositions(float total, float lead, float trail, size_t count);
    // n + 1 positions from lead, each gap proportional to its weight; the last is
    // total - trail (up to rounding). The first n entries of weights are used.
    static std::vector<float> MakeWeightedPositions(float total, float lead, float trail,
                                                    const std::vector<float>& weights, size_t n);
    // n + 1 positions a + i (b - a) / n for i = 0..n.
    static std::vector<float> MakeRange(size_t n, float a, float b);

    GridLayout(std::vector<float> xs, std::vector<float> ys);

    // One cell; it also becomes the current cell, so NextCell moves on from it.
    PercentRect Cell(size_t col, size_t row);
    PercentRect Span(size_t col, size_t row, size_t ncols, size_t nrows) const;
    PercentRect Range(size_t col0, size_t row0, size_t col1, size_t row1) const;
    // Moves the current cell right by its width, wrapping to the next band of rows at the
    // right edge, and returns its rectangle. A grid never positioned starts at cell (0, 0).
    PercentRect NextCell();

  private:
    std::vector<float> xs;
    std::vector<float> ys;
    // The current cell: columns col0..col1, rows row0..row1, and the hold flag that keeps
    // it for one NextCell.
    size_t col0 = 0;
    size_t col1 = 0;
    size_t row0 = 0;
    size_t row1 = 0;
    bool hold = false;
};
