#pragma once
// CGraphStaticGaps: the centre line (data type 16, a DataBufferGaps). Per reading the DC gap
// voltages of probes A and B and the shaft position x and y derived from them (store rows 0
// gap A, 1 gap B, 2 x, 3 y). The trend shows the centre line (y against x with the probe
// pictures, view 0), the two gaps against time (1) or x and y against time (2); without a
// trend the value panel with the centre-line value.
//
// UI thread, under the buffer lock like every graph.

#include <array>

#include "graphs/graph_static.h"
#include "graphs/probe_geometry.h"

class CGraphStaticGaps : public CGraphStatic {
  public:
    CGraphStaticGaps();
    ~CGraphStaticGaps() override;

    SignalWindow2D* GetHistoryPlotArea() override { return abscissaSet ? &gapA : nullptr; }
    bool HasSettingsDialog() override {
        return CGraph::HasSettingsDialog() && (historyAllowed || timeMode);
    }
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
    void ResetView() override { showNearest_ = true; }
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void PullNewData() override;
    void DrawPlot(gfx::DrawContext& dc) override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    // The centre-line value of the reading into the header's value text.
    virtual void UpdateHeaderValue();

    bool IsCentreLineView() const { return centreLineView; }
    const SignalWindow2D& CentreLineArea() const { return centreLine; }

  protected:
    void DrawTrends(gfx::DrawContext& dc, const r6600::TrendRowStore& store);
    // The ordinates the Y keys act on in the view, and the nearest values they zoom about.
    std::array<Axe*, 2> YAxesOfView();

    bool centreLineView = false;
    SignalWindowProporcional gapA, gapB, xArea, yArea;
    SignalWindow2D centreLine;
    std::array<AxeFeedbackOrdinate, 4> ordinateFeedbacks;
    SensorAngleMarker probeA;
    SensorAngleMarker probeB;
    ProbeGeometry geometry;
    std::array<ReadingTimeValues, 4> atReadingTime{};

  private:
    bool showNearest_ = true;
};
