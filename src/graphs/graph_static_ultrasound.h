#pragma once
// CGraphStaticUltrasound: the ultrasound level in dB and the second ultrasound value (the
// shock factor) per reading, each against time in its own strip (level above), with the
// reference level as a legend row and a line. Without a trend, the value panel with the
// header "Level: 42 dB, Shock Factor: 3.5".
//
// UI thread, under the buffer lock. The reference is the buffer's.

#include <array>

#include "graphs/graph_static.h"

namespace r6600 {
class ReferenceValue;
}

class CGraphStaticUltrasound : public CGraphStatic {
  public:
    CGraphStaticUltrasound();
    ~CGraphStaticUltrasound() override;

    SignalWindow2D* GetHistoryPlotArea() override { return abscissaSet ? &levelArea : nullptr; }
    bool HasSettingsDialog() override;
    // Either area can; an action moves both (zooms about each one's nearest value).
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanMoveYUp() override;
    bool CanMoveYDown() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void MoveYUp(int32_t repeat) override;
    void MoveYDown(int32_t repeat) override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void PullNewData() override;
    void DrawPlot(gfx::DrawContext& dc) override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    // "- unit" for an overloaded reading, else "%s: %.0f dB, %s: %.*f" of the two labels and
    // values, the second with 1 decimal below 9.95 and none from there on.
    virtual void UpdateHeaderValue();

    const SignalWindowProporcional& LevelArea() const { return levelArea; }

  protected:
    void DrawTrends(gfx::DrawContext& dc, const r6600::TrendRowStore& store);

    SignalWindowProporcional levelArea;
    SignalWindowProporcional secondArea;
    std::array<ReadingTimeValues, 2> atReadingTime{};
    std::array<AxeFeedbackOrdinate, 2> ordinateFeedbacks;

  private:
    const r6600::ReferenceValue* reference_ = nullptr;  // the buffer's
    double referenceLevel_ = INVALID_VALUE;
};
