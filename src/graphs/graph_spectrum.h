#pragma once
// CGraphSpectrum: the graph of one spectrum measurement, in three views chosen by the cell's
// graph settings: the amplitude spectrum (0, with cursor marks, bearing fault marks, the peak
// table and the synch table), the sampled time block kept beside the spectrum (1) and the
// phase spectrum (2). The amplitude, extra and reference curves and the phase are converted
// into the ordinate's unit through caches, so a repaint never converts again. While data
// arrives the cursor may follow the spectrum's maximum.
//
// Reads a DataBufferSpec (any other buffer shows nothing of its own). UI thread, under the
// buffer lock like every graph; owns its plot areas, feedbacks, caches and tables.

#include <string>
#include <vector>

#include "graphs/axe_feedback.h"
#include "graphs/graph_dynamic.h"
#include "graphs/spectrum_caches.h"
#include "graphs/spectrum_tables.h"
#include "system/gui/drawable_text_grid.h"

namespace r6600 {
class DataBufferSpec;
class DataCellGraphSettings;
}  // namespace r6600

// Spectrum cursor types of the graph settings.
enum SpectrumCursorType {
    kCursorSingle = 0,
    kCursorHarmonic = 1,
    kCursorSideband = 2,
    kCursorDelta = 3,
};

class CGraphSpectrum : public CGraphDynamic {
  public:
    CGraphSpectrum();
    ~CGraphSpectrum() override;

    // --- Key interface ---
    void EnableCursorAtMax() override { cursorAtMax = true; }
    void DisableCursorAtMax(bool alsoLinked) override;
    bool IsCursorAtMax() override { return cursorAtMax; }
    bool CanDecreaseCursorStep() override;
    bool CanIncreaseCursorStep() override;
    bool CanMoveCursorRight() override;
    bool CanMoveCursorLeft() override;
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanMoveXLeft() override;
    bool CanMoveXRight() override;
    bool CanMoveYUp() override;
    bool CanMoveYDown() override;
    SignalWindow2D* GetCursorPlotArea() override { return &amplArea; }
    int32_t* GetBandCursorPtr() override;
    int32_t GetBandFirst() override;
    int32_t GetBandLast() override;
    r6600::SampleWindow* GetBandWindow() override;
    r6600::SampleWindow* GetBandWindowAlt() override { return GetBandWindow(); }
    const std::wstring* GetBandUnitText() override { return &timeUnitText; }
    SignalWindow2D* GetBandPlotArea() override { return &timeArea; }
    void OnBandCursorChanged() override { FitTimeWindow(); }
    void MoveCursorLeft(int32_t repeat) override;
    void MoveCursorRight(int32_t repeat) override;
    void DecreaseCursorStep(int32_t repeat) override;
    void IncreaseCursorStep(int32_t repeat) override;
    void ZoomOutX() override;
    void ZoomInX() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void MoveXLeft(int32_t repeat) override;
    void MoveXRight(int32_t repeat) override;
    void MoveYUp(int32_t repeat) override;
    void MoveYDown(int32_t repeat) override;
    void OnXWindowChanged() override;
    bool HasBandView() override { return IsTimeView(); }
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    void PullNewData() override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void DrawPlot(gfx::DrawContext& dc) override;

    virtual bool HasCursorStep() { return true; }
    virtual bool IsTimeView() const;
    virtual bool IsPhaseView() const;

    // --- What the drawing decides, open to the page and to tests ---
    // The cursor's mirror about the zero line of a two-sided spectrum; -1 when the mirror
    // lies outside the valid lines (it then counts as no mirror).
    int32_t ZeroLine() const { return zeroLine; }
    int32_t MirrorCursor() const { return mirrorCursor; }
    bool HasMirror() const;
    double Total() const { return total; }
    double HzPerLine() const { return hzPerLine; }
    const std::vector<SpectrumPeak>& Peaks() const { return peaks; }
    const DrawableTextGrid& SynchTable() const { return synchTable; }
    const SpectrumAmplCache& AmplitudeCache() const { return amplCurve; }
    const double* AmplitudeCurve() const { return amplCurve.Result(); }
    const SignalWindowProporcional& AmplitudeArea() const { return amplArea; }
    // Lines of the harmonic cursor set around a cursor line (k = 2 .. harmonic lines), ending
    // at the first one below 0 or beyond the last visible line.
    std::vector<double> HarmonicLines(int32_t cursorLine) const;
    // Lines of a sideband set: cursor +- i x step inside [low, high], each side ending at the
    // first line outside.
    std::vector<int32_t> SidebandLines(int32_t cursorLine, int32_t step, int32_t low,
                                       int32_t high) const;
    // One bearing fault mark: its label, line and whether its value is written.
    struct BearingMark {
        std::wstring label;
        double line = 0.0;
        bool showValue = true;
    };
    std::vector<BearingMark> BearingMarks() const;
    // Whether the last drawing drew the amplitude as needles.
    bool DrewNeedles() const { return drewNeedles_; }
    // The delta cursor's end line was drawn by the last drawing.
    bool DrewDeltaEnd() const { return drewDeltaEnd_; }
    double LastBandTotal() const { return lastBandTotal_; }

    void FillPeakTable();
    void FillSynchTable();

  protected:
    r6600::DataBufferSpec* Spec() const;
    const r6600::DataCellGraphSettings& Settings() const;
    int32_t CursorType() const;
    void UpdateSeries();
    void UpdateMirror();
    void DrawAmplitudeView(gfx::DrawContext& dc);
    void DrawPhaseView(gfx::DrawContext& dc);
    void DrawTimeView(gfx::DrawContext& dc);
    void DrawCursorAmplitude(gfx::DrawContext& dc);
    void DrawCursorPhase(gfx::DrawContext& dc);
    void DrawSingleCursors(gfx::DrawContext& dc, SignalWindow2D& area, const double* values);
    void DrawHarmonicCursors(gfx::DrawContext& dc, SignalWindow2D& area, const double* values);
    void DrawSidebandCursors(gfx::DrawContext& dc, SignalWindow2D& area, const double* values);
    void FormatCursorReadout(const SignalWindow2D& area, const double* values,
                             const std::wstring& label, double totalValue, double speed, bool delta,
                             bool mirror);
    void DrawBearingMarks(gfx::DrawContext& dc);
    void DrawPeakTable(gfx::DrawContext& dc);
    void DrawSynchTable(gfx::DrawContext& dc);
    gfx::Rect TableRect() const;
    // The shown form of a total or band total: the ordinate's display value times its
    // density divisor; invalid stays invalid.
    double ShownTotal(double value) const;
    std::wstring NumberText(double value) const;
    double LineFrequency(double line) const;
    void FitTimeWindow();
    void SetTimeWindow(int32_t first, int32_t last, bool keepOnEqual);
    int32_t StepSize(int32_t repeat) const;

    bool orderMode = false;
    std::wstring xSymbol;
    double hzPerLine = 0.0;
    int32_t zeroLine = 0;
    int32_t mirrorCursor = 0;
    int32_t skippedLines = 0;
    bool cursorAtMax = true;
    SignalWindowProporcional amplArea;
    SignalWindowProporcional phaseArea;
    SignalWindowProporcional timeArea;
    AxeFeedbackAbscissa spectrumFeedback;
    AxeFeedbackAbscissa timeFeedback;
    AxeFeedbackOrdinate amplFeedback;
    AxeFeedbackOrdinate phaseFeedback;
    AxeFeedbackOrdinate timeOrdinateFeedback;
    bool synchComputed = false;
    SynchEnergy synchRows[kSynchRows];
    bool synchValid = false;
    double total;
    double timePeak;
    double timeRms;
    SpectrumAmplCache amplCurve;
    SpectrumAmplCache minCurve;
    SpectrumAmplCache maxCurve;
    SpectrumAmplCache refCurve;
    SpectrumPhaseCache phaseCurve;
    double maxShown = 0.0;
    int32_t maxPosition = 0;
    double maxReference = 0.0;
    std::wstring timeUnitText;
    std::wstring amplitudeTitle;
    const std::vector<double>* reference = nullptr;  // not owned: the buffer's
    DrawableTextGrid peakTable;
    std::vector<SpectrumPeak> peaks;
    DrawableTextGrid synchTable;

  private:
    gfx::FontPtr gridFont_;  // the tables' font, shared with the style
    bool drewNeedles_ = false;
    bool drewDeltaEnd_ = false;
    double lastBandTotal_ = 0.0;
};
