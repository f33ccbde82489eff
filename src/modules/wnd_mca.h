#pragma once
// WndMca: the result panel of the motor-current module. At the bottom the result strip
// (CGraphMca: level bars, operating values, phase currents and the diagnosis); above it one
// of two current spectra, switched by the three views:
//   rotor          the overall spectrum over the band around the line frequency;
//   eccentricity   the first phase's spectrum over the rotor-bar band, its rotor-bar marks
//                  on and a 140 dB range (offered only with a rotor-bar count);
//   power quality  the first phase's spectrum from 0 to the last harmonic, its harmonic
//                  marks on and a 100 dB range.
// Both spectra draw in dB. The module owns the buffer; a panel starts on the rotor view.
// A band that is not finite, or a spectrum without a positive abscissa step (no result
// yet), leaves the shown range as it was.
//
// UI thread only; the graphs lock the buffer while they pull.

#include <cstdint>

#include "graphs/graph_mca.h"
#include "graphs/graph_spectrum.h"
#include "widgets/window_bases.h"

namespace r6600 {
class DataBufferMca;
}

class WndMca : public widgets::CWndDoubleBuffer {
  public:
    static constexpr double kRotorRangeDb = 100.0;
    static constexpr double kEccentricityRangeDb = 140.0;

    explicit WndMca(r6600::DataBufferMca& buffer) : buffer_(buffer) {}

    // A visible child of the parent.
    bool Create(ui::Window* parent, const gfx::Rect& rect, int controlId);

    // Every graph rebuilt and redrawn.
    void Refresh();
    // New data of the three graphs.
    void Poll();

    void ShowRotorView();
    // Nothing without a rotor-bar count.
    void ShowEccentricityView();
    void ShowPowerQualityView();
    bool IsRotorView() const { return shown_ == &rotor_; }
    bool IsEccentricityView() const { return shown_ == &phase_ && eccentricity_; }
    bool IsPowerQualityView() const { return shown_ == &phase_ && !eccentricity_; }
    // The settings of the buffer give a rotor-bar count above 0.
    bool HasRotorBars() const;
    // Both spectra take the inverse of the first one's cursor flag; every graph refreshed.
    void ToggleCursor();

    CGraphSpectrum* SpectrumGraph() const { return shown_; }
    CGraphSpectrum& RotorSpectrum() { return rotor_; }
    CGraphSpectrum& PhaseSpectrum() { return phase_; }
    CGraphMca& Strip() { return strip_; }

  protected:
    int OnCreate() override;
    void OnSizeChanged(int width, int height) override;
    void DrawBuffer(gfx::DrawContext* dc) override;

  private:
    void ShowSpectrum(CGraphSpectrum& graph);
    // The phase spectrum's dB range and which of its mark groups show.
    void SetPhaseDisplay(double rangeDb, bool rotorBarMarks, bool harmonicMarks);

    r6600::DataBufferMca& buffer_;
    CGraphMca strip_;
    CGraphSpectrum rotor_;
    CGraphSpectrum phase_;
    CGraphSpectrum* shown_ = &rotor_;
    bool eccentricity_ = false;  // which view the phase spectrum serves
    gfx::Rect spectrumRect_;
};
