/*
 * Paints and measures a bordered canvas; the 3 pixel border in DrawBackground and the inset in
 * InnerRect must stay equal, or drawings overlap the frame.
 */
#include "graphs/graph_plain.h"

#include "graphs/plot_style.h"

gfx::DrawContext& CGraphPlain::DrawBackground() {
    gfx::DrawContext& dc = MemDC();
    dc.FillRect(ClientRect(), *plot::background_brush());
    if (framed)
        dc.FrameRgn(ClipRegion(), *plot::graph_not_selected_brush(), 3, 3);
    return dc;
}

gfx::Rect CGraphPlain::InnerRect() const {
    const gfx::Rect& r = ClientRect();
    return framed ? gfx::Rect(r.left + 3, r.top + 3, r.right - 3, r.bottom - 3) : r;
}
