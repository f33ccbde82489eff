#pragma once
// TextGrid: a table of texts that a graph draws at the right edge of a rectangle.
//
// The grid owns its cells (a text per row and column) and one width in pixels per column
// (40 after Setup). Rows in use can shrink and grow again without losing cells; cells for
// more rows than were ever allocated are made anew (the old ones are then dropped). The
// font is the one the grid is drawn with; the grid does not own it.
//
// Measuring a cell's text to widen its column and drawing the grid need the drawing layer,
// which this library does not link: DrawableTextGrid (system/gui/drawable_text_grid.h) adds
// them, and graphs hold that type where they draw a grid.
//
// One thread at a time (the UI thread).

#include <string>
#include <vector>

namespace gfx {
class Font;
}

class TextGrid {
  public:
    static constexpr int kDefaultColumnWidth = 40;

    TextGrid() = default;

    // Releases cells and widths.
    void Clear();
    // Releases what the grid holds, then makes empty cells for the rows and columns with
    // every column 40 pixels wide.
    void Setup(int rows, int columns, const gfx::Font* font);
    // Makes cells for more rows when needed (the old cells are then dropped); otherwise
    // only changes the number of rows in use.
    void SetRows(int rows);
    // Column widths; a column outside the grid is ignored.
    void SetAllWidths(int width);
    void SetWidth(int column, int width);
    // Stores the text of a cell; a row or column outside the grid is ignored.
    void SetCell(const std::wstring& text, int row, int column);

    int Rows() const { return rows_; }
    int AllocatedRows() const { return allocated_rows_; }
    int Columns() const { return columns_; }
    // Empty for a cell outside the grid; 0 for a column outside it.
    const std::wstring& Cell(int row, int column) const;
    int Width(int column) const;
    // The sum of the column widths.
    int TotalWidth() const;
    const gfx::Font* Font() const { return font_; }

  private:
    bool InGrid(int row, int column) const;

    int rows_ = 0;
    int allocated_rows_ = 0;
    int columns_ = 0;
    std::vector<int> widths_;
    std::vector<std::wstring> cells_;  // allocated_rows_ x columns_, row by row
    const gfx::Font* font_ = nullptr;  // not owned
};
