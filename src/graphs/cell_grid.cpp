/*
 * Divides a rectangle into column and row spans once and answers cell lookups by pairing one of
 * each. The bounds stay after Clear, so a grid can be split again.
 */
#include "graphs/cell_grid.h"

#include <algorithm>

std::vector<CellGrid::Span> split_span(int32_t lo, int32_t hi, int32_t n, int32_t gap) {
    std::vector<CellGrid::Span> spans(size_t(std::max(n, 0)), CellGrid::Span(lo, lo));
    if (n <= 0 || hi <= lo)
        return spans;
    // 64 bits, since hi - lo can exceed int32.
    const int64_t span = int64_t(hi) - lo;
    const int64_t pitch = span / n;
    int64_t remainder = span % n;
    const int64_t length = pitch > gap ? pitch - gap : pitch;
    const int64_t stepGap = pitch > gap ? gap : 0;
    int64_t pos = lo;
    // 0..100 in 3 with gap 4: pitch 33, remainder 1, length 29 give (0,30), (34,63), (67,96). The
    // last end then moves to 100, taking up the gap that no span follows.
    for (CellGrid::Span& s : spans) {
        int64_t end = pos + length;
        if (remainder > 0) {
            ++end;
            --remainder;
        }
        end = std::min<int64_t>(end, hi);
        s = {int32_t(pos), int32_t(end)};
        pos = end + stepGap;
    }
    spans.back().second = hi;
    return spans;
}

void CellGrid::Split(int32_t rows, int32_t columns, int32_t gapX, int32_t gapY) {
    Clear();
    columns_ = split_span(rect_.left, rect_.right, columns, gapX);
    rows_ = split_span(rect_.top, rect_.bottom, rows, gapY);
}

gfx::Rect CellGrid::Cell(int32_t row, int32_t column) const {
    if (row < 0 || column < 0 || size_t(row) >= rows_.size() || size_t(column) >= columns_.size())
        return rect_;
    const Span& c = columns_[size_t(column)];
    const Span& r = rows_[size_t(row)];
    return gfx::Rect(c.first, r.first, c.second, r.second);
}

void CellGrid::Clear() {
    columns_.clear();
    columns_.shrink_to_fit();
    rows_.clear();
    rows_.shrink_to_fit();
}
