#pragma once
// Measuring stubs for the label layout: a fixed width per character, and a counter of
// measurements.

#include <string_view>

#include "graphs/label_measure.h"

namespace test {

// 8 pixels per character, 12 pixels line height, whatever the font.
class FixedWidthMeasure : public LabelMeasure {
  public:
    explicit FixedWidthMeasure(int char_width = 8, int height = 12)
        : charWidth_(char_width), height_(height) {}
    gfx::FontPtr SelectFont(gfx::FontPtr font) override {
        std::swap(font, font_);
        return font;
    }
    gfx::Size Measure(std::wstring_view text) override {
        ++measured;
        return {charWidth_ * int(text.size()), height_};
    }
    const gfx::FontPtr& Font() const { return font_; }

    int measured = 0;

  private:
    int charWidth_;
    int height_;
    gfx::FontPtr font_;
};

}  // namespace test
