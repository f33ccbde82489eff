/*
 * Replays reduced columns on the context's pen and current point, so a column costs at most four
 * calls however many samples it held.
 */
#include "platform/gfx/column_reduce.h"

#include "platform/gfx/draw_context.h"

namespace gfx {

void draw_column_walk(DrawContext& dc, std::span<const ColumnRecord<int>> columns) {
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnRecord<int>& c = columns[i];
        if (c.runStart) {
            dc.MoveTo(c.column, c.entry);
        } else {
            dc.LineTo(c.column, c.entry);
        }
        // Entry 5, min 2, max 9, last 7 draws 5 to 2, 2 to 9, 9 to 7.
        if (c.min != c.entry)
            dc.LineTo(c.column, c.min);
        if (c.max != c.min)
            dc.LineTo(c.column, c.max);
        const bool run_ends = i + 1 == columns.size() || columns[i + 1].runStart;
        if (!run_ends && c.last != c.max)
            dc.LineTo(c.column, c.last);
    }
}

}  // namespace gfx
