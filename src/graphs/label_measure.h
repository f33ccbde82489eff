#pragma once
// How the axis code measures its label texts.
//
// Tick generators and the fixed-width label line lay texts out by their measured size. They
// measure through this small interface so that the layout can be checked against a measuring
// stub; the drawing side passes a DrawContextMeasure over the context it draws into, or over
// the layer's measuring context (gfx::DrawContext()), whose text sizes equal those of drawing
// and come from each font's width cache.
//
// One thread at a time (the thread that owns the context).

#include <string_view>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"

class LabelMeasure {
  public:
    virtual ~LabelMeasure() = default;
    // Selects the font later texts are measured in; returns the one selected before.
    virtual gfx::FontPtr SelectFont(gfx::FontPtr font) = 0;
    // Width and height (one line: the font's line height) of a text in the selected font.
    virtual gfx::Size Measure(std::wstring_view text) = 0;
};

// Measures in a drawing context (measure_text: no prefix processing). The context is not
// owned and must outlive the object.
class DrawContextMeasure final : public LabelMeasure {
  public:
    explicit DrawContextMeasure(gfx::DrawContext& dc) : dc_(dc) {}
    gfx::FontPtr SelectFont(gfx::FontPtr font) override;
    gfx::Size Measure(std::wstring_view text) override;

  private:
    gfx::DrawContext& dc_;
};
