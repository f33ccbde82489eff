/*
 * Keeps a bar's fill and text as state and repaints both into a back buffer whenever one changes.
 * Create fixes the frame from which later fill widths are computed, so it comes before any value
 * is set. The countdown reuses the same fill and drawing, but computes its share from seconds
 * instead of a percentage.
 */
#include "widgets/progress_bar.h"

#include <algorithm>
#include <utility>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "widgets/drawing_style.h"

namespace widgets {

ProgresBar::ProgresBar()
    : framePen_(gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour{0, 0, 0})),
      backgroundBrush_(gfx::Brush::Create(gfx::Colour{255, 255, 255})) {}

ProgresBar::~ProgresBar() {
    if (IsWindow())
        DestroyWindow();
}

bool ProgresBar::Create(ui::Window* parent, int left, int top, int right, int bottom,
                        gfx::BrushPtr fillBrush) {
    fillBrush_ = std::move(fillBrush);
    if (!CreateChild(parent, gfx::Rect(left, top, right, bottom), 0))
        return false;
    const int width = right - left;
    const int height = bottom - top;
    frameRect_ = gfx::Rect(0, 0, width, height);
    // Left and right are equal, so the fill starts empty; it begins one pixel in, leaving the left
    // and top frame lines visible.
    fillRect_ = gfx::Rect(1, 1, 1, height);
    font_ = gfx::Font::Create(drawing_style().UiFace, -height);
    BringWindowToTop();
    Draw();
    return true;
}

void ProgresBar::SetFillRight(long long right) {
    // Keeps the fill between empty (right = 1) and the bar's end. std::clamp needs its upper bound
    // to be at least the lower one, so the bar must be at least 1 pixel wide.
    fillRect_.right = int(std::clamp<long long>(right, 1, frameRect_.right));
}

void ProgresBar::SetValue(int percent, std::wstring text) {
    text_ = std::move(text);
    // Multiplied as long long before dividing, to avoid overflow and early rounding: 42% of a
    // 150-pixel bar gives 6300 / 100 = 63.
    SetFillRight((long long)percent * frameRect_.Width() / 100);
    Draw();
}

void ProgresBar::Draw() {
    if (!IsWindow())
        return;
    gfx::DrawContext& dc = MemDC();
    {
        gfx::SavedState saved(dc);
        dc.SelectPen(framePen_);
        dc.SelectBrush(backgroundBrush_);
        dc.Rectangle(frameRect_);
        // At 0% the fill has no width and is skipped, as it is without a brush. Frame, fill and
        // text are drawn in this order so the text stays on top.
        if (fillBrush_ && fillRect_.right > fillRect_.left)
            dc.FillRect(fillRect_, *fillBrush_);
        dc.SelectFont(font_);
        // Without a transparent background the text would cover the fill with a box of its own.
        dc.SetBkMode(gfx::BkMode::Transparent);
        dc.SetTextColor(gfx::Colour{0, 0, 0});
        dc.DrawText(text_, frameRect_,
                    gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    }
    Invalidate(false);
}

// --- Countdown -------------------------------------------------------------------------

MeasCountDownWnd::MeasCountDownWnd(CountDownSource source) : source_(std::move(source)) {}

void MeasCountDownWnd::Start() {
    const double total = source_.longestSeconds() + 0.5;
    // Adding 0.5 and truncating rounds to the nearest second: 12.6 gives 13, 0.3 gives 1. The cap
    // keeps the conversion within int, and a total of at least 1 keeps the division in Show valid.
    total_ = total >= 1.0 ? int(std::min(total, 1e9)) : 1;
    elapsed_ = 0;
    Show();
}

void MeasCountDownWnd::Refresh() {
    const int elapsed = source_.shownSeconds();
    if (elapsed == elapsed_)
        return;
    elapsed_ = elapsed;
    Show();
}

void MeasCountDownWnd::Show() {
    text_ = fmt::sprintf(L"%ds/%ds", elapsed_, total_);
    // On a 200-pixel bar, 5 of 20 seconds fill up to 50. Past the total the fill stops at the
    // bar's end, while the text goes on counting, as in "25s/20s".
    SetFillRight((long long)frameRect_.Width() * elapsed_ / total_);
    Draw();
}

}  // namespace widgets
