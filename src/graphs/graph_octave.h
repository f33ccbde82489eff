#pragma once
// CGraphOctave: an octave or fractional-octave band analysis (data type 19, a
// DataBufferOctave): one bar per band and, right of the bands, a bar for the overall level
// "L" and, with a frequency weighting in the full octave range, one for the weighted level.
// While the page shows live data it draws the maximum of every band and of both overall
// levels since the last reset (max hold).
//
// The cursor walks over the bands (index < band count), then onto the L bar (band count) and
// the weighted bar (band count + 1). Its place survives a change of the band set through the
// buffer's remembered mode and frequency, written at every drawing.
//
// UI thread, under the buffer lock like every graph. Owns its plot area and regions.

#include <string>
#include <vector>

#include "graphs/graph_dynamic.h"
#include "platform/gfx/region.h"

namespace r6600 {
class DataBufferOctave;
}

// The band whose centre is nearest to f among ascending centres: an exact hit that band,
// between two the nearer one (the lower on a tie), beyond either end the end band. 0 for
// no centres.
int32_t nearest_band(const double* centres, int32_t count, double f);

class CGraphOctave : public CGraphDynamic {
  public:
    CGraphOctave();
    ~CGraphOctave() override;

    bool CanLinkWith(const CGraph& other) const override;
    bool CanZoomInX() override { return false; }
    bool CanZoomOutX() override { return false; }
    bool CanZoomInY() override { return false; }
    bool CanZoomOutY() override { return false; }
    bool CanMoveXLeft() override { return false; }
    bool CanMoveXRight() override { return false; }
    bool CanMoveYUp() override { return false; }
    bool CanMoveYDown() override { return false; }
    void ZoomInY() override {}
    void ZoomOutY() override {}
    void MoveYUp(int32_t) override {}
    void MoveYDown(int32_t) override {}
    int32_t GetCursorLast() override { return lastCursor; }
    SignalWindow2D* GetCursorPlotArea() override { return &area; }
    const std::vector<double>* GetXValues() override { return &centres; }
    const std::vector<std::wstring>* GetXLabels() override { return &labels; }
    void MoveCursorLeft(int32_t repeat) override;
    void MoveCursorRight(int32_t repeat) override;
    void OnXWindowChanged() override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void PullNewData() override;
    void DrawPlot(gfx::DrawContext& dc) override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;

    bool HasWeightedBar() const { return weighted_; }
    int32_t BandCount() const;
    const gfx::Rect& LBar() const { return lBar; }
    const gfx::Rect& WeightedBar() const { return wBar; }
    const std::wstring& WeightingLabel() const { return wLabel; }
    const std::vector<double>& MaxHold() const { return maxHold; }
    double LMaximum() const { return lMax; }
    // Whether the last drawing drew the held maxima.
    bool DrewMaxHold() const { return drewMaxHold_; }
    const SignalWindowProporcional& Area() const { return area; }

  protected:
    // The header message's timer would otherwise fire for ever: it is killed, nothing else.
    void OnTimer(uint32_t id) override;

  private:
    r6600::DataBufferOctave* Octave() const;
    int32_t BandsPerOctave() const;
    double SampleRate() const;
    // Weighting 1 to 4 in the full octave range.
    bool WeightedBarExists() const;
    void DrawCursorPart(gfx::DrawContext& dc, const double* bands, int32_t count);
    // The grid region less the boxes of the read-out and the ordinate title: the cursor's
    // lines keep clear of both texts.
    gfx::Region CursorLineRegion() const;

    SignalWindowProporcional area;
    gfx::Rect readoutRect;
    gfx::Rect lBar;
    gfx::Region lRegion;
    gfx::Rect wBar;
    gfx::Region wRegion;
    gfx::Region gridRegion;
    int32_t lineEnd = 0;
    int32_t lMarkX = 0;
    int32_t wMarkX = 0;
    std::wstring yTitle;
    int32_t lastCursor = 0;
    std::vector<AxeValue> bandTicks;
    bool ticksStale = true;
    std::vector<double> centres;
    std::vector<std::wstring> labels;
    std::wstring lLabel = L"L";
    std::wstring wLabel;
    int32_t maxHoldSize = 0;
    std::vector<double> maxHold;
    double lMax;
    double wMax;
    bool weighted_ = false;
    bool drewMaxHold_ = false;
};
