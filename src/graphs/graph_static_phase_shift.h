#pragma once
// CGraphStaticPhaseShift: the transfer between two inputs at one frequency per reading:
// the amplitude ratio B/A, the phase difference, the coherence and the ratio's real and
// imaginary parts (store rows 0 to 4). The settings' trend view 1 shows the ratio as points
// in the complex plane, any other view the ratio, phase difference and coherence against
// time in three strips (phase on top, ratio in the middle, coherence at the bottom). Without
// a trend, the value panel with the phase-shift value line.
//
// UI thread, under the buffer lock.

#include <array>

#include "graphs/graph_static.h"

class CGraphStaticPhaseShift : public CGraphStatic {
  public:
    CGraphStaticPhaseShift();
    ~CGraphStaticPhaseShift() override;

    SignalWindow2D* GetHistoryPlotArea() override { return abscissaSet ? &ratioArea : nullptr; }
    bool HasSettingsDialog() override;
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
    void ResetView() override { complexShowsNearest_ = true; }
    void BuildViews() override;
    void PullNewData() override;
    void DrawPlot(gfx::DrawContext& dc) override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;

    bool IsComplexPlane() const;
    const SignalWindow2D& ComplexArea() const { return complexArea; }

  protected:
    void DrawTrends(gfx::DrawContext& dc, const r6600::TrendRowStore& store);
    // The time axes in time trends, else the complex plane's real and imaginary axes.
    Axe& XAxisOfView();
    Axe& YAxisOfView();

    SignalWindowProporcional ratioArea;
    SignalWindowProporcional phaseArea;
    SignalWindowProporcional coherenceArea;
    SignalWindow2D complexArea;
    std::array<AxeFeedbackOrdinate, 5> ordinateFeedbacks;
    std::array<ReadingTimeValues, 5> atReadingTime{};

  private:
    bool complexShowsNearest_ = true;
};
