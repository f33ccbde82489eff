#pragma once
// The two plain cell kinds of a cell box (cell_box.h): MyTextCell, one line of text that
// can be selected, disabled and checked, and MyHeaderCell, a centred heading that is never
// selectable (it is disabled). The main menu builds its grid from them.
//
// Both measure themselves when constructed, in the list font (Fonts[1]), with the text
// indent CellMetrics[1] and the right margin CellMetrics[2] around the text and the row
// height CellMetrics[3]; a heading is drawn in the heading font (Fonts[2]) but measured in
// the list font, so a wider heading is clipped unless its column is wider for other
// reasons. They draw with colour scheme 0's brushes whatever the box's scheme.
//
// UI thread only.

#include <string>

#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "widgets/cell_box.h"

class MyTextCell : public MyCell {
  public:
    MyTextCell(const std::wstring& text, int id = 0, bool enabled = true);

    void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected) override;
    const std::wstring& Text() const override { return text_; }

    // Disabled: the dim colour; selected: the selected colour; otherwise the normal one.
    virtual gfx::Colour TextColour(bool selected) const;
    virtual gfx::FontPtr Font() const;
    // The horizontal DrawText alignment (DT_LEFT).
    virtual unsigned Alignment() const;

  private:
    std::wstring text_;
};

class MyHeaderCell : public MyTextCell {
  public:
    explicit MyHeaderCell(const std::wstring& text);

    gfx::Colour TextColour(bool selected) const override;
    gfx::FontPtr Font() const override;
    unsigned Alignment() const override;
};
