#include "widgets/keyboard_panel.h"

#include "system/gui/drawing_helpers.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {

constexpr uint8_t kCornerRadius = 10;
// How far the frame reaches beyond the panel's outer edge, so that no frame line shows
// there.
constexpr int kOpenEdge = 10;

}  // namespace

void KeyboardPanel::SetStops(std::vector<int32_t> stops, int32_t side) {
    stops_ = std::move(stops);
    side_ = side;
}

void KeyboardPanel::OnPaint(gfx::DrawContext& dc) {
    const DrawingStyle& style = drawing_style();
    const gfx::Rect r = GetClientRect();
    if (const gfx::BrushPtr& brush = style.Brushes[style::KeyboardBrush])
        dc.FillRect(r, *brush);
    if (side_ != Left && side_ != Bottom && side_ != Right)
        return;

    gfx::SavedState saved(dc);
    dc.SelectBrush(style.Brushes[style::KeyboardBrush]);
    dc.SelectPen(style.FramePen ? style.FramePen : gfx::Pen::Null());
    const int w = style.FrameWidth;
    const int e = w / 2;
    gfx::Rect frame;
    switch (side_) {
        case Left:
            frame = {-kOpenEdge, e, r.right - e, r.bottom - e};
            break;
        case Bottom:
            frame = {r.left + e, e, r.right - e, r.bottom + kOpenEdge};
            break;
        default:
            frame = {r.left + e, e, r.right + kOpenEdge, r.bottom - e};
            break;
    }
    const gfx::ColorRef border = style.Colors[style::KeyboardBorderColour].ToColorRef();
    utils::draw_round_rect(&dc, frame, border, kCornerRadius, float(w));

    // Separators between the keys, stopping 4 frame widths short of the edge that faces
    // the screen area.
    for (size_t i = 1; i + 1 < stops_.size(); ++i) {
        const int at = e + stops_[i];
        switch (side_) {
            case Left:
                dc.MoveTo(r.left, at);
                dc.LineTo(r.right - 4 * w, at);
                break;
            case Bottom:
                dc.MoveTo(at, r.bottom);
                dc.LineTo(at, r.top + 4 * w);
                break;
            default:
                dc.MoveTo(r.right, at);
                dc.LineTo(r.left + 4 * w, at);
                break;
        }
    }
}
