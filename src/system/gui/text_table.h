#pragma once
// TextTable: a right-aligned table of text columns drawn row by row (the value table of
// the animation window, the axis captions of the plot areas).
//
// Every column is as wide as its minimum (in widths of the letter "M" of the context's
// font) or as its widest text, whichever is larger; rows are one "M" high. A row's cells
// are laid out from the right: its last cell ends at the rectangle's right edge, so rows
// with fewer cells use the widths of their first columns. A column without a minimum width
// or flags counts as minimum 0 and flags 0 (left-aligned).
//
// A plain value; drawing belongs on the UI thread.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/draw_context.h"

class TextTable {
  public:
    void AddRow(const std::wstring& a, const std::wstring& b, const std::wstring& c);
    void AddRow(std::vector<std::wstring> row);
    // DrawText alignment flags per column (left 0, centre 1, right 2).
    void SetColumnFlags(uint32_t a, uint32_t b, uint32_t c);
    void SetColumnFlags(std::vector<uint32_t> flags);
    // Minimum widths per column, in widths of "M".
    void SetMinWidths(int32_t a, int32_t b, int32_t c);
    void SetMinWidths(std::vector<int32_t> widths);

    // Draws the rows from the rectangle's top down, each cell with its column's flags plus
    // DT_SINGLELINE (prefix characters processed), in the context's font and colours.
    void Draw(gfx::DrawContext& dc, const gfx::Rect& rect) const;

    const std::vector<std::vector<std::wstring>>& Rows() const { return rows_; }

  private:
    std::vector<std::vector<std::wstring>> rows_;
    std::vector<uint32_t> columnFlags_;
    std::vector<int32_t> minWidths_;
};
