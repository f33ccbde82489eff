#pragma once
// The live window of the ultrasound module: the level in dB and the shock factor, each as a
// labelled value in large type above a horizontal bar with a tick scale (linear in dB for
// the level, logarithmic 1 .. 1000 for the shock factor), or the input's ICP-error or
// overload text instead of the values. The owner sizes the window (RequiredHeight), calls
// SetScale once it has its size, feeds a reading on every timer tick and redraws. Until
// SetScale the bars stay empty and unscaled. UI thread.

#include <memory>
#include <string>
#include <vector>

#include "graphs/axe_values.h"
#include "graphs/label_value_line.h"
#include "value_display/transform.h"
#include "widgets/window_bases.h"

struct UltrasoundReading {
    double level = 0.0;        // linear units of the input; 0 = no value
    double shockFactor = 0.0;  // 0 = no value
    bool overload = false;
    bool icpError = false;
    double reference = 0.001;  // the level of 0 dB
    // The module's signal samples and further series: kept with the reading, not drawn.
    std::vector<double> samples;
    std::vector<double> series1;
    std::vector<double> series2;
    std::vector<double> series3;
};

class CGraphUltrasound : public widgets::CWndDoubleBuffer {
  public:
    CGraphUltrasound();
    ~CGraphUltrasound() override;

    // The tick scales and pixel transforms of both bars for their current rectangles.
    void SetScale(double minDb, double maxDb);
    void SetReading(const UltrasoundReading& r) { reading = r; }
    void ResetReading() { reading = UltrasoundReading(); }
    // 10 large-font lines and 3 small-font lines.
    int RequiredHeight() const;

    const UltrasoundReading& GetReading() const { return reading; }
    const gfx::Rect& LevelBar() const { return levelBar; }
    const gfx::Rect& ShockBar() const { return shockBar; }
    const gfx::Rect& LevelMessageRect() const { return levelMessage; }
    const gfx::Rect& ShockMessageRect() const { return shockMessage; }
    // The value texts of the last draw ("-" without a value, empty for an input fault).
    const std::wstring& LevelText() const { return levelText; }
    const std::wstring& ShockText() const { return shockText; }

    bool showDelayWarning = true;

  protected:
    void OnSizeChanged(int width, int height) override;
    void DrawBuffer(gfx::DrawContext* dc) override;

  private:
    // The fault text in the message rectangle; false without a fault.
    bool DrawFault(gfx::DrawContext& dc, const gfx::Rect& rect);
    // The frame of a bar and its ticks below it.
    void DrawBarFrame(gfx::DrawContext& dc, const gfx::Rect& bar, const AxeValues& ticks);
    // The bar filled from its left edge to x (limited to its right edge).
    void FillBar(gfx::DrawContext& dc, const gfx::Rect& bar, int x);

    UltrasoundReading reading;
    gfx::Rect levelMessage;
    gfx::Rect levelBar;
    AxeValues levelTicks;
    std::unique_ptr<TransformLin3> levelPixels;
    LabelValueLine levelLine;
    gfx::Rect shockMessage;
    gfx::Rect shockBar;
    AxeValues shockTicks;
    std::unique_ptr<TransformLog1> shockLog;
    std::unique_ptr<TransformLin3> shockPixels;
    LabelValueLine shockLine;
    std::wstring levelText;
    std::wstring shockText;
};
