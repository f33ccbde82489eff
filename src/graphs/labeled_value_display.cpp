/*
 * Sets up three text fields as one line and passes text, colour, font and position on to them. The
 * owner calls Create, measures the columns in the font it will draw with, and then places the
 * fields with Move.
 */
#include "graphs/labeled_value_display.h"

#include "system/gui/text_measure.h"

bool LabeledValueDisplay::Create(ui::Window* parent, const std::wstring& labelText,
                                 const std::wstring& unitText) {
    // The fields start with an empty rectangle and take up no room until Move places them.
    const gfx::Rect none;
    label.framed = false;
    label.textFormat = gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_RIGHT;
    value.singleLine = true;
    value.framed = false;
    value.textFormat = gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_RIGHT;
    unit.framed = false;
    unit.textFormat = gfx::DT_SINGLELINE | gfx::DT_VCENTER;
    label.SetTextNoRedraw(labelText);
    unit.SetTextNoRedraw(L" " + unitText);
    // Stops at the first field that fails; those created before it stay.
    return label.CreateChild(parent, none, -1) && value.CreateChild(parent, none, -1) &&
           unit.CreateChild(parent, none, -1);
}

gfx::Size LabeledValueDisplay::MeasureLabel(gfx::DrawContext& dc) const {
    return measure_text(dc, label.text);
}

gfx::Size LabeledValueDisplay::MeasureUnit(gfx::DrawContext& dc) const {
    return measure_text(dc, unit.text);
}

gfx::Size LabeledValueDisplay::MeasureValueSample(gfx::DrawContext& dc, int32_t n) {
    // For n = 3 this measures "000."; a negative n counts as 0 and measures the point alone.
    return measure_text(dc, std::wstring(size_t(std::max(n, 0)), L'0') + L".");
}

void LabeledValueDisplay::Move(int x0, int x1, int x2, int x3, int top, int bottom) {
    label.MoveWindow(gfx::Rect(x0, top, x1, bottom), false);
    value.MoveWindow(gfx::Rect(x1, top, x2, bottom), false);
    unit.MoveWindow(gfx::Rect(x2, top, x3, bottom), false);
}

void LabeledValueDisplay::SetValue(const std::wstring& text) {
    // Move, SetTextColor and SetFont do not redraw label and unit, so such changes show with the
    // next value.
    label.Redraw();
    value.SetText(text);
    unit.Redraw();
}

void LabeledValueDisplay::SetTextColor(gfx::Colour colour) {
    label.textColour = colour;
    value.textColour = colour;
    unit.textColour = colour;
}

void LabeledValueDisplay::SetFont(const gfx::FontPtr& font) {
    label.font = font;
    value.font = font;
    unit.font = font;
}
