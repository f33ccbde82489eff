#pragma once
// CellGrid: a rectangle divided into rows and columns of cells, with gaps between them,
// for laying out overlay elements and tables inside a graph's regions. Split computes the
// spans once; Cell reads them. Integer arithmetic only: an empty rectangle gives empty
// cells, never an error. A plain value; any thread.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/geometry.h"

class CellGrid {
  public:
    using Span = std::pair<int32_t, int32_t>;  // start, end

    // Every constructor leaves the grid without spans (Cell gives the whole rectangle).
    CellGrid() = default;
    explicit CellGrid(const gfx::Rect& rect) : rect_(rect) {}
    CellGrid(gfx::Point topLeft, gfx::Size size)
        : rect_(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy) {}
    CellGrid(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : rect_(left, top, right, bottom) {}

    // Replaces the spans: the width into `columns` spans with gapX between them, the height
    // into `rows` spans with gapY (a count below 1 gives no spans).
    void Split(int32_t rows, int32_t columns, int32_t gapX, int32_t gapY);
    // (column start, row start, column end, row end); the whole rectangle for a cell outside
    // the grid or before a split.
    gfx::Rect Cell(int32_t row, int32_t column) const;
    // Frees the spans.
    void Clear();

    const gfx::Rect& Bounds() const { return rect_; }
    const std::vector<Span>& Columns() const { return columns_; }
    const std::vector<Span>& Rows() const { return rows_; }

  private:
    gfx::Rect rect_;
    std::vector<Span> columns_;
    std::vector<Span> rows_;
};

// The n spans of [lo, hi] with the gap between them: each span pitch - gap long when the
// pitch (hi - lo) / n is larger than the gap (else pitch long without gaps), the remainder
// handed out one pixel at a time from the first span on, every end cut to hi and the last
// span ending at hi. hi <= lo gives n spans (lo, lo).
std::vector<CellGrid::Span> split_span(int32_t lo, int32_t hi, int32_t n, int32_t gap);
