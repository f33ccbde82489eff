#pragma once
// DisplayValue: a row of six text items drawn side by side in the largest fonts of the
// normal font table that let the whole row fit its element: a symbol, its subscript, " = ",
// the value, " " and the unit (the motor-current values "I₁ = 4.2 A"). Each item's font is
// the element's font index plus the item's offset (the table clamps it); a subscript sits
// on the baseline of the item before it, every other item on the row's middle. The fitted
// index only falls: the next draw starts from it, and starts from the largest font again
// only after no size fitted at all.
//
// UI thread only.

#include <array>
#include <cstdint>
#include <string>

#include "graphs/display.h"

struct DisplayValueItem {
    std::wstring text;
    std::wstring sizingText;  // the item's cell is at least as wide as this text
    int32_t fontOffset = 0;
    gfx::FontPtr font;  // chosen while drawing
    int32_t width = 0;
    int32_t height = 0;
    gfx::Rect cell;
    bool baseline = false;  // sits on the baseline of the item before
    unsigned format = 0;    // DrawText flags; DT_SINGLELINE is always added
};

class DisplayValue : public Display {
  public:
    static constexpr size_t kItemCount = 6;

    void SetTextColor(gfx::Colour colour) { colour_ = colour; }
    // Items 0 to 2: the symbol, its subscript (6 sizes smaller, on the symbol's baseline)
    // and " = ".
    void SetCurrentLabel(const std::wstring& symbol, const std::wstring& subscript);
    // Items 4 and 5: " " and the unit.
    void SetUnit(const std::wstring& unit);
    // Item 3 becomes the value with the display precision (sized at least as "-888.88",
    // right aligned); then fitting, layout and drawing, clipped to the inner region.
    void Draw(gfx::DrawContext& dc, double value);

    int32_t FontIndex() const { return fontIndex_; }
    const DisplayValueItem& Item(size_t i) const { return items_.at(i); }

  private:
    // Tries fonts from the current index down; the index ends at the first that fits, or -1.
    void Fit(gfx::DrawContext& dc);
    void Layout(gfx::DrawContext& dc);

    std::array<DisplayValueItem, kItemCount> items_;
    gfx::Colour colour_;
    int32_t fontIndex_ = -1;  // -1: no fitting done yet
};
