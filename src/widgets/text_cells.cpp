#include "widgets/text_cells.h"

#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

MyTextCell::MyTextCell(const std::wstring& text, int cellId, bool cellEnabled) : text_(text) {
    const DrawingStyle& ds = drawing_style();
    id = cellId;
    enabled = cellEnabled;
    const int textWidth =
        text_.empty() ? 0 : measure_text_with_font(ds.Fonts[style::FontNormal], text_).cx;
    preferredWidth = textWidth + ds.CellMetrics[style::ListMarkColumnWidth] +
                     ds.CellMetrics[style::ListRightMargin];
    preferredHeight = ds.CellMetrics[style::ListRowHeight];
}

void MyTextCell::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected) {
    const DrawingStyle& ds = drawing_style();
    if (const gfx::BrushPtr& brush = ds.SelectBrushes[selected ? 1 : 0][0])
        dc.FillRect(rect, *brush);
    const gfx::FontPtr previous = select_font_if(dc, Font());
    dc.SetTextColor(TextColour(selected));
    gfx::Rect r = rect;
    r.left += ds.CellMetrics[style::ListMarkColumnWidth];
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.DrawText(text_, r, Alignment() | gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
    dc.SelectFont(previous);
}

gfx::Colour MyTextCell::TextColour(bool selected) const {
    const auto& colours = drawing_style().Colors;
    if (!enabled)
        return colours[50];
    return selected ? colours[46] : colours[43];
}

gfx::FontPtr MyTextCell::Font() const {
    return drawing_style().Fonts[style::FontNormal];
}

unsigned MyTextCell::Alignment() const {
    return gfx::DT_LEFT;
}

MyHeaderCell::MyHeaderCell(const std::wstring& text) : MyTextCell(text, 0, false) {}

gfx::Colour MyHeaderCell::TextColour(bool selected) const {
    (void)selected;
    return drawing_style().Colors[43];
}

gfx::FontPtr MyHeaderCell::Font() const {
    return drawing_style().Fonts[style::FontNormalBold];
}

unsigned MyHeaderCell::Alignment() const {
    return gfx::DT_CENTER;
}
