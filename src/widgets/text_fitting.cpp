#include "widgets/text_fitting.h"

#include <algorithm>

#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"

void draw_text_fitted(gfx::DrawContext& dc, std::wstring_view text, const gfx::Rect& rect,
                      const gfx::FontPtr& font, unsigned format) {
    dc.SetBkMode(gfx::BkMode::Transparent);
    const gfx::FontPtr previous = select_font_if(dc, font);
    const gfx::Size size = measure_text(dc, text);
    if (size.cx > rect.Width() || size.cy > rect.Height()) {
        const gfx::FontTable& table = FontTableNormal();
        const int index = fit_font_index(table.Fonts(), dc, rect.Width(), rect.Height(), text,
                                         gfx::FontTable::kCount - 1);
        select_font_if(dc, table.At(std::max(index, 0)));
    }
    dc.DrawText(text, rect, format | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    dc.SelectFont(previous);
}

void draw_text_fitted_in_table(gfx::DrawContext& dc, std::wstring_view text, const gfx::Rect& rect,
                               int start, unsigned format) {
    draw_text_fitted(dc, text, rect, FontTableNormal().At(start), format);
}
