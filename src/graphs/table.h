#pragma once
// Tools::Table: a small grid of text cells measured and drawn on a drawing context (the
// legend and statistics panels of the graphs, the preview panels of the project screens).
//
// Cells are placed on columns and rows and may span several of each; Layout computes the
// column and row positions from the cells' sizes (a spanning cell widens only its last
// column, and only by what the columns before it do not already give), and Draw paints each
// cell into its rectangle in the order of placement. Cells are shared: a table keeps a
// shared reference to every placed cell, and text cells borrow their fonts.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"

namespace gfx {
class DrawContext;
}

namespace Tools {

class TableCell {
  public:
    virtual ~TableCell() = default;
    // Width and height in pixels.
    virtual gfx::Size GetSize() const = 0;
    virtual void Draw(gfx::DrawContext& dc, int32_t left, int32_t top, int32_t right,
                      int32_t bottom) const = 0;
};

using TableCellPtr = std::shared_ptr<TableCell>;

class Table : public TableCell {
  public:
    // Appends the cell spanning [firstColumn, endColumn) x [firstRow, endRow); a null cell is
    // not appended but still moves the insertion point to (endColumn, firstRow).
    void Place(TableCellPtr cell, int32_t firstColumn, int32_t firstRow, int32_t endColumn,
               int32_t endRow);
    void AddAt(TableCellPtr cell, int32_t column, int32_t row);
    void AddNext(TableCellPtr cell);
    void AddSpan(TableCellPtr cell, int32_t columns, int32_t rows);
    // The insertion point goes to column 0 of the next row.
    void NewRow();
    void Clear();
    bool IsEmpty() const { return cells_.empty(); }
    int32_t RowCount() const { return rowCount_; }
    int32_t ColumnCount() const { return columnCount_; }
    // The cells in the order they were placed.
    size_t CellCount() const { return cells_.size(); }
    const TableCell* Cell(size_t i) const { return cells_.at(i).cell.get(); }

    void Layout();
    // (last column position, last row position) of the last Layout; (0, 0) before.
    gfx::Size GetSize() const override;
    // Every cell at (x + its column position, y + its row position); right and bottom are not
    // used (the table is drawn from the top-left corner).
    void Draw(gfx::DrawContext& dc, int32_t x, int32_t y, int32_t right,
              int32_t bottom) const override;
    void Draw(gfx::DrawContext& dc, int32_t x, int32_t y) const { Draw(dc, x, y, x, y); }

    const std::vector<int32_t>& ColumnPositions() const { return columns_; }
    const std::vector<int32_t>& RowPositions() const { return rows_; }

  private:
    struct Placed {
        int32_t firstColumn = 0;
        int32_t firstRow = 0;
        int32_t endColumn = 0;
        int32_t endRow = 0;
        TableCellPtr cell;
    };

    std::vector<Placed> cells_;
    std::vector<int32_t> columns_;
    std::vector<int32_t> rows_;
    int32_t columnCount_ = 0;
    int32_t rowCount_ = 0;
    int32_t column_ = 0;
    int32_t row_ = 0;
};

// A text in its font, format flags (DrawText) and colour.
class TableStrCell : public TableCell {
  public:
    TableStrCell(std::wstring text, gfx::FontPtr font, unsigned format, gfx::Colour colour)
        : text_(std::move(text)), font_(std::move(font)), format_(format), colour_(colour) {}
    gfx::Size GetSize() const override;
    void Draw(gfx::DrawContext& dc, int32_t left, int32_t top, int32_t right,
              int32_t bottom) const override;
    const std::wstring& Text() const { return text_; }
    gfx::Colour Colour() const { return colour_; }

  private:
    std::wstring text_;
    gfx::FontPtr font_;
    unsigned format_;
    gfx::Colour colour_;
};

// Two texts in one rectangle (a label left, a value right, say), each with its own font,
// format flags and colour.
class TableStr2Cell : public TableCell {
  public:
    TableStr2Cell(std::wstring text1, gfx::FontPtr font1, unsigned format1, gfx::Colour colour1,
                  std::wstring text2, gfx::FontPtr font2, unsigned format2, gfx::Colour colour2)
        : first_(text1, font1, format1, colour1),
          second_(text2, font2, format2, colour2),
          text1_(std::move(text1)),
          text2_(std::move(text2)),
          font1_(std::move(font1)) {}
    gfx::Size GetSize() const override;
    void Draw(gfx::DrawContext& dc, int32_t left, int32_t top, int32_t right,
              int32_t bottom) const override;

  private:
    TableStrCell first_;
    TableStrCell second_;
    std::wstring text1_;
    std::wstring text2_;
    gfx::FontPtr font1_;
};

// Reserves the width of a text and a percentage of its height; draws nothing.
class TableSpaceCell : public TableCell {
  public:
    TableSpaceCell(std::wstring text, gfx::FontPtr font, int32_t heightPercent)
        : text_(std::move(text)), font_(std::move(font)), percent_(heightPercent) {}
    gfx::Size GetSize() const override;
    void Draw(gfx::DrawContext&, int32_t, int32_t, int32_t, int32_t) const override {}

  private:
    std::wstring text_;
    gfx::FontPtr font_;
    int32_t percent_;
};

}  // namespace Tools
