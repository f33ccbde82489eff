#pragma once
// One text line of label, value and unit whose value column keeps a fixed width, so that a
// changing value does not make the unit jump: the value is right-aligned at the end of a
// column as wide as the widest value expected (the value sample), or as the value itself
// when that is wider; the unit follows it.
//
// The fonts are shared, not owned; both are the font given at construction (the title
// font). Texts are measured through a LabelMeasure when one is given (not owned, it must
// outlive the line), else in the fonts themselves, as the layer's measuring context does.
//
// UI thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "graphs/label_measure.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"

class LabelValueLine {
  public:
    explicit LabelValueLine(gfx::FontPtr font, LabelMeasure* measure = nullptr);

    // Stores the label and measures it, only when it differs from the current one (exact
    // comparison).
    void SetLabel(std::wstring_view text);
    void SetUnit(std::wstring_view text) { unit_ = text; }
    // The width reserved for values: the width of the sample in the value font.
    void SetValueSample(std::wstring_view text);
    // Label from x, the value right-aligned at the end of the value column, the unit from
    // there, all on the baseline-bottom line y. The text alignment is restored; the value font
    // stays selected.
    void Draw(gfx::DrawContext& dc, int x, int y, std::wstring_view value) const;

    const std::wstring& Label() const { return label_; }
    int32_t LabelWidth() const { return labelWidth_; }
    int32_t ValueWidth() const { return valueWidth_; }

  private:
    int32_t WidthIn(const gfx::FontPtr& font, std::wstring_view text);

    std::wstring label_;
    std::wstring unit_;
    int32_t labelWidth_ = 0;
    int32_t valueWidth_ = 0;
    gfx::FontPtr labelFont_;
    gfx::FontPtr valueFont_;
    LabelMeasure* measure_;  // not owned; null: the fonts measure
};
