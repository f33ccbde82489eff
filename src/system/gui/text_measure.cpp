#include "system/gui/text_measure.h"

#include <algorithm>

gfx::Size measure_text(gfx::DrawContext& dc, std::wstring_view text) {
    gfx::Rect r(0, 0, 0, 0);
    dc.DrawText(text, r, gfx::DT_CALCRECT | gfx::DT_NOPREFIX);
    return r.GetSize();
}

gfx::Size measure_text_with_font(const gfx::FontPtr& font, std::wstring_view text) {
    const gfx::Font& f = font ? *font : *gfx::Font::System();
    return f.Measure(text);
}

int text_height(const gfx::DrawContext& dc) {
    return dc.GetTextMetrics().height;
}

int fit_font(std::span<const gfx::FontPtr> fonts, gfx::DrawContext& dc, int width, int height,
             std::wstring_view text, int highest) {
    if (fonts.empty())
        return 0;
    for (int i = std::min(highest, int(fonts.size()) - 1); i >= 0; --i) {
        if (!fonts[size_t(i)])
            continue;
        dc.SelectFont(fonts[size_t(i)]);
        const gfx::Size s = measure_text(dc, text);
        if (s.cx <= width && s.cy <= height)
            return i;
    }
    select_font_if(dc, fonts[0]);
    return 0;
}

gfx::FontPtr select_font_if(gfx::DrawContext& dc, const gfx::FontPtr& font) {
    if (!font)
        return dc.GetFont();
    return dc.SelectFont(font);
}
