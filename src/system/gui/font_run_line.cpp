/*
 * Sets text runs of different font sizes side by side on one line. Add collects the runs,
 * SetBaseSize gives them fonts, and Measure and Draw walk them in order. SetBaseSize must be
 * called again after a later Add, because a new run starts without a font.
 */
#include "system/gui/font_run_line.h"

#include <algorithm>

#include "system/gui/text_measure.h"

void FontRunLine::Add(const std::wstring& text, int32_t size_step) {
    runs_.push_back({text, size_step, nullptr});
}

void FontRunLine::SetBaseSize(int32_t base) {
    for (Run& run : runs_) {
        // The 64-bit sum cannot overflow before it is clamped: step 3 with base 7 gives 10 and
        // takes font 8.
        const int64_t index = std::clamp<int64_t>(int64_t(run.sizeStep) + base, 0, 8);
        run.font = gradedFonts_[size_t(index)];
    }
}

gfx::Size FontRunLine::Measure() const {
    gfx::Size total;
    for (const Run& run : runs_) {
        const gfx::Size s = measure_text_with_font(run.font, run.text);
        total.cx += s.cx;
        total.cy = std::max(total.cy, s.cy);
    }
    return total;
}

void FontRunLine::Draw(gfx::DrawContext& dc, const gfx::Rect& rect) const {
    // A copy, since its left edge moves past each run while the other edges stay.
    gfx::Rect r = rect;
    for (const Run& run : runs_) {
        select_font_if(dc, run.font);
        dc.DrawText(run.text, r, gfx::DT_VCENTER | gfx::DT_SINGLELINE);
        r.left += measure_text(dc, run.text).cx;
    }
}
