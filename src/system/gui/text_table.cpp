#include "system/gui/text_table.h"

#include <algorithm>

#include "system/gui/text_measure.h"

void TextTable::AddRow(const std::wstring& a, const std::wstring& b, const std::wstring& c) {
    rows_.push_back({a, b, c});
}

void TextTable::AddRow(std::vector<std::wstring> row) {
    rows_.push_back(std::move(row));
}

void TextTable::SetColumnFlags(uint32_t a, uint32_t b, uint32_t c) {
    columnFlags_ = {a, b, c};
}

void TextTable::SetColumnFlags(std::vector<uint32_t> flags) {
    columnFlags_ = std::move(flags);
}

void TextTable::SetMinWidths(int32_t a, int32_t b, int32_t c) {
    minWidths_ = {a, b, c};
}

void TextTable::SetMinWidths(std::vector<int32_t> widths) {
    minWidths_ = std::move(widths);
}

void TextTable::Draw(gfx::DrawContext& dc, const gfx::Rect& rect) const {
    const gfx::Size m = measure_text(dc, L"M");
    size_t columns = minWidths_.size();
    for (const auto& row : rows_)
        columns = std::max(columns, row.size());
    std::vector<int> widths(columns, 0);
    for (size_t i = 0; i < columns; ++i) {
        if (i < minWidths_.size())
            widths[i] = minWidths_[i] * m.cx;
        for (const auto& row : rows_) {
            if (i < row.size())
                widths[i] = std::max(widths[i], measure_text(dc, row[i]).cx);
        }
    }
    int top = rect.top;
    for (const auto& row : rows_) {
        int right = rect.right;
        for (size_t i = row.size(); i-- > 0;) {
            const uint32_t flags = i < columnFlags_.size() ? columnFlags_[i] : 0;
            gfx::Rect cell(right - widths[i], top, right, top + m.cy);
            dc.DrawText(row[i], cell, flags | gfx::DT_SINGLELINE);
            right = cell.left;
        }
        top += m.cy;
    }
}
