/*
 * Arranges cells on a grid, turns their sizes into pixel positions and paints them. Placing a cell
 * records its span, extends the grid and moves an insertion point that the next AddNext or AddSpan
 * uses. Layout must run after the last placement and before GetSize or Draw, which read the stored
 * positions and do not recompute them. A Table is itself a cell, so a nested table needs its own
 * Layout before the outer one asks for its size.
 */
#include "graphs/table.h"

#include <algorithm>

#include "platform/gfx/draw_context.h"
#include "system/gui/text_measure.h"

namespace Tools {

void Table::Place(TableCellPtr cell, int32_t firstColumn, int32_t firstRow, int32_t endColumn,
                  int32_t endRow) {
    if (cell)
        cells_.push_back({firstColumn, firstRow, endColumn, endRow, std::move(cell)});
    // A null cell extends the grid too, so an empty column or row still gets a position.
    columnCount_ = std::max(columnCount_, endColumn);
    rowCount_ = std::max(rowCount_, endRow);
    column_ = endColumn;
    // The insertion point stays on the span's top row: after a cell two rows high, the next one
    // goes beside its upper row.
    row_ = firstRow;
}

void Table::AddAt(TableCellPtr cell, int32_t column, int32_t row) {
    Place(std::move(cell), column, row, column + 1, row + 1);
}

void Table::AddNext(TableCellPtr cell) {
    Place(std::move(cell), column_, row_, column_ + 1, row_ + 1);
}

void Table::AddSpan(TableCellPtr cell, int32_t columns, int32_t rows) {
    Place(std::move(cell), column_, row_, column_ + columns, row_ + rows);
}

void Table::NewRow() {
    column_ = 0;
    // The row count does not grow until something is placed on the new row.
    ++row_;
}

void Table::Clear() {
    cells_.clear();
    columns_.clear();
    rows_.clear();
    columnCount_ = rowCount_ = column_ = row_ = 0;
}

void Table::Layout() {
    // One position more than there are columns: entry k is the left edge of column k and the last
    // entry is the total width.
    columns_.assign(size_t(columnCount_) + 1, 0);
    rows_.assign(size_t(rowCount_) + 1, 0);
    std::vector<gfx::Size> sizes;
    sizes.reserve(cells_.size());
    for (const Placed& p : cells_)
        sizes.push_back(p.cell->GetSize());
    // Position k depends only on positions below k, so one pass per end index suffices.
    for (int32_t k = 1; k <= columnCount_; ++k) {
        // Starting from the previous edge keeps positions from decreasing. With widths 40 and 30
        // in two columns and a cell of 100 across both, the edges are 0, 40 and max(70, 100) =
        // 100.
        int32_t pos = columns_[size_t(k - 1)];
        for (size_t i = 0; i < cells_.size(); ++i)
            if (cells_[i].endColumn == k && cells_[i].firstColumn >= 0 && cells_[i].firstColumn < k)
                pos = std::max(pos, columns_[size_t(cells_[i].firstColumn)] + sizes[i].cx);
        columns_[size_t(k)] = pos;
    }
    for (int32_t k = 1; k <= rowCount_; ++k) {
        int32_t pos = rows_[size_t(k - 1)];
        for (size_t i = 0; i < cells_.size(); ++i)
            if (cells_[i].endRow == k && cells_[i].firstRow >= 0 && cells_[i].firstRow < k)
                pos = std::max(pos, rows_[size_t(cells_[i].firstRow)] + sizes[i].cy);
        rows_[size_t(k)] = pos;
    }
}

gfx::Size Table::GetSize() const {
    if (columns_.empty() || rows_.empty())
        return {0, 0};
    return {columns_.back(), rows_.back()};
}

void Table::Draw(gfx::DrawContext& dc, int32_t x, int32_t y, int32_t, int32_t) const {
    // An index outside the stored positions yields the last one, and 0 before any Layout.
    const auto at = [](const std::vector<int32_t>& v, int32_t i) {
        return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : (v.empty() ? 0 : v.back());
    };
    for (const Placed& p : cells_)
        p.cell->Draw(dc, x + at(columns_, p.firstColumn), y + at(rows_, p.firstRow),
                     x + at(columns_, p.endColumn), y + at(rows_, p.endRow));
}

gfx::Size TableStrCell::GetSize() const {
    return measure_text_with_font(font_, text_);
}

void TableStrCell::Draw(gfx::DrawContext& dc, int32_t left, int32_t top, int32_t right,
                        int32_t bottom) const {
    // The previous mode, font and colour are saved here and put back after drawing, so the next
    // cell finds the context as it was.
    const gfx::BkMode mode = dc.SetBkMode(gfx::BkMode::Transparent);
    const gfx::FontPtr font = dc.SelectFont(font_);
    const gfx::Colour colour = dc.SetTextColor(colour_);
    dc.DrawText(text_, gfx::Rect(left, top, right, bottom), format_);
    dc.SetTextColor(colour);
    dc.SelectFont(font);
    dc.SetBkMode(mode);
}

gfx::Size TableStr2Cell::GetSize() const {
    const gfx::Size a = first_.GetSize();
    if (text2_.empty())
        return a;
    const gfx::Size b = second_.GetSize();
    // The gap is one blank in the first font plus 5 pixels: widths 40 and 30 with a blank of 4
    // give 79. An empty second text adds no gap.
    const int32_t blank = measure_text_with_font(font1_, L" ").cx;
    return {a.cx + b.cx + blank + 5, std::max(a.cy, b.cy)};
}

void TableStr2Cell::Draw(gfx::DrawContext& dc, int32_t left, int32_t top, int32_t right,
                         int32_t bottom) const {
    // Both texts get the full rectangle; only their format flags keep them apart.
    first_.Draw(dc, left, top, right, bottom);
    second_.Draw(dc, left, top, right, bottom);
}

gfx::Size TableSpaceCell::GetSize() const {
    const gfx::Size s = measure_text_with_font(font_, text_);
    // Integer division drops the fraction: 50 percent of height 15 is 7.
    return {s.cx, s.cy * percent_ / 100};
}

}  // namespace Tools
