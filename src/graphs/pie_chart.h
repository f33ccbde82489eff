#pragma once
// PieChart: a pie of proportions in the largest square of a rectangle, as the diagnosis
// graphs show the shares of their weights. Slices start at the top and run counter-clockwise
// in the order of the values, each in its brush; slices under 1.5 degrees are left out.
//
// A plain value; the brushes are not owned (the drawing style's). UI thread for drawing.

#include <cstdint>
#include <vector>

#include "platform/gfx/brush.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"

class PieChart {
  public:
    // The square of the smaller side centred in the rectangle.
    void Place(const gfx::Rect& rect);
    void SetBrushes(std::vector<gfx::BrushPtr> brushes) { brushes_ = std::move(brushes); }
    // The slice angles (radians) of the values' shares. No slices for an empty list, a sum
    // of 0, or any value (or sum) that is not a finite number.
    void SetValues(const std::vector<double>& values);
    // The disc in the scheme's background brush outlined with the cursor pen, then each
    // slice drawn from its start round to the top, so that the later slices cover the rest.
    void Draw(gfx::DrawContext& dc) const;

    const gfx::Rect& Square() const { return square_; }
    gfx::Point Centre() const { return {centreX_, centreY_}; }
    const std::vector<double>& Angles() const { return angles_; }

  private:
    gfx::Rect square_;
    int32_t centreX_ = 0;
    int32_t centreY_ = 0;
    std::vector<double> angles_;
    std::vector<gfx::BrushPtr> brushes_;
};
