#pragma once
// CGraphStaticOrda: vector quantities per reading: order analysis (data type 9, amplitude and
// phase of each order of the running speed), amplitude and phase at one frequency (10) and
// complex Smax (33). Each reading carries for the selected order four trend rows (amplitude,
// phase, real and imaginary part) and the running speed. Six views by the settings' view
// code: 0 the order bars with a table (order analysis) or the value panel, 1 amplitude, phase
// and speed against time, 2 amplitude and phase against speed, 3 amplitude and vector change
// against speed, 4 the polar plot, 5 the polar cascade over time.
//
// The order cursor and the visible orders are the buffer's primary window, so they survive
// reconfiguration. UI thread, under the buffer lock like every graph.

#include <array>
#include <vector>

#include "graphs/graph_static.h"
#include "graphs/signal_window_3d.h"
#include "system/gui/drawable_text_grid.h"

// The speed range of a trend, corrected for drawing: a maximum below the minimum gives 0 .. 1,
// a maximum of 0 becomes 1, a span below a tenth of the maximum is widened by half of that
// tenth on both sides, and a negative minimum becomes 0.
void correct_speed_range(double& minimum, double& maximum);

// The text of an order slot: "1/2" for the half order (slot 0), else the order number.
std::wstring order_slot_text(int32_t slot);

// One area of order bars over the window's visible orders (slot 0 at order 1/2): the abscissa
// from half an order before the first (0 with the half order) to half an order after the
// last, the bars with their inner and top marks when given, with marker a marker at the
// cursor's order, "ord" bottom right and the title top left. The caller sets the ordinate.
void draw_order_bars(gfx::DrawContext& dc, SignalWindowProporcional& area, const ColorSet* style,
                     const double* values, const r6600::SampleWindow& window,
                     const double* marks, const double* tops, bool marker,
                     const std::wstring& title);

class CGraphStaticOrda : public CGraphStatic {
  public:
    static constexpr int32_t kTableRows = 12;
    static constexpr int32_t kTableColumns = 3;

    CGraphStaticOrda();
    ~CGraphStaticOrda() override;

    SignalWindow2D* GetHistoryPlotArea() override { return abscissaSet ? &amplTime : nullptr; }
    bool HasSettingsDialog() override;
    bool CanMoveCursorLeft() override;
    bool CanMoveCursorRight() override;
    void MoveCursorLeft(int32_t repeat) override;
    void MoveCursorRight(int32_t repeat) override;
    bool HasZAxis() override;
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanMoveXLeft() override;
    bool CanMoveXRight() override;
    void ZoomInX() override;
    void ZoomOutX() override;
    void MoveXLeft(int32_t repeat) override;
    void MoveXRight(int32_t repeat) override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanMoveYUp() override;
    bool CanMoveYDown() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void MoveYUp(int32_t repeat) override;
    void MoveYDown(int32_t repeat) override;
    bool CanZoomInZ() override;
    bool CanZoomOutZ() override;
    bool CanMoveZDown() override;
    bool CanMoveZUp() override;
    void ZoomInZ() override;
    void ZoomOutZ() override;
    void MoveZDown() override;
    void MoveZUp() override;
    void ResetView() override { showNearest_ = true; }
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void PullNewData() override;
    void DrawPlot(gfx::DrawContext& dc) override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;

    bool OrderSpectrumShown() const { return orderSpectrumShown; }
    const std::wstring& RealLabel() const { return realLabel; }
    const std::wstring& ImagLabel() const { return imagLabel; }
    const std::vector<double>& VectorChange() const { return vectorChange; }
    const DrawableTextGrid& OrdersTable() const { return ordersTable; }
    const SignalWindowProporcional& OrderAmplitudes() const { return orderAmplitudes; }
    const SignalWindowPolar& PolarArea() const { return polarArea; }
    const SignalWindow3DPolar& CascadeArea() const { return cascadeArea; }
    // The depth of the rings of the last cascade drawing (INVALID_VALUE: none drawn).
    double DrawnRingDepth() const { return drawnRingDepth_; }

  protected:
    void DrawValues(gfx::DrawContext& dc);
    void DrawOrderSpectrum(gfx::DrawContext& dc);
    void FillOrdersTable();
    void DrawTrends(gfx::DrawContext& dc, const r6600::TrendRowStore& store);
    void DrawCascade(gfx::DrawContext& dc, const r6600::TrendRowStore& store, const double* re,
                     const double* im);
    // The X axes the X keys act on in the view and those the queries ask; Y likewise.
    std::vector<Axe*> XActionAxes();
    std::vector<Axe*> XQueryAxes();
    std::vector<Axe*> YActionAxes();
    std::vector<Axe*> YQueryAxes();
    // The value the zoom of an axis centres on.
    double ZoomCentre(const Axe* axis) const;
    bool UsesTimeWindow() const { return viewMode == 1; }
    r6600::SampleWindow& Orders();
    // The order cursor's slot, clamped into the order range.
    int32_t OrderSlot();

    bool isOrderAnalysis = false;
    bool orderSpectrumShown = false;
    bool phasesShown = true;
    int32_t viewMode = 1;
    std::wstring amplitudeUnitText;
    SignalWindowProporcional orderAmplitudes, orderPhases;
    SignalWindowProporcional amplTime, phaseTime, speedTime;
    SignalWindowProporcional amplSpeed, phaseSpeed, changeSpeed;
    SignalWindowPolar polarArea;
    SignalWindow3DPolar cascadeArea;
    std::array<AxeFeedbackOrdinate, 6> ordinateFeedbacks;
    // At the reading time: amplitude, phase, speed, vector change, real and imaginary part.
    std::array<ReadingTimeValues, 6> atReadingTime{};
    std::wstring realLabel = L"Re";
    std::wstring imagLabel = L"Im";
    std::vector<double> vectorChange;
    double changeMinimum = 0.0;
    double changeMaximum = 0.0;
    DrawableTextGrid ordersTable;
    bool tableStale = true;

  private:
    bool showNearest_ = true;
    double drawnRingDepth_ = INVALID_VALUE;
};
