#pragma once
// KpWnd: the result window of the calibration module. Eight labelled fields (the count of
// values, the distortion, which is not measured, the frequency and the RMS value, each with
// its median and its largest deviation from it in the unit and in percent), a text line
// with the last ten values (frequencies when the configuration's view is 1) and three
// graphs over stand-alone buffers: the view samples as a time waveform, series 4 as a
// spectrum and series 5 as orders.
//
// The main field is the RMS value, or the frequency with view 1; it gets the largest font
// that fits a line of its own. The other seven share one font: the largest of the program's
// fonts 4 to 0 in which three columns fit the width and a row an eighth of the height.
// Positions are whole pixels computed from the text sizes (Layout).
//
// The window never talks to the engine: the module hands it every result record. UI thread.

#include <array>
#include <cstdint>
#include <string>

#include "engine/remote/kp_records.h"
#include "graphs/graph_display.h"
#include "graphs/graph_spectrum.h"
#include "graphs/graph_static_orda.h"
#include "graphs/graph_time.h"
#include "graphs/labeled_value_display.h"
#include "platform/ui/window.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_ptr.h"

class KpWnd : public ui::Window {
  public:
    static constexpr int kFieldCount = 8;
    static constexpr int kTextLineValues = 10;

    // The geometry of the client area: field i (0-based) as its four column edges and its
    // top and bottom, the text line and the three graphs.
    struct FieldPlace {
        int x0 = 0, x1 = 0, x2 = 0, x3 = 0, top = 0, bottom = 0;
    };
    struct Layout {
        std::array<FieldPlace, kFieldCount> fields{};
        int smallFont = 0;
        int mainFont = 0;
        gfx::Rect text;
        gfx::Rect time;
        gfx::Rect spectrum;
        gfx::Rect orders;
    };

    // The buffers in the configuration's rate, channel and output unit (its UTF-8 text cut
    // to 20 bytes at a whole character).
    explicit KpWnd(const KpConfig& config);
    ~KpWnd() override;

    // A visible child over rect.
    bool Create(ui::Window* parent, const gfx::Rect& rect, int controlId);
    // Fields, buffers, graphs and the text line from the record; without values everything
    // empty.
    void ShowResults(const KpResults& results);

    // The layout of a client area of w x h (both not 0).
    Layout ComputeLayout(int w, int h) const;
    // Field n, 1 to 8 as in the window.
    const LabeledValueDisplay& Field(int n) const { return fields_[static_cast<size_t>(n - 1)]; }
    const CGraphDisplay& TextLine() const { return textLine_; }
    const CGraphTime& TimeGraph() const { return timeGraph_; }
    const CGraphSpectrum& SpectrumGraph() const { return spectrumGraph_; }
    const CGraphStaticOrda& OrdersGraph() const { return ordersGraph_; }
    r6600::DataBuffer* TimeBuffer() const { return time_.Get(); }
    r6600::DataBuffer* SpectrumBuffer() const { return spectrum_.Get(); }
    r6600::DataBuffer* OrdersBuffer() const { return orders_.Get(); }
    const r6600::Unit& OutputUnit() const { return unit_; }

  protected:
    int OnCreate() override;
    void OnSize(int cx, int cy) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;

  private:
    // 1-based number of the main field and of its group's other fields.
    int MainField() const { return config_.kt7.view == 1 ? 3 : 6; }

    KpConfig config_;
    r6600::Unit unit_;
    std::array<LabeledValueDisplay, kFieldCount> fields_;
    CGraphDisplay textLine_;
    r6600::DataBufferPtr time_;
    r6600::DataBufferPtr spectrum_;
    r6600::DataBufferPtr orders_;
    CGraphTime timeGraph_;
    CGraphSpectrum spectrumGraph_;
    CGraphStaticOrda ordersGraph_;
    int32_t timeSamples_ = 0;
    int32_t spectrumLines_ = 0;
};

// The text as UTF-8, cut to at most `bytes` bytes without splitting a sequence.
std::string utf8_cut(const std::wstring& text, std::size_t bytes);
