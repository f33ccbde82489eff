#pragma once
// CGraphRecActual: the recorder's live view while it records. A band with the machine
// speed, a band with one column per DC input (value and unit) and one strip per AC channel
// with the newest block of samples as a curve. It reads the recorder's live buffer (the
// DataBufferRecord's record slots) at every drawing and has no cursors, zoom or keys.
//
// The recorder module creates it over its screen area and redraws it from its timer while
// it holds the buffer's lock, whenever the buffer reports new data; Draw takes no lock of
// its own. Only four AC and four DC slots exist: further channels show "off" in the colour
// of signal (i & 3) + 1. No channels of a kind means no strips or columns of that kind.
//
// UI thread only. The buffer is not owned.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphs/signal_window.h"
#include "widgets/key_picture.h"
#include "widgets/window_bases.h"

namespace r6600 {
class DataBufferRecord;
}

class CGraphRecActual : public widgets::CWndDoubleBuffer {
  public:
    // The counts from the instrument's channel counts.
    CGraphRecActual(r6600::DataBufferRecord* buffer, ui::Window* parent, const gfx::Rect& rect,
                    int id);
    CGraphRecActual(r6600::DataBufferRecord* buffer, uint32_t acCount, uint32_t dcCount,
                    ui::Window* parent, const gfx::Rect& rect, int id);

    // What the last drawing showed, for the module and the tests.
    const std::vector<std::wstring>& DrawnTexts() const { return drawn_; }
    const SignalWindowProporcional& Strip(size_t i) const { return *strips_.at(i); }
    const TextLines& DcColumn(size_t i) const { return dcColumns_.at(i); }

  protected:
    void OnSizeChanged(int width, int height) override;
    void DrawBuffer(gfx::DrawContext* dc) override;

  private:
    void Build();
    void Text(gfx::DrawContext& dc, const SignalWindow& area, const std::wstring& text,
              int kind);
    void CornerText(gfx::DrawContext& dc, const SignalWindow& area, const std::wstring& text);

    uint32_t acCount_ = 0;
    uint32_t dcCount_ = 0;
    r6600::DataBufferRecord* buffer_ = nullptr;  // not owned
    SignalWindowStatic speedBand_;
    SignalWindowStatic dcBand_;
    TextLines speedLines_;
    std::vector<std::unique_ptr<SignalWindowProporcional>> strips_;
    std::vector<TextLines> dcColumns_;
    std::vector<std::wstring> drawn_;
};
