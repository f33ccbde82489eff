/*
 * Fits grid columns to their text and draws the grid against the right edge of a rectangle.
 * Measuring in SetCell and drawing in Draw both take their font from GridFont, so fitted widths
 * match the drawn text. Those widths add up to the total from which Draw finds its left edge.
 */
#include "system/gui/drawable_text_grid.h"

#include <algorithm>

#include "system/gui/text_measure.h"

gfx::FontPtr DrawableTextGrid::GridFont() const {
    // The grid does not own its font: a pointer without ownership, used only while it is
    // selected during one call.
    if (Font() == nullptr)
        return gfx::Font::System();
    return gfx::FontPtr(gfx::FontPtr(), Font());
}

void DrawableTextGrid::SetCell(const std::wstring& text, int row, int column, bool fit) {
    // This check also protects the widening below, which uses the column index again.
    if (row < 0 || row >= Rows() || column < 0 || column >= Columns())
        return;
    TextGrid::SetCell(text, row, column);
    if (!fit)
        return;
    const int wanted = measure_text_with_font(GridFont(), text).cx + 5;
    // Columns only grow here: a text 50 wide takes a column from 40 to 55, and a shorter text
    // later leaves it at 55.
    if (Width(column) < wanted)
        SetWidth(column, wanted);
}

int DrawableTextGrid::Draw(gfx::DrawContext& dc, const gfx::Rect& rect) {
    const gfx::FontPtr previous_font = dc.SelectFont(GridFont());
    // The height comes from the context's font, so the grid's font must already be selected.
    rowHeight_ = text_height(dc);
    // A row height of 0 must not reach the division. A height of 100 with rows of 16 fits 6 rows.
    const int fitting = rowHeight_ > 0 ? std::max(rect.Height(), 0) / rowHeight_ : 0;
    const int rows = std::min(Rows(), fitting);
    // Cleared before the test below, so a call that draws nothing does not keep the previous
    // frame. A single fitting row is not drawn, yet 1 is returned.
    drawnRect_ = gfx::Rect();
    if (rows > 1) {
        const gfx::BkMode previous_mode = dc.SetBkMode(gfx::BkMode::Transparent);
        const int left = rect.right - TotalWidth();
        drawnRect_ = gfx::Rect(left, rect.top, rect.right, rect.top + rows * rowHeight_);
        dc.Rectangle(drawnRect_);
        for (int r = 0; r < rows; ++r) {
            int x = left;
            const int top = rect.top + r * rowHeight_;
            for (int c = 0; c < Columns(); ++c) {
                const gfx::Rect cell(x, top, x + Width(c), top + rowHeight_);
                dc.DrawText(
                    Cell(r, c), cell,
                    gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
                x = cell.right;
            }
        }
        dc.SetBkMode(previous_mode);
    }
    dc.SelectFont(previous_font);
    return rows;
}
