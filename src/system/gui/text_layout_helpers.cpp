/*
 * Places rows of rectangles and lines of text by integer arithmetic. Text is measured and drawn in
 * the font already selected into the context, so the caller selects it first.
 */
#include "system/gui/text_layout_helpers.h"

#include <algorithm>

#include "system/gui/text_measure.h"

namespace utils {

std::vector<gfx::Rect> spread_rects(int left, int top, int right, int w, int h, int n) {
    std::vector<gfx::Rect> out;
    if (n < 1)
        return out;
    // The remainder is dropped: left 0, right 100, w 20 and n 4 give step 26 and a last right edge
    // of 98. A single rectangle must not reach the division by n - 1.
    const int step = n > 1 ? (right - left - w) / (n - 1) : 0;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const int x = left + i * step;
        out.emplace_back(x, top, x + w, top + h);
    }
    return out;
}

int draw_text_lines(gfx::DrawContext& dc, gfx::Rect& rect, const std::vector<std::wstring>& texts) {
    const int h = text_height(dc);
    const int n = int(texts.size());
    // With h 20 in a rectangle from 0 to 100, two lines start at 30 and three at 20.
    int line_top = (rect.top + rect.bottom) / 2 - h * (n / 2);
    if (n % 2 != 0)
        line_top -= h / 2;
    int widest = 0;
    for (const std::wstring& text : texts) {
        const gfx::Rect line(rect.left, line_top, rect.right, line_top + h);
        dc.DrawText(text, line, gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
        widest = std::max(widest, measure_text(dc, text).cx);
        line_top += h;
        // Left and right stay untouched until the loop ends, because each line is centred between
        // them. Without texts the bottom stays and the width becomes 0.
        rect.bottom = line_top;
    }
    rect.left = (rect.left + rect.right) / 2 - widest / 2;
    rect.right = rect.left + widest;
    return rect.right;
}

void draw_text_with_suffix(gfx::DrawContext& dc, const gfx::Rect& rect, std::wstring_view text,
                           std::wstring_view suffix) {
    dc.DrawText(text, rect, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
    if (suffix.empty())
        return;
    const int w = measure_text(dc, text).cx;
    const int x = w / 2 + (rect.left + rect.right) / 2 + 1;
    // Widened where the suffix would pass the right edge, so that it is not clipped there.
    const gfx::Rect r(x, rect.top, std::max(rect.right, x + measure_text(dc, suffix).cx),
                      rect.bottom);
    dc.DrawText(suffix, r, gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

}  // namespace utils
