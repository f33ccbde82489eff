#pragma once
// One line of label, value and unit as three text fields side by side (a line of the
// remote-control window). The owner measures the texts to lay the columns out and moves the
// three fields with Move. UI thread.

#include <cstdint>
#include <string>

#include "graphs/graph_display.h"
#include "platform/gfx/draw_context.h"

class LabeledValueDisplay {
  public:
    // The three fields as children of the parent, empty and unframed: the label right-aligned,
    // the value on one line, the unit " " + unit.
    bool Create(ui::Window* parent, const std::wstring& labelText, const std::wstring& unitText);

    // Sizes in the context's current font.
    gfx::Size MeasureLabel(gfx::DrawContext& dc) const;
    gfx::Size MeasureUnit(gfx::DrawContext& dc) const;
    // n digits "0" followed by ".": the width the owner gives the value column.
    static gfx::Size MeasureValueSample(gfx::DrawContext& dc, int32_t n);

    // Label in [x0, x1), value in [x1, x2), unit in [x2, x3), from top to bottom; no repaint.
    void Move(int x0, int x1, int x2, int x3, int top, int bottom);
    void SetValue(const std::wstring& value);
    void SetTextColor(gfx::Colour colour);
    void SetFont(const gfx::FontPtr& font);

    CGraphDisplay label;
    CGraphDisplay value;
    CGraphDisplay unit;
};
