// The spectrograph plot area: rows of level cells, the colour-scale bar and its cursor.

#include "graphs/signal_window_flat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/definitions.h"
#include "graphs/plot_style.h"
#include "graphs/spectrogram_palette.h"
#include "platform/gfx/image.h"
#include "system/gui/round_clamped.h"

namespace {

// The axis rule for a span that is no span.
constexpr double kDefaultDbRange = 40.0;

bool usable_reference(double reference) {
    return std::isfinite(reference) && reference > 0.0 && !r6600::is_invalid(reference);
}

// The level indices of one reference and dB span by the 255 level thresholds rather than a
// logarithm per cell: index k begins at reference * 10^((k - 256) * span / 5120). A value
// within a relative 1e-7 of a threshold, where rounding might decide, takes LevelIndex
// itself, so every answer is LevelIndex's. Thresholds that are not increasing normal
// numbers (an extreme reference or span) leave every value to LevelIndex.
class LevelScale {
  public:
    LevelScale(double reference, double span) : reference_(reference), span_(span) {
        for (size_t k = 0; k < thresholds_.size(); ++k) {
            const double level = (double(k) + 1.0 - 256.0) * span / 5120.0;
            thresholds_[k] = reference * std::pow(10.0, level);
            if (!std::isnormal(thresholds_[k]) || !(thresholds_[k] > 0.0) ||
                (k > 0 && !(thresholds_[k] > thresholds_[k - 1])))
                usable_ = false;
        }
    }

    int32_t Index(double value) const {
        if (!usable_ || !(value > 0.0) || r6600::is_invalid(value))
            return SignalWindowFlat::LevelIndex(value, reference_, span_);
        // The number of thresholds at or below the value, by halving without branches.
        size_t count = 0;
        for (size_t step = 128; step > 0; step /= 2)
            count += thresholds_[count + step - 1] <= value ? step : 0;
        const bool nearAbove = count < thresholds_.size() &&
                               value >= thresholds_[count] * (1.0 - kMargin);
        const bool nearBelow = count > 0 && value <= thresholds_[count - 1] * (1.0 + kMargin);
        if (nearAbove || nearBelow)
            return SignalWindowFlat::LevelIndex(value, reference_, span_);
        return int32_t(count);
    }

  private:
    static constexpr double kMargin = 1e-7;
    double reference_;
    double span_;
    bool usable_ = true;
    std::array<double, 255> thresholds_{};
};

// One row band of level cells: the cells' colours go into one row of pixels, which is then
// copied onto each pixel row of the band, through the clip. The cells of a row follow one
// another without gaps from the left edge given, so the written pixels are one run.
class CellRow {
  public:
    CellRow(const gfx::Rect& clipBox, int32_t left)
        : left_(std::max(left, clipBox.left)),
          right_(clipBox.right),
          clipTop_(clipBox.top),
          clipBottom_(clipBox.bottom) {}

    // Starts a band from row top to row bottom (inclusive); false when none of it shows.
    bool Begin(int32_t top, int32_t bottom) {
        top_ = std::max(top, clipTop_);
        bottom_ = std::min(int64_t(bottom) + 1, int64_t(clipBottom_));
        if (right_ <= left_ || top_ >= bottom_)
            return false;
        if (pixels_.IsEmpty())
            pixels_ = gfx::Image(right_ - left_, 1);
        end_ = left_;
        return true;
    }
    // The cell over columns x1 .. x2 (inclusive) in the colour of a level index.
    void Cell(int32_t x1, int32_t x2, int32_t colourIndex) {
        const int32_t a = std::max(x1, left_);
        const int32_t b = int32_t(std::min(int64_t(x2) + 1, int64_t(right_)));
        if (a >= b)
            return;
        uint32_t* row = pixels_.Row(0);
        std::fill(row + (a - left_), row + (b - left_),
                  SpectrogramPalette::Get().Colour(colourIndex).Pixel());
        end_ = std::max(end_, b);
    }
    void Draw(gfx::DrawContext& dc) const {
        if (end_ <= left_)
            return;
        for (int32_t y = top_; y < bottom_; ++y)
            dc.BitBlt(gfx::Rect(left_, y, end_, y + 1), pixels_, gfx::Point{0, 0});
    }

  private:
    int32_t left_;
    int32_t right_;
    int32_t clipTop_;
    int32_t clipBottom_;
    int32_t top_ = 0;
    int32_t bottom_ = 0;
    int32_t end_ = 0;
    gfx::Image pixels_;
};

}  // namespace

SignalWindowFlat::SignalWindowFlat() {
    xAxis.SetRangeMode(Axe::kFixedRange);
    yAxis.SetRangeMode(Axe::kFixedRange);
    colourAxis.SetRangeMode(Axe::kFixedRange);
}

int32_t SignalWindowFlat::LeftMargin() const {
    colourBarWidth = (titleRect.right - titleRect.left) / 15;
    return colourBarWidth + plot::ColourLabelBand() + plot::YLabelBand();
}

int32_t SignalWindowFlat::LevelIndex(double value, double reference, double dbRange) {
    if (!(value > 0.0) || r6600::is_invalid(value) || !usable_reference(reference))
        return 0;
    const double span = dbRange > 0.0 ? dbRange : kDefaultDbRange;
    const double db = 20.0 * std::log10(value / reference);
    // Clamped as a double: a level far beyond either end must not reach the conversion.
    const double index = std::clamp(std::trunc(db * (256.0 / span) + 256.0), 0.0, 255.0);
    return int32_t(index);
}

void SignalWindowFlat::DrawCell(gfx::DrawContext& dc, int32_t x1, int32_t x2, int32_t y1,
                                int32_t y2, int32_t colourIndex) const {
    const SpectrogramPalette& palette = SpectrogramPalette::Get();
    if (x1 == x2 && y1 == y2) {
        dc.SetPixel(x1, y1, palette.Colour(colourIndex));
    } else if (x1 == x2) {
        dc.SelectPen(palette.Pen(colourIndex));
        dc.MoveTo(x1, y1);
        dc.LineTo(x1, y2 + 1);
    } else if (y1 == y2) {
        dc.SelectPen(palette.Pen(colourIndex));
        dc.MoveTo(x1, y1);
        dc.LineTo(x2 + 1, y1);
    } else {
        dc.FillRect(gfx::Rect(x1, y1, x2 + 1, y2 + 1), *palette.Brush(colourIndex));
    }
}

void SignalWindowFlat::DrawSpectrogram(gfx::DrawContext& dc,
                                       const std::vector<CascadeEntry>& records,
                                       const double* depthValues, double reference,
                                       double dbRange, int32_t first, int32_t last) {
    rows_.clear();
    if (first <= 0)
        first = 1;
    const gfx::PenPtr oldPen = dc.GetPen();
    const gfx::BrushPtr oldBrush = dc.GetBrush();
    const double span = dbRange > 0.0 ? dbRange : kDefaultDbRange;
    // Without a positive finite reference no level has a place on the scale.
    const bool cells = usable_reference(reference) && depthValues != nullptr;
    const LevelScale levels(reference, span);
    const auto index_of = [&](double v) { return levels.Index(v); };
    const bool sameDepth = cells && !records.empty() && depthValues[0] == depthValues[records.size() - 1];
    int32_t bottomEdge = plotRect.bottom + 1;  // exclusive
    const int32_t width = plotRect.right - plotRect.left;
    CellRow row(dc.GetClipBox(), plotRect.left);
    int32_t runsEnd = -1;  // the last line of the column runs in runs_, -1 for none yet
    for (size_t k = 0; cells && k < records.size(); ++k) {
        const CascadeEntry& e = records[k];
        int32_t top = plotRect.top;
        if (sameDepth) {
            // One depth for all: the first record fills the plot, the rest have no height.
            if (k > 0)
                continue;
        } else {
            top = RoundClamped(YPixel(depthValues[k]));
            if (top >= bottomEdge)
                continue;
        }
        const int32_t rowBottom = bottomEdge - 1;
        const bool overlaps = (top <= plotRect.bottom || rowBottom <= plotRect.bottom) &&
                              (top >= plotRect.top || rowBottom >= plotRect.top);
        if (!overlaps)
            continue;
        // An entry shorter than the visible lines is drawn over its own values only.
        const int32_t end = std::min(last, e.count - 1);
        if (end >= first && row.Begin(top, rowBottom)) {
            const double* v = e.values.data();
            // The cells run on from the plot's left edge without gaps: each starts after the
            // one before, a cell wholly left of the plot is none.
            int32_t cellStart = plotRect.left;
            if (end - first > width) {
                // Rows over the same lines share their columns.
                if (end != runsEnd) {
                    XColumnRuns(first, end, runs_);
                    runsEnd = end;
                }
                for (const XColumnRun& run : runs_) {
                    if (run.column < cellStart)
                        continue;
                    row.Cell(cellStart, run.column, index_of(ColumnMaximum(v, run.first, run.last)));
                    cellStart = run.column + 1;
                }
            } else {
                for (int32_t j = first; j <= end; ++j) {
                    const int32_t px = XPixelRounded(double(j));
                    if (px >= cellStart)
                        row.Cell(cellStart, px, index_of(v[j]));
                    cellStart = std::max(cellStart, px + 1);
                }
            }
            row.Draw(dc);
        }
        rows_.push_back({int32_t(k), top, rowBottom});
        bottomEdge = top;
    }

    // The colour-scale bar, centred on the plot.
    const int32_t plotHeight = plotRect.bottom - plotRect.top;
    const int32_t n = std::min(plot_style().Metrics.workHeight / 2, plotHeight - 10);
    dc.ClipNone();
    bar_ = gfx::Rect();
    if (n > 0 && colourBarWidth > 0) {
        const int32_t left = areaRect.left + plot::ColourLabelBand();
        const int32_t right = left + colourBarWidth;
        const int32_t top = (plotRect.top + plotRect.bottom) / 2 - n / 2;
        const int32_t bottom = top + n;
        bar_ = gfx::Rect(left, top, right, bottom);
        for (int32_t j = 0; j < n; ++j)
            DrawCell(dc, left, right - 1, top + j, top + j,
                     int32_t(std::trunc(256.0 - 256.0 * j / n)));
        const gfx::FontPtr oldFont = dc.SelectFont(plot::axis_font());
        colourAxis.SetPixelRange(bottom - 1, top);
        colourAxis.SetFixedRange(-span, 0.0);
        colourAxis.SetTickKind(4);
        colourAxis.UpdateTicks(dc);
        draw_y_axis(dc, colourAxis, left);
        const unsigned oldAlign = dc.SetTextAlign(gfx::TA_CENTER | gfx::TA_TOP);
        dc.TextOut((left + right) / 2, bottom, L"[dB]");
        dc.SetTextAlign(oldAlign);
        dc.SelectPen(plot::axes_pen());
        dc.SelectBrush(gfx::Brush::Null());
        dc.Rectangle(left - 1, top - 1, right + 1, bottom + 1);
        dc.SelectFont(oldFont);
    }
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

void SignalWindowFlat::SetFlatCursor(const std::vector<CascadeEntry>* records,
                                     const double* depthValues, int32_t first, int32_t last) {
    InstallCursor2(std::make_unique<Pt2Cursor2Flat>(*this, records, depthValues, first, last));
}

bool Pt2Cursor2Flat::IndexAt(gfx::Point point, int32_t& index, double& second) const {
    second = -1.0;
    if (records_ == nullptr || records_->empty())
        return false;
    int32_t best = std::numeric_limits<int32_t>::max();
    gfx::Point p;
    for (size_t k = 0; k < records_->size(); ++k) {
        for (int32_t i = first_; i <= last_; ++i) {
            area_.PointAt(p, double(i), depths_[k]);
            const int32_t dx = p.x - point.x;
            const int32_t dy = p.y - point.y;
            const int32_t d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                index = i;
                second = (*records_)[k].time;
            }
        }
    }
    return best < std::numeric_limits<int32_t>::max();
}

void SignalWindowFlat::DrawCursorX(gfx::DrawContext& dc, int32_t index) const {
    const int32_t px = XPixelRounded(double(index));
    if (!WithinXSpan(px))
        return;
    const gfx::PenPtr old = dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour()));
    dc.MoveTo(px, plotRect.top);
    dc.LineTo(px, plotRect.bottom);
    dc.SelectPen(old);
}

void SignalWindowFlat::DrawCursorY(gfx::DrawContext& dc, double y) const {
    const int32_t py = YPixelRounded(y);
    if (!WithinYSpan(py))
        return;
    const gfx::PenPtr old = dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour()));
    dc.MoveTo(plotRect.left, py);
    dc.LineTo(plotRect.right, py);
    dc.SelectPen(old);
}
