#pragma once
// CGraphCepstrum: the cepstrum of the current record (data type 22, a DataBufferCeps) as one
// curve against quefrency, a time shown in seconds or milliseconds. Its cursor is single,
// periodic or delta like the time graphs', read out as quefrency q and the frequency f that
// the quefrency stands for.
//
// UI thread, under the buffer lock like every graph. Owns its plot area and links.

#include <vector>

#include "graphs/axe_feedback.h"
#include "graphs/graph_dynamic.h"

// The indices of the periodic cursor's lines: cur + i k for i = 1 .. n, stopping at the first
// one beyond last, then cur - i k, stopping at the first one before first.
std::vector<int64_t> periodic_cursor_lines(int32_t cur, int32_t k, int32_t n, int32_t first,
                                           int32_t last);

class CGraphCepstrum : public CGraphDynamic {
  public:
    CGraphCepstrum();
    ~CGraphCepstrum() override;

    bool CanDecreaseCursorStep() override;
    bool CanIncreaseCursorStep() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanMoveYUp() override;
    bool CanMoveYDown() override;
    SignalWindow2D* GetCursorPlotArea() override { return &area; }
    void DecreaseCursorStep(int32_t repeat) override;
    void IncreaseCursorStep(int32_t repeat) override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void MoveYUp(int32_t repeat) override;
    void MoveYDown(int32_t repeat) override;
    void OnXWindowChanged() override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    void PullNewData() override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void DrawPlot(gfx::DrawContext& dc) override;

    const SignalWindowProporcional& Area() const { return area; }
    // The periodic lines of the last drawing (empty for the other cursor types).
    const std::vector<int64_t>& DrawnPeriodicLines() const { return drawnLines_; }

  private:
    // 1 periodic, 2 delta, anything else single.
    int32_t CursorType() const;
    void DrawCursor(gfx::DrawContext& dc, const double* values);

    SignalWindowProporcional area;
    AxeFeedbackAbscissa abscissaLink;
    AxeFeedbackOrdinate ordinateLink;
    std::vector<int64_t> drawnLines_;
};
