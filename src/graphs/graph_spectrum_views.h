#pragma once
// CGraphSpectrumViews: the spectrum graph of a page that shows a history set. Besides the
// amplitude (view 0) and phase (view 3) views of CGraphSpectrum it shows the stored spectra
// of the measurement over the page's trend range as a cascade (view 1, one trace behind the
// other along a depth axis) or as a spectrograph (view 2, one coloured row per spectrum). The
// view is the graph settings' view code; the depth of a stored spectrum is its time after the
// trend start, its speed or its position in the record index ("AxeZ"); "OrderZ" puts the
// cascade's first or last spectrum in front.
//
// The list of stored spectra is read from the data file under the buffer lock and kept under
// its key (time window, conversion order, abscissa start and step); a change of the depth
// kind alone re-sorts it. A list holds at most 2N - 1 entries, N the "cascade spectra"
// setting (N <= 0 counts as 32, so that the step never divides by zero).
//
// UI thread, under the buffer lock like every graph; owns its plot areas and the list.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/filetime.h"
#include "graphs/cascade_entry.h"
#include "graphs/graph_spectrum.h"
#include "graphs/signal_window_3d.h"
#include "graphs/signal_window_flat.h"

class CGraphSpectrumViews : public CGraphSpectrum, public TrendTimeRangeTarget {
  public:
    // The spectrum views of the graph settings' view code.
    static constexpr int32_t kViewAmplitude = 0;
    static constexpr int32_t kViewCascade = 1;
    static constexpr int32_t kViewSpectrograph = 2;
    static constexpr int32_t kViewPhase = 3;
    // The depth kinds of "AxeZ".
    static constexpr int32_t kDepthTime = 0;
    static constexpr int32_t kDepthSpeed = 1;
    static constexpr int32_t kDepthRegular = 2;

    CGraphSpectrumViews();
    ~CGraphSpectrumViews() override;

    // --- Key interface ---
    bool HasZAxis() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanMoveYUp() override;
    bool CanMoveYDown() override;
    bool CanZoomInZ() override;
    bool CanZoomOutZ() override;
    bool CanMoveZDown() override;
    bool CanMoveZUp() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void MoveYUp(int32_t repeat) override;
    void MoveYDown(int32_t repeat) override;
    void ZoomInZ() override;
    void ZoomOutZ() override;
    void MoveZDown() override;
    void MoveZUp() override;
    // Axis values of the spectrograph's depth axis (either order) become the depth view.
    void SetTimeRange(double from, double to) override;
    void ResetView() override;
    bool HasData() override { return true; }
    bool IsPlotDrawable() override { return true; }
    bool HasCursorStep() override;
    bool IsTimeView() const override { return false; }
    bool IsPhaseView() const override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    void DrawPlot(gfx::DrawContext& dc) override;

    // --- The list ---
    void BuildCascadeList();
    void FreeCascadeList();
    void OrderCascadeList();
    // The depth of the buffer's current record; the middle of the depth view without a
    // complete reading.
    double CurrentDepth() const;

    // --- State open to the page and to tests ---
    using Range = std::pair<double, double>;
    bool IsCascadeActive() const { return cascadeActive; }
    const std::vector<CascadeEntry>& CascadeList() const { return cascadeList; }
    const std::vector<double>& DepthValues() const { return depthValues; }
    Range DepthView() const { return depthView; }
    Range DepthFull() const { return depthFull; }
    r6600::FILETIME WindowStart() const { return windowStart; }
    r6600::FILETIME WindowEnd() const { return windowEnd; }
    double ListMaximum() const { return listMaximum; }
    const SignalWindow3DProporcional& CascadeArea() const { return cascadeArea; }
    // The shifted X pixel of a line on the current spectrum's trace plane in the cascade.
    int32_t CascadeLinePixel(int32_t line);

  protected:
    int32_t ViewCode() const;
    int32_t DepthSetting() const;
    // Both views' start: the list of stored spectra built and, when the current reading is
    // complete, its series updated; false after drawing "No Data" for an empty list.
    bool PrepareListDraw(gfx::DrawContext& dc);
    void DrawCascade(gfx::DrawContext& dc);
    void DrawSpectrograph(gfx::DrawContext& dc);
    // Moves the pair inside the depth full range, keeping its span where it fits.
    void FitDepthWindow(double& low, double& high) const;
    void DepthViewFromWindow();
    // The depth view within the full depth range: zoomed, room above, room below.
    bool IsDepthZoomed() const { return depthView != depthFull; }
    bool HasDepthAbove() const { return depthFull.second > depthView.second; }
    bool HasDepthBelow() const { return depthView.first > depthFull.first; }
    // Moves the depth view by a fifth of its width (up when sign is +1), within the range.
    void ShiftDepthView(double sign);
    // The readout of the current spectrum on an area, with its status message below.
    void DrawCurrentReadout(gfx::DrawContext& dc, const SignalWindow& area);

    SignalWindow3DProporcional cascadeArea;
    SignalWindowFlat flatArea;
    AxeFeedbackTrend trendFeedback;
    bool cascadeActive = false;
    r6600::FILETIME windowStart = 0;
    r6600::FILETIME windowEnd = 0;
    Range depthView{0.0, 0.0};
    Range depthFull{0.0, 0.0};
    std::vector<double> depthValues;
    std::vector<double> sliceValues;
    int32_t depthKind = 0;
    bool listBuilt = false;
    bool depthsSet = false;
    double listMaximum = -1.7976931348623157e308;
    struct ListKey {
        int32_t conversionOrder = 0;
        double abscissaStart = 0.0;
        double abscissaStep = 0.0;
        r6600::FILETIME start = 0;
        r6600::FILETIME end = 0;
        bool operator==(const ListKey&) const = default;
    };
    ListKey listKey;
    std::vector<CascadeEntry> cascadeList;

  private:
    // The slice of the entries that have a value at the cursor line, in depth order.
    std::vector<double> sliceShownValues_;
    std::vector<double> sliceShownDepths_;
};
