#pragma once
// CGraphFresp: the graph of a two-channel transfer (data type 11, a DataBufferFrf or a
// DataBufferPas) in one of eight views chosen by the graph settings: amplitude and phase,
// real and imaginary part, the Nyquist plot, amplitude, phase or coherence alone, the two
// input time blocks, or the two input amplitude spectra. The time view has its own sample
// window over the time samples (the buffer's second view), offered to the base as the band
// window so that the band keys act on it.
//
// The arrays come from the buffer's signal groups each time a drawing, an action or a cursor
// search needs one (under the buffer lock): a reading of another line count resizes the
// groups, so a pointer kept from an earlier drawing could be left dangling or too short.
// Only whether the amplitude has been fetched by the amplitude views is remembered: the
// spectra view searches the amplitude only after that.
//
// UI thread, under the buffer lock like every graph. Owns its plot areas and links.

#include <array>
#include <span>
#include <string>

#include "graphs/axe_feedback.h"
#include "graphs/graph_dynamic.h"

namespace r6600 {
class DataBufferFresp;
class SignalGroup;
}

class CGraphFresp : public CGraphDynamic {
  public:
    // The views of the graph settings' frespView.
    enum FrespView {
        kAmplPhase = 0,
        kRealImag = 1,
        kNyquist = 2,
        kAmpl = 3,
        kPhase = 4,
        kCoh = 5,
        kTime = 6,
        kAmplitudes = 7,
    };

    CGraphFresp();
    ~CGraphFresp() override;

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
    const double* GetCursorData() override;
    int32_t GetCursorLast() override;
    SignalWindow2D* GetCursorPlotArea() override { return &ampl3; }
    int32_t* GetBandCursorPtr() override;
    int32_t GetBandFirst() override;
    int32_t GetBandLast() override;
    const std::wstring* GetBandUnitText() override { return &timeUnitText; }
    SignalWindow2D* GetBandPlotArea() override { return &timeIn6; }
    void OnBandCursorChanged() override;
    r6600::SampleWindow* GetBandWindow() override;
    r6600::SampleWindow* GetBandWindowAlt() override { return GetBandWindow(); }
    void MoveCursorLeft(int32_t repeat) override;
    void MoveCursorRight(int32_t repeat) override;
    void ZoomOutX() override;
    void ZoomInX() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void MoveXLeft(int32_t repeat) override;
    void MoveXRight(int32_t repeat) override;
    void MoveYUp(int32_t repeat) override;
    void MoveYDown(int32_t repeat) override;
    void OnXWindowChanged() override;
    bool HasBandView() override { return View() == kTime; }
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    void PullNewData() override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void DrawPlot(gfx::DrawContext& dc) override;

    // The view setting (any value; outside 0 .. 7 nothing but the status text is drawn).
    int32_t View() const;
    // The areas, for probes: amplitude and phase of view 0, real and imaginary of view 1,
    // the Nyquist area, amplitude/phase/coherence alone, time and spectra of views 6 and 7,
    // and the coherence overlays (of view 3, shared by views 0 and 1, of the imaginary part).
    const SignalWindowProporcional& Ampl0() const { return ampl0; }
    const SignalWindowProporcional& Phase0() const { return phase0; }
    const SignalWindowProporcional& Real1() const { return real1; }
    const SignalWindowProporcional& Imag1() const { return imag1; }
    const SignalWindowProporcional& Ampl3() const { return ampl3; }
    const SignalWindowProporcional& Coh5() const { return coh5; }
    const SignalWindowProporcional& TimeIn6() const { return timeIn6; }
    const SignalWindowProporcional& TimeOut6() const { return timeOut6; }
    const SignalWindowProporcional& SpecIn7() const { return specIn7; }
    const SignalWindowProporcional& SpecOut7() const { return specOut7; }
    const SignalWindowProporcional& CohOverlay3() const { return cohOverlay3; }
    const SignalWindowProporcional& CohOverlay01() const { return cohOverlay01; }
    const SignalWindowProporcional& CohOverlayImag() const { return cohOverlayImag; }
    // Whether the last drawing wrote an X unit text (the Nyquist view writes none).
    bool DrewXUnitText() const { return drewXUnitText_; }

  private:
    enum class Curve { Amplitude, Phase, Coherence, Real, Imag, TimeIn, TimeOut, SpecIn, SpecOut };

    r6600::DataBufferFresp* Fresp() const;
    bool Complete() const;
    // The samples of one curve fetched from the buffer now (empty when there is none).
    std::span<const double> Fetch(Curve curve);
    r6600::SignalGroup* GroupOf(Curve curve) const;
    // The curve the cursor keys search in the current view, or none (view 7 before the
    // amplitude was fetched).
    bool CursorCurve(Curve& curve) const;
    // The Y axis the Y queries ask in the view (null in views 4, 5 and outside the table).
    Axe* QueryYAxis();
    void RefitTimeAxes();
    // The band window after an action: shifted inside its limits keeping its width, clipped.
    static void FitBand(r6600::SampleWindow& w, int64_t first, int64_t last);
    void MoveBandCursor(int32_t repeat, bool right);

    // The frame of an area: ticks, grids, clip; the caller draws the curves, then Finish.
    void BeginArea(gfx::DrawContext& dc, SignalWindow2D& area, bool phase);
    void FinishArea(gfx::DrawContext& dc, SignalWindow2D& area, const std::wstring& xUnit,
                    const std::wstring& topLeft);
    void DrawMarker(gfx::DrawContext& dc, SignalWindow2D& area, std::span<const double> values,
                    int32_t index);
    void DrawAmplitudeArea(gfx::DrawContext& dc, SignalWindowProporcional& area,
                           SignalWindowProporcional& overlay);
    void DrawPhaseArea(gfx::DrawContext& dc, SignalWindowProporcional& area);
    void DrawRealImag(gfx::DrawContext& dc);
    void DrawNyquist(gfx::DrawContext& dc);
    void DrawCoherence(gfx::DrawContext& dc);
    void DrawTimeView(gfx::DrawContext& dc);
    void DrawSpectra(gfx::DrawContext& dc);
    void DrawSelectedReadout(gfx::DrawContext& dc, const SignalWindow& area);
    std::wstring UnitLabel(Curve curve);

    SignalWindowProporcional ampl0, phase0, real1, imag1;
    SignalWindowPolar polar2;
    SignalWindowProporcional ampl3, phase4, coh5;
    SignalWindowProporcional timeIn6, timeOut6, specIn7, specOut7;
    SignalWindowProporcional cohOverlay3, cohOverlay01, cohOverlayImag;
    AxeFeedbackAbscissa frequencyLink;
    AxeFeedbackAbscissa timeLink;
    std::array<AxeFeedbackOrdinate, 9> ordinateLinks;
    const ColorSet* firstColours = nullptr;   // not owned: the drawing style's
    const ColorSet* secondColours = nullptr;  // not owned: the drawing style's
    std::wstring timeUnitText;
    bool amplitudeFetched_ = false;
    bool drewXUnitText_ = false;
};
