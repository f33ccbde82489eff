#include "graphs/graph_plain.h"

#include "widgets/drawing_style.h"

gfx::DrawContext& CGraphPlain::DrawBackground() {
    gfx::DrawContext& dc = MemDC();
    const DrawingStyle& s = drawing_style();
    dc.FillRect(ClientRect(), s.GraphBrushes[0] ? *s.GraphBrushes[0] : gfx::Brush(s.GraphColors[0]));
    if (framed)
        dc.FrameRgn(ClipRegion(), s.GraphBrushes[2] ? *s.GraphBrushes[2] : gfx::Brush(s.GraphColors[6]),
                    3, 3);
    return dc;
}

gfx::Rect CGraphPlain::InnerRect() const {
    const gfx::Rect& r = ClientRect();
    return framed ? gfx::Rect(r.left + 3, r.top + 3, r.right - 3, r.bottom - 3) : r;
}
