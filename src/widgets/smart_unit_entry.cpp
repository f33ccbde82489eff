/*
 * Supplies a unit's texts for field and list and keeps room for the check mark. TextRect and
 * DrawExtra share one marker test and the same fractions of the height, so a change to one needs
 * the same change in the other.
 */
#include "widgets/smart_unit_entry.h"

#include "system/gui/drawing_helpers.h"
#include "system/gui/text_measure.h"
#include "texts/unit_texts.h"

namespace smart {

std::wstring unit_field_text(const r6600::Unit& unit) {
    if (unit.GetType() == r6600::kUnitTypeEmpty)
        return {};
    return unit_text_copy(&unit);
}

std::wstring unit_list_text(const r6600::Unit& unit) {
    if (unit.GetType() == r6600::kUnitTypeEmpty)
        return {};
    return long_unit_name_with_symbol(unit);
}

UnitEntry::UnitEntry() {
    SetFormatters(unit_field_text, unit_list_text);
}

gfx::Rect UnitEntry::TextRect() const {
    gfx::Rect r = SelectEntry<r6600::Unit>::TextRect();
    if (ShowsMarker()) {
        const int h = r.Height();
        r.right -= h / 2 + h / 4;
    }
    return r;
}

void UnitEntry::DrawExtra(gfx::DrawContext& dc) {
    if (!ShowsMarker())
        return;
    // This rectangle is already narrowed: with right-aligned text and a height of 40, the 30
    // pixels given up hold a 10 pixel gap and a 20 pixel mark.
    const gfx::Rect r = TextRect();
    const int h = r.Height();
    const int width = measure_text(dc, Text()).cx;
    int end = r.left + width;
    if (Style().textFormat & gfx::DT_RIGHT) {
        end = r.right;
    } else if (Style().textFormat & gfx::DT_CENTER) {
        end = (r.left + r.right) / 2 + width / 2;
    }
    const int left = end + h / 4;
    utils::draw_check_mark(dc, gfx::Rect(left, r.top, left + h / 2, r.bottom));
}

}  // namespace smart
