/*
 * Draws a percentage as a staircase of bars beside a picture from the chosen frame set. The
 * setters only store state; the pixels change when DrawBars or DrawPicture paints its part into
 * the back buffer, or DrawBuffer paints the whole window. Both ways share PaintBars and
 * PaintPicture, which use the rectangles OnSizeChanged worked out.
 */
#include "graphs/graph_oil.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphs/picture_paths.h"
#include "graphs/plot_style.h"
#include "platform/gfx/brush.h"
#include "system/app_paths.h"
#include "widgets/drawing_style.h"

namespace {

// The unlit bars: the shaded graph background.
gfx::BrushPtr unlit_brush() {
    const DrawingStyle& s = drawing_style();
    return s.GraphShadeBrush ? s.GraphShadeBrush : gfx::Brush::Create(gfx::Colour{60, 60, 60});
}

// Index i runs from 0 to kBars - 1, so LevelBrushes needs an entry for each bar; an entry without
// a brush falls back to plain green.
gfx::BrushPtr level_brush(size_t i) {
    const DrawingStyle& s = drawing_style();
    return s.LevelBrushes[i] ? s.LevelBrushes[i] : gfx::Brush::Create(gfx::Colour{0, 200, 0});
}

}  // namespace

void CGraphOil::LoadPictures() {
    const std::wstring& dir = app_paths().pomur_pictures_dir;
    green.Clear();
    yellow.Clear();
    red.Clear();
    green.Add(picture_file(dir, L"oiler_green1.emf"));
    for (int i = 1; i <= 5; ++i) {
        yellow.Add(picture_file(dir, L"oiler_yellow" + std::to_wstring(i) + L".emf"));
        red.Add(picture_file(dir, L"oiler_red" + std::to_wstring(i) + L".emf"));
    }
}

size_t CGraphOil::FrameCount(int32_t set) const {
    return set == 0 ? green.Count() : set == 1 ? yellow.Count() : red.Count();
}

// A value of 12.5 gives 2.5 + 0.5 = 3 bars. A value of 1 gives 0.7, truncated to 0, and the clamp
// lifts it to 1, so a small positive value still shows. The negated test also sends NaN to 0.
int32_t CGraphOil::LitBars(double percent) {
    if (!(percent > 0.0))
        return 0;
    return int32_t(std::clamp(std::trunc(percent / 5.0 + 0.5), 1.0, double(kBars)));
}

// Walks from bar 0 because the wider bars shift those after them. With a width of 205, q is 10 and
// m is 5: the first five steps are 11 pixels, the others 10.
gfx::Rect CGraphOil::BarRect(const gfx::Rect& area, int32_t index) {
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    const int q = w / kBars;
    int m = w % kBars;
    const int s = std::max(1, h / kBars);
    int right = area.left - 1;
    gfx::Rect r;
    for (int32_t i = 0; i <= index; ++i) {
        const int left = right + 1;
        if (m > 0) {
            right += q + 1;
            --m;
        } else {
            right += q;
        }
        r = gfx::Rect(left, area.bottom - (i + 1) * s, right, area.bottom);
    }
    return r;
}

void CGraphOil::OnSizeChanged(int w, int h) {
    // Gives the picture 4:3 proportions inside a margin of 3: for h = 100, p is 376 / 3 + 3 = 128,
    // so the picture is 125 by 94. The bars take the width that remains.
    const int p = (4 * h - 24) / 3 + 3;
    pictureRect = gfx::Rect(3, 3, p, h - 3);
    barRect = gfx::Rect(p + 3, 3, w - 3, h - 3);
    Redraw();
}

void CGraphOil::PaintBars(gfx::DrawContext& dc) {
    dc.FillRect(barRect, *plot::background_brush());
    const int32_t lit = LitBars(value);
    for (int32_t i = 0; i < kBars; ++i) {
        const gfx::BrushPtr brush =
            i < lit ? level_brush(singleColour ? 0 : size_t(i)) : unlit_brush();
        dc.FillRect(BarRect(barRect, i), *brush);
    }
    InvalidateRect(barRect, true);
}

void CGraphOil::PaintPicture(gfx::DrawContext& dc, int32_t frame) {
    dc.FillRect(pictureRect, *plot::background_brush());
    if (current != nullptr)
        current->Play(dc, pictureRect, frame);
    InvalidateRect(pictureRect, true);
}

void CGraphOil::DrawBars() {
    PaintBars(MemDC());
}

void CGraphOil::DrawPicture(int32_t frame) {
    PaintPicture(MemDC(), frame);
}

void CGraphOil::DrawBuffer(gfx::DrawContext* dcp) {
    gfx::DrawContext& dc = *dcp;
    dc.FillRect(ClientRect(), *plot::background_brush());
    dc.FrameRgn(ClipRegion(), *plot::graph_not_selected_brush(), 3, 3);
    PaintBars(dc);
    // A full redraw starts from frame 0; the next DrawPicture call brings the animation's own
    // frame back.
    PaintPicture(dc, 0);
}
