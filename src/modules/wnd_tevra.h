#pragma once
// WndTevra: the result panel of the fault-source module. From the top: the judgement graph
// (machine and bearing condition with the fault sources), the orders of the running speed
// (only when the speed step found a speed for this run), the velocity spectrum and, at the
// bottom, the diagnosis sentences. The panel is created disabled: it takes no input.
//
// The spectrum zooms to the speed of a complete result: 0 .. 800 Hz, or the smallest of
// 400, 200, 100, ... Hz still above five times the speed.
//
// UI thread only; the graphs lock the buffer while they pull.

#include <cstdint>
#include <string>

#include "graphs/graph_display.h"
#include "graphs/graph_spectrum.h"
#include "graphs/graph_static_orda.h"
#include "graphs/graph_tevra.h"
#include "widgets/window_bases.h"

class TevraBufferHolder;

class WndTevra : public widgets::CWndDoubleBuffer {
  public:
    static constexpr int32_t kSpectrumSub = 2;  // the velocity spectrum
    static constexpr int32_t kOrdersSub = 3;    // amplitude and phase of the orders

    explicit WndTevra(TevraBufferHolder& holder) : holder_(holder) {}

    // A visible, disabled child of the parent.
    bool Create(ui::Window* parent, const gfx::Rect& rect, int controlId);

    // Every graph rebuilt, the zoom and the diagnosis text.
    void Refresh();
    // New data of the graphs; with a new result, the zoom and the diagnosis text.
    void Poll();

    // The upper limit (Hz) of the spectrum for speed S; 0 when the range stays.
    static double ZoomLimit(double speedHz);
    void ZoomSpectrum();

    CGraphTevra& Judgement() { return judgement_; }
    CGraphSpectrum& Spectrum() { return spectrum_; }
    CGraphStaticOrda& Orders() { return orders_; }
    const CGraphDisplay& Diagnosis() const { return diagnosis_; }

  protected:
    int OnCreate() override;
    void OnSizeChanged(int width, int height) override;

  private:
    void ShowDiagnosis();

    TevraBufferHolder& holder_;
    CGraphSpectrum spectrum_;
    CGraphStaticOrda orders_;
    CGraphTevra judgement_;
    CGraphDisplay diagnosis_;
};
