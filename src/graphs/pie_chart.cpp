#include "graphs/pie_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphs/plot_style.h"

namespace {

// Slices below 1.5 degrees are not drawn; a start at or past a full turn from the top ends
// the drawing.
constexpr double kSmallestSlice = 0.026179938779914945;
constexpr double kTop = std::numbers::pi / 2;
constexpr double kPastFullTurn = 7.853981633974483;
constexpr double kRadialLength = 10000.0;

}  // namespace

void PieChart::Place(const gfx::Rect& rect) {
    centreX_ = (rect.left + rect.right) / 2;
    centreY_ = (rect.top + rect.bottom) / 2;
    const int32_t side = std::min(rect.Width(), rect.Height());
    const int32_t left = centreX_ - side / 2;
    const int32_t top = centreY_ - side / 2;
    square_ = gfx::Rect(left, top, left + side, top + side);
}

void PieChart::SetValues(const std::vector<double>& values) {
    angles_.clear();
    double sum = 0.0;
    for (double v : values) {
        // A weight share of 0 / 0 arrives as NaN: such a list has no proportions, and its
        // radials would come from cos(NaN).
        if (!std::isfinite(v))
            return;
        sum += v;
    }
    if (values.empty() || sum == 0.0 || !std::isfinite(sum))
        return;
    for (double v : values)
        angles_.push_back(v * 2.0 * std::numbers::pi / sum);
}

void PieChart::Draw(gfx::DrawContext& dc) const {
    const gfx::BrushPtr oldBrush = dc.SelectBrush(gfx::Brush::Create(plot::background_colour()));
    const gfx::PenPtr oldPen = dc.SelectPen(plot::cursor_pen());
    dc.Ellipse(square_);
    const gfx::Point top{centreX_, centreY_ - int32_t(kRadialLength)};
    double a = kTop;
    for (size_t i = 0; i < angles_.size(); ++i) {
        if (angles_[i] < kSmallestSlice)
            continue;
        if (a >= kPastFullTurn)
            break;
        if (i < brushes_.size() && brushes_[i])
            dc.SelectBrush(brushes_[i]);
        const gfx::Point start{centreX_ + int32_t(std::cos(a) * kRadialLength),
                               centreY_ - int32_t(std::sin(a) * kRadialLength)};
        dc.Pie(square_, start, top);
        a += angles_[i];
    }
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}
