#include "system/text_grid.h"

#include <algorithm>
#include <cstddef>

void TextGrid::Clear() {
    rows_ = 0;
    allocated_rows_ = 0;
    columns_ = 0;
    widths_.clear();
    cells_.clear();
}

void TextGrid::Setup(int rows, int columns, const gfx::Font* font) {
    Clear();
    rows_ = std::max(rows, 0);
    allocated_rows_ = rows_;
    columns_ = std::max(columns, 0);
    font_ = font;
    cells_.assign(static_cast<std::size_t>(allocated_rows_) * columns_, std::wstring());
    widths_.assign(static_cast<std::size_t>(columns_), kDefaultColumnWidth);
}

void TextGrid::SetRows(int rows) {
    rows = std::max(rows, 0);
    if (rows > allocated_rows_) {
        allocated_rows_ = rows;
        cells_.assign(static_cast<std::size_t>(allocated_rows_) * columns_, std::wstring());
    }
    rows_ = rows;
}

void TextGrid::SetAllWidths(int width) {
    std::fill(widths_.begin(), widths_.end(), width);
}

void TextGrid::SetWidth(int column, int width) {
    if (column >= 0 && column < columns_)
        widths_[static_cast<std::size_t>(column)] = width;
}

void TextGrid::SetCell(const std::wstring& text, int row, int column) {
    if (InGrid(row, column))
        cells_[static_cast<std::size_t>(row) * columns_ + column] = text;
}

const std::wstring& TextGrid::Cell(int row, int column) const {
    static const std::wstring kEmpty;
    return InGrid(row, column) ? cells_[static_cast<std::size_t>(row) * columns_ + column] : kEmpty;
}

int TextGrid::Width(int column) const {
    return column >= 0 && column < columns_ ? widths_[static_cast<std::size_t>(column)] : 0;
}

int TextGrid::TotalWidth() const {
    int total = 0;
    for (int width : widths_)
        total += width;
    return total;
}

bool TextGrid::InGrid(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
}
