#pragma once
// CGraphDensity: the amplitude-density histogram (data type 34, a DataBufferDensity): how
// often the measured values fell into logarithmic amplitude bands, positive and negative
// values apart. The negative bands are drawn in the upper half with a band axis running from
// high to low magnitudes, the positive bands in the lower half; an area without bands is not
// shown and the other fills the plot. The band cursor lives in the graph's ViewForDensity,
// not in the buffer's sample window.
//
// Bands come from DensityScale, the functions the processor counts with, so a value on a
// boundary is drawn in the band it was counted in.
//
// UI thread, under the buffer lock like every graph. The areas read the buffer's band maps
// through stored pointers, followed only under that lock and only after a rebuild from the
// current record.

#include <climits>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "graphs/axe_values.h"
#include "graphs/graph_dynamic.h"
#include "graphs/view.h"

struct ColorSet;
namespace r6600 {
class DataBufferDensity;
class DataCellGraphSettings;
class DensityIntervals;
}  // namespace r6600

// Thrown inside a tick build when two neighbouring labels are equal at the precision tried.
namespace AxeValuesCreatorForDensityHelper {
class PrecisionException : public std::exception {
  public:
    const char* what() const noexcept override { return "equal density labels"; }
};
}  // namespace AxeValuesCreatorForDensityHelper

// One tick per band boundary of the bands present, labelled with the boundary's amplitude at
// the fewest significant digits (2 to 5) that keep neighbours apart; only boundary 0 (the
// value 1) is major. Labels run left to right in the positive area, right to left in the
// negative one, each clear of the previous by three blanks; the first of a pass is always
// placed. Reads the band width and the band map of its area (not owned).
class AxeValuesCreatorForDensity : public AxeValuesCreator {
  public:
    AxeValuesCreatorForDensity(const double* width, const std::map<int32_t, int32_t>* bands,
                               bool positive)
        : width_(width), bands_(bands), positive_(positive) {}

    std::vector<AxeValue> Create(LabelMeasure& dc, const Axe& axis, double min,
                                 double max) override;
    double ToAxisValue(double x) override { return x; }
    double FromAxisValue(double x) override { return x; }
    int32_t Precision() const { return precision_; }

  private:
    std::vector<AxeValue> Pass(LabelMeasure& dc, const Axe& axis, double lo, double hi);

    const double* width_;                      // not owned: the area's band width
    const std::map<int32_t, int32_t>* bands_;  // not owned: the buffer's band map
    bool positive_;
    int32_t precision_ = 2;
};

class WindowForDensity : public SignalWindowProporcional {
  public:
    WindowForDensity();

    // Rebuilds percent map, band range and tick generator from the record. An invalid scale
    // (step not finite and positive) leaves the area not shown.
    void Rebuild(const r6600::DensityIntervals& data, const std::map<int32_t, int32_t>& bands,
                 bool positive, const r6600::DataCellGraphSettings& settings, int32_t total,
                 double& largestPercent, const WindowForDensity& other);
    void DrawBars(gfx::DrawContext& dc, const ColorSet& style);
    // The marker at band b and its read-out, returned.
    std::wstring DrawCursor(gfx::DrawContext& dc, int32_t b);
    // The amplitude range of band b (lower, upper; negated and swapped in the negative area).
    std::pair<double, double> BandRange(int32_t b) const;
    bool IsShown() const { return first < last; }
    bool HasSeenBands() const { return highestSeen > lowestSeen; }
    void ResetSeen() {
        lowestSeen = INT_MAX;
        highestSeen = INT_MIN;
    }
    const std::map<int32_t, double>& Percent() const { return percent; }
    const AxeValuesCreatorForDensity* Creator() const { return creator; }

    bool direction = true;
    double width = 0.0;
    int32_t interval = 2;
    uint32_t bandsPerInterval = 5;
    int32_t first = 0;
    int32_t last = 0;
    int32_t lowestSeen = INT_MAX;
    int32_t highestSeen = INT_MIN;
    int32_t total = 0;

  private:
    std::map<int32_t, double> percent;
    const std::map<int32_t, int32_t>* counts = nullptr;  // not owned: the buffer's map
    AxeValuesCreatorForDensity* creator = nullptr;       // owned by the X axis's tick values
};

// Clicks and the band cursor over the two density areas (not owned).
class ViewForDensity : public View {
  public:
    ViewForDensity(WindowForDensity* positive, WindowForDensity* negative)
        : positive_(positive), negative_(negative), current_(negative) {}

    // Pulls the cursor band back into a shown area.
    void Normalise();
    bool OnClick(gfx::Point point) override;
    void ClearAreas() { areas_.clear(); }

    int32_t cursorBand = 0;
    WindowForDensity* Current() const { return current_; }
    void SetCurrent(WindowForDensity* area) { current_ = area; }
    bool OnPositive() const { return current_ == positive_; }

  private:
    WindowForDensity* Other(WindowForDensity* area) const {
        return area == positive_ ? negative_ : positive_;
    }

    WindowForDensity* positive_;
    WindowForDensity* negative_;
    WindowForDensity* current_;
};

class CGraphDensity : public CGraphDynamic {
  public:
    CGraphDensity();
    ~CGraphDensity() override;

    bool CanLinkWith(const CGraph&) const override { return false; }
    bool CanMoveCursorRight() override;
    bool CanMoveCursorLeft() override;
    bool CanZoomInX() override { return false; }
    bool CanZoomOutX() override { return false; }
    bool CanZoomInY() override { return false; }
    bool CanZoomOutY() override { return false; }
    bool CanMoveXLeft() override { return false; }
    bool CanMoveXRight() override { return false; }
    bool CanMoveYUp() override { return false; }
    bool CanMoveYDown() override { return false; }
    int32_t GetCursorLast() override { return 0; }
    int32_t GetCursorFirst() override { return 0; }
    SignalWindow2D* GetCursorPlotArea() override { return &positive; }
    void MoveCursorLeft(int32_t repeat) override;
    void MoveCursorRight(int32_t repeat) override;
    void ZoomInY() override {}
    void ZoomOutY() override {}
    void MoveYUp(int32_t) override {}
    void MoveYDown(int32_t) override {}
    void OnXWindowChanged() override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    void PullNewData() override;
    void BuildViews() override;
    void DrawPlot(gfx::DrawContext& dc) override;

    const WindowForDensity& Positive() const { return positive; }
    const WindowForDensity& Negative() const { return negative; }
    ViewForDensity& DensityView() { return *densityView; }

  private:
    r6600::DataBufferDensity* Density() const;

    bool rebuildNeeded = true;
    WindowForDensity positive;
    WindowForDensity negative;
    ViewForDensity* densityView;  // owned by the base as its view
    gfx::Rect lastLayout;
};
