/*
 * Draws run vectors as polar diagrams, either all measuring points in columns or one point over
 * the whole rectangle. Both entry points attach the keeper, fill the ground, set fullScale_ from
 * the longest vector of the whole table and pass through DrawOnePoint, which lays out painter_
 * before DrawVectors turns values into pixels with it. Init must have given a table first; without
 * one DrawAll only fills the rectangle and DrawPoint does nothing.
 */
#include "balancing/balancing_vector_diagram.h"

#include <cmath>
#include <complex>
#include <string>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "balancing/balancing_drawing_style.h"
#include "graphs/axis_rounding.h"
#include "system/gui/text_measure.h"
#include "texts/balancing_texts.h"
#include "texts/unit_texts.h"

double balancing_full_scale(double m) {
    // Written as a negated comparison so that NaN is caught along with zero and negative values;
    // infinity is caught by the second test. A longest vector of 13 gives a full scale of 16.
    if (!(m > 0) || !std::isfinite(m))
        return 0.0;
    return round_up_to_step(m, kStepTableB);
}

void BalancingVectorDiagram::Init(const r6600::BalancingVectorTable* table,
                                  const r6600::ProjectBalancer* project) {
    table_ = table;
    project_ = project;
}

void BalancingVectorDiagram::DrawAll(gfx::DrawContext& dc, const gfx::Rect& rect) {
    keeper_.Attach(dc);
    dc.FillRect(rect, *balancing_style::background_brush());
    if (table_ != nullptr) {
        fullScale_ = balancing_full_scale(table_->GetMaxMagnitude());
        const int count = table_->GetCount();
        if (count > 0) {
            // Integer division: three points over 500 pixels get 166 each, and the 2 pixels left
            // over at the right show only the background.
            const int width = rect.Width() / count;
            for (int k = 0; k < count; ++k) {
                const gfx::Rect column(rect.left + k * width, rect.top,
                                       rect.left + (k + 1) * width, rect.bottom);
                DrawOnePoint(dc, k, column, count > 1);
            }
        }
    }
    keeper_.Restore();
}

void BalancingVectorDiagram::DrawPoint(gfx::DrawContext& dc, int point, const gfx::Rect& rect) {
    if (table_ == nullptr || point < 0 || point >= table_->GetCount())
        return;
    keeper_.Attach(dc);
    dc.FillRect(rect, *balancing_style::background_brush());
    // The scale comes from the whole table even for a single point, so separately drawn points can
    // be compared by length.
    fullScale_ = balancing_full_scale(table_->GetMaxMagnitude());
    DrawOnePoint(dc, point, rect, false);
    keeper_.Restore();
}

void BalancingVectorDiagram::DrawOnePoint(gfx::DrawContext& dc, int point, const gfx::Rect& rect,
                                          bool caption) {
    gfx::Rect plot = rect;
    dc.SetTextColor(balancing_style::line_colour());
    if (caption) {
        select_font_if(dc, balancing_style::caption_font());
        const int h = text_height(dc);
        const std::wstring text =
            fmt::sprintf(L"%s %c", texts::Balancer().Point, wchar_t(L'A' + point));
        dc.DrawText(text, gfx::Rect(rect.left, rect.top + 5, rect.right, rect.top + 5 + h),
                    gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
        plot.top = rect.top + 5 + h + 5;
    }

    select_font_if(dc, balancing_style::unit_font());
    const r6600::Unit unit = table_->GetUnit();
    const int32_t detection = table_->GetDetection();
    const std::wstring unitLabel =
        format_unit_label_text(&unit, &detection, nullptr, false, false, false, nullptr);
    // Measured while the unit font is selected, because the layout below reserves 1.5 times this
    // height plus 5 pixels: a height of 12 gives 23.
    const int unitHeight = text_height(dc);

    painter_ = PolarPainter(balancing_style::skin());
    painter_.Layout(plot, fullScale_, 6, 5, 5, int(1.5 * unitHeight + 5), 5, true);
    painter_.DrawGrid(dc);
    painter_.DrawAngleTicks(dc);
    painter_.DrawScaleLabels(dc);
    // Font, mode and colour are set again so that the title does not depend on what the grid, tick
    // and scale drawing left in the context.
    select_font_if(dc, balancing_style::unit_font());
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SetTextColor(balancing_style::line_colour());
    painter_.DrawTitle(dc, unitLabel);

    DrawVectors(dc, point);
}

void BalancingVectorDiagram::DrawVectors(gfx::DrawContext& dc, int point) {
    const std::vector<std::complex<double>>* list = table_->GetList(point);
    if (list == nullptr)
        return;
    const int planes = project_ != nullptr ? project_->GetPlaneCount() : 1;
    const gfx::Colour colour = balancing_style::vector_colour();
    dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, colour));
    dc.SelectBrush(gfx::Brush::Create(colour));
    select_font_if(dc, balancing_style::label_font());
    const gfx::Colour previousText = dc.SetTextColor(balancing_style::line_colour());
    const unsigned previousAlign = dc.SetTextAlign(gfx::TA_RIGHT | gfx::TA_BOTTOM);
    dc.SetBkMode(gfx::BkMode::Transparent);

    std::vector<gfx::Point> points;
    for (size_t m = 0; m < list->size(); ++m) {
        const std::complex<double> v = (*list)[m];
        // The magnitude times the painter's scale is the radius in pixels; std::arg gives the
        // angle in radians.
        points.push_back(painter_.PointAt(std::abs(v) * painter_.Scale(), std::arg(v)));
    }
    const int count = int(points.size());
    for (int m = 0; m < count; ++m) {
        const gfx::Point p = points[size_t(m)];
        if (m >= 1) {
            // With one plane, run 1 (TR) and run 2 (CR1) start at IR, and run 3 (CR2) starts at
            // run 2. With two planes, runs 1 to 3 start at IR and run 4 starts at run 3.
            dc.MoveTo(m <= planes + 1 ? points[0] : points[size_t(m - 1)]);
            dc.LineTo(p);
        }
        dc.Ellipse(gfx::Rect(p.x - 4, p.y - 4, p.x + 4, p.y + 4));
        std::wstring label;
        if (m == 0) {
            label = L"IR";
        } else if (m <= planes) {
            const int plane = project_ != nullptr ? project_->PlaneIndex(m) + 1 : m;
            label = planes == 1 ? std::wstring(L"TR") : fmt::sprintf(L"TR%d", plane);
        } else {
            label = fmt::sprintf(L"CR%d", m - planes);
        }
        // With the right and bottom alignment set above, the label ends at the upper left corner
        // of the dot's box instead of running across it.
        dc.TextOut(p.x - 4, p.y - 4, label);
    }
    // The keeper holds only pen, font, brush and background mode, so the alignment is put back by
    // hand; text drawn later through this context would otherwise inherit it.
    dc.SetTextAlign(previousAlign);
    dc.SetTextColor(previousText);
}
