#pragma once
// DrawableTextGrid: the text grid (system/text_grid.h) with the operations that need the
// drawing layer: a cell that widens its column to fit its text, and drawing the grid at
// the right edge of a rectangle. Graphs hold this type where they draw a grid.
//
// The font is the grid's (not owned; the system font when there is none). The row height
// and the drawn rectangle are those of the last Draw.
//
// UI thread.

#include <string>

#include "platform/gfx/draw_context.h"
#include "system/text_grid.h"

class DrawableTextGrid : public TextGrid {
  public:
    using TextGrid::SetCell;
    // Stores the text (a cell outside the grid is ignored); with fit, widens the column to
    // the text's width plus 5 when it is narrower.
    void SetCell(const std::wstring& text, int row, int column, bool fit);

    // Draws the grid right-aligned in the rectangle: its left edge is the right edge minus
    // the sum of the column widths, its rows the font's text height. Only the rows that fit
    // into the rectangle's height are drawn, and nothing when that is one row or fewer. The
    // rows get a frame (current pen and brush) and each cell its text centred in one line,
    // without prefix processing, on a transparent background; the font and background mode
    // are restored. Returns the number of rows that fit (at most the rows in use).
    int Draw(gfx::DrawContext& dc, const gfx::Rect& rect);

    int RowHeight() const { return rowHeight_; }
    // The frame of the last drawing; empty when nothing was drawn.
    const gfx::Rect& DrawnRect() const { return drawnRect_; }

  private:
    gfx::FontPtr GridFont() const;

    int rowHeight_ = 0;
    gfx::Rect drawnRect_;
};
