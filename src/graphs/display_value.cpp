/*
 * Draws a value row in three passes over the same six items: Fit picks the fonts and measures,
 * Layout places the cells, and Draw paints them. SetCurrentLabel and SetUnit fill the items around
 * the value, and Draw fills the value itself before it fits. Layout relies on the fonts, widths
 * and heights that Fit has just stored, so the order is fixed.
 */
#include "graphs/display_value.h"

#include <algorithm>

#include "core/app_constants.h"
#include "texts/view_setting_texts.h"
#include "widgets/drawing_style.h"

namespace {

constexpr unsigned kCentred = gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_CENTER;

// Leaves sizingText, font, sizes and cell alone; Draw sets sizingText and the two layout passes
// set the rest.
void set_item(DisplayValueItem& item, const std::wstring& text, int32_t offset, bool baseline,
              unsigned format) {
    item.text = text;
    item.fontOffset = offset;
    item.baseline = baseline;
    item.format = format;
}

// DT_CALCRECT makes DrawText grow the rectangle instead of painting. The result holds for the font
// selected in dc, so select the item's font first.
gfx::Size measure(gfx::DrawContext& dc, const std::wstring& text, unsigned format) {
    gfx::Rect r;
    dc.DrawText(text, r, format | gfx::DT_SINGLELINE | gfx::DT_CALCRECT);
    return r.GetSize();
}

}  // namespace

void DisplayValue::SetCurrentLabel(const std::wstring& symbol, const std::wstring& subscript) {
    set_item(items_[0], symbol, 0, false, kCentred);
    set_item(items_[1], subscript, -6, true, kCentred);
    set_item(items_[2], r6600::kNameValueSeparator, 0, false, kCentred);
}

void DisplayValue::SetUnit(const std::wstring& unit) {
    set_item(items_[4], L" ", 0, false, kCentred);
    set_item(items_[5], unit, 0, false, kCentred);
}

void DisplayValue::Fit(gfx::DrawContext& dc) {
    if (fontIndex_ < 0)
        fontIndex_ = gfx::FontTable::kCount - 1;
    const int32_t w = inner_.Width() - 10;
    const int32_t h = inner_.Height() - 10;
    for (; fontIndex_ >= 0; --fontIndex_) {
        int32_t sum = 0;
        bool fits = true;
        for (DisplayValueItem& item : items_) {
            item.font = FontTableNormal().At(fontIndex_ + item.fontOffset);
            dc.SelectFont(item.font);
            const gfx::Size text = measure(dc, item.text, item.format);
            item.height = text.cy;
            if (item.height > h) {
                // Items after this one keep old measurements, which does no harm: the next smaller
                // size measures again from the first item, and a size is accepted only after all
                // six were measured.
                fits = false;
                break;
            }
            item.width = std::max(text.cx, measure(dc, item.sizingText, item.format).cx);
            sum += item.width;
            if (sum > w) {
                fits = false;
                break;
            }
        }
        if (fits)
            return;
    }
    // No size fits: the smallest sizes, and the next draw fits from the largest again.
    for (DisplayValueItem& item : items_) {
        // The index is -1 here, so the lookup relies on the font table's clamping to give its
        // smallest font.
        item.font = FontTableNormal().At(fontIndex_ + item.fontOffset);
        dc.SelectFont(item.font);
        const gfx::Size text = measure(dc, item.text, item.format);
        item.height = text.cy;
        item.width = std::max(text.cx, measure(dc, item.sizingText, item.format).cx);
    }
}

void DisplayValue::Layout(gfx::DrawContext& dc) {
    int32_t x = inner_.left;
    const int32_t middle = (inner_.top + inner_.bottom) / 2;
    for (size_t i = 0; i < items_.size(); ++i) {
        DisplayValueItem& item = items_[i];
        // Only a subscript leaves the row's middle: " = ", the value and the unit after it
        // line up with the symbol again, not with the subscript's lowered line.
        int32_t y = middle;
        if (item.baseline && i != 0) {
            const DisplayValueItem& before = items_[i - 1];
            dc.SelectFont(before.font);
            // The cell's bottom less the descent is the baseline of the item before. The
            // subscript's cell is centred on that line: bottom 60 and descent 8 give y = 52, and a
            // height of 20 puts the cell at 42 to 62.
            y = before.cell.bottom - dc.GetTextMetrics().descent;
        }
        const int32_t top = y - item.height / 2;
        item.cell = gfx::Rect(x, top, x + item.width, top + item.height);
        x = item.cell.right;
    }
    // Centres the row by half of the free space: a right edge at 200 and a last cell ending at 160
    // shift it by 20. When no font fitted, the shift can be negative, and the row then sticks out
    // on both sides and is clipped.
    const int32_t shift = (inner_.right - items_.back().cell.right) / 2;
    for (DisplayValueItem& item : items_) {
        item.cell.left += shift;
        item.cell.right += shift;
    }
}

void DisplayValue::Draw(gfx::DrawContext& dc, double value) {
    DrawFrame(dc);
    dc.SelectClipRgn(&innerRegion_);
    const gfx::FontPtr oldFont = dc.GetFont();
    DisplayValueItem& v = items_[3];
    set_item(v, format_value_precision(value), 0, false,
             gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_RIGHT);
    v.sizingText = L"-888.88";
    Fit(dc);
    Layout(dc);
    const gfx::Colour oldColour = dc.SetTextColor(colour_);
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    for (const DisplayValueItem& item : items_) {
        dc.SelectFont(item.font);
        dc.DrawText(item.text, item.cell, item.format | gfx::DT_SINGLELINE);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
    dc.ClipNone();
}
