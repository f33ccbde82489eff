/*
 * Measures the label and the value sample when they are set, so that Draw has only the current
 * value to measure.
 */
#include "graphs/label_value_line.h"

#include <algorithm>
#include <utility>

#include "system/gui/text_measure.h"

// Members initialise in declaration order: labelFont_ copies the handle before valueFont_ moves it
// away, so the two declarations must not swap.
LabelValueLine::LabelValueLine(gfx::FontPtr font, LabelMeasure* measure)
    : labelFont_(font), valueFont_(std::move(font)), measure_(measure) {}

int32_t LabelValueLine::WidthIn(const gfx::FontPtr& font, std::wstring_view text) {
    if (measure_ == nullptr)
        return measure_text_with_font(font, text).cx;
    measure_->SelectFont(font);
    return measure_->Measure(text).cx;
}

void LabelValueLine::SetLabel(std::wstring_view text) {
    if (text == label_)
        return;
    label_ = text;
    labelWidth_ = WidthIn(labelFont_, label_);
}

void LabelValueLine::SetValueSample(std::wstring_view text) {
    valueWidth_ = WidthIn(valueFont_, text);
}

void LabelValueLine::Draw(gfx::DrawContext& dc, int x, int y, std::wstring_view value) const {
    const unsigned align = dc.SetTextAlign(gfx::TA_BOTTOM);
    dc.SelectFont(labelFont_);
    dc.TextOut(x, y, label_);
    dc.SelectFont(valueFont_);
    const int w = measure_text(dc, value).cx;
    // With x 10, label 40 and sample 30, a value 20 wide ends at 80 and starts at 60; one 35 wide
    // moves the end, and the unit, to 85.
    const int xr = x + labelWidth_ + std::max(valueWidth_, w);
    dc.SetTextAlign(gfx::TA_BOTTOM | gfx::TA_RIGHT);
    dc.TextOut(xr, y, value);
    dc.SetTextAlign(gfx::TA_BOTTOM);
    dc.TextOut(xr, y, unit_);
    dc.SetTextAlign(align);
}
