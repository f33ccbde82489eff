#pragma once
// BalancerPolarGraph: the polar plot of a balancing plane in the classic balancer's
// measurement window: the plane's vibration phasor as a marker and, when the reading has a
// spectrum, every line of its display spectrum as a phasor, on a grid whose outer ring is
// the scale. Phase 0 points to the right, 90 degrees upwards; an amplitude equal to the scale
// lies on the outer ring. A scale of 0 or less draws the grid and the angle labels only.
//
// The spectrum is borrowed from the project's entry (BalancingViewCache); the column that
// sets it keeps it alive. Setting values does not repaint: the owner calls Redraw. UI thread.

#include <string>

#include "params/balancing_run.h"
#include "system/gui/polar_painter.h"
#include "widgets/window_bases.h"

class BalancerPolarGraph : public widgets::CWndDoubleBuffer {
  public:
    BalancerPolarGraph();
    ~BalancerPolarGraph() override;

    void SetVector(double amplitude, double phase);
    void SetScale(double scale) { scale_ = scale; }
    void SetSpectrum(const r6600::BalancingViewCache* spectrum) { spectrum_ = spectrum; }
    void SetUnitText(const std::wstring& text) { unitText_ = text; }

    // The vector amplitude when valid and positive, else 0; with a spectrum the larger of
    // that and the spectrum's largest display amplitude.
    double ScaleMaximum() const;

    double Scale() const { return scale_; }
    const r6600::BalancingViewCache* Spectrum() const { return spectrum_; }
    // The painter of the last drawing.
    const PolarPainter& Painter() const { return painter_; }

  protected:
    void DrawBuffer(gfx::DrawContext* dc) override;
    void OnSizeChanged(int, int) override {}

  private:
    double scale_ = 0.0;
    double amplitude_;
    double phase_;
    const r6600::BalancingViewCache* spectrum_ = nullptr;  // borrowed
    std::wstring unitText_;
    PolarPainter painter_;
};
