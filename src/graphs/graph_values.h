#pragma once
// The peak-level panel of the stethoscope and bump-test modules: one needle meter per input
// channel on a dark background, laid out in a grid of round(sqrt(n)) rows, with an optional
// headphone-delay warning at the top and a message at the bottom. The owner's timer feeds
// the inputs and redraws; each draw moves every needle one step. UI thread.

#include <cstdint>
#include <string>
#include <vector>

#include "graphs/peak_meter.h"
#include "widgets/mem_bitmap.h"
#include "widgets/window_bases.h"

class CGraphValues : public widgets::CWndDoubleBuffer {
  public:
    // n new meters (needles at the bottom), meter i numbered i; in a created window placed in
    // its grid and drawn at once.
    void SetMeterCount(uint32_t n);
    void SetMeterNumber(uint32_t i, int32_t n);
    // Meter i takes inputs[i] for i below both counts; a null entry resets the meter.
    void SetInputs(const PeakMeterInput* const* inputs, uint32_t k);
    void ResetMeters();

    uint32_t GetMeterCount() const { return uint32_t(meters.size()); }
    const PeakMeter& GetMeter(uint32_t i) const { return meters[i]; }
    const widgets::MemBitmap& Dial() const { return dial; }

    bool showDelayWarning = false;
    std::wstring message;

  protected:
    // Loads the dial, places the meters and draws.
    void OnSizeChanged(int width, int height) override;
    void DrawBuffer(gfx::DrawContext* dc) override;

  private:
    // The grid of the meters over a window of that size.
    void PlaceMeters(int width, int height);

    std::vector<PeakMeter> meters;
    widgets::MemBitmap dial;
};
