#pragma once
// One needle meter of the peak-level panel: a dial picture, a needle on a logarithmic scale
// of the input voltage (-50 .. 50) that rises by at most 8 and falls by at most 4 per draw
// toward the latest peak, the caption, the channel title and the input's fault text.
// UI thread.

#include <cstdint>
#include <string>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "widgets/mem_bitmap.h"

struct PeakMeterInput {
    double value = 0.0;
    double sensitivity = 0.0;
    std::wstring unitText;
    bool icpError = false;
    bool overload = false;

    void Reset() { *this = PeakMeterInput(); }
};

class PeakMeter {
  public:
    static constexpr double kBottom = -50.0;
    static constexpr double kTop = 50.0;

    explicit PeakMeter(int32_t number = 0) { SetNumber(number); }

    // Needle and target back at the bottom, the input empty.
    void Reset();
    // The input's copy; null resets the meter.
    void SetInput(const PeakMeterInput* in);
    // The title becomes "<Ac text> <number + 1>".
    void SetNumber(int32_t n);
    // The scale position of the input's level: 16 log10(v x 1e6 / 12) - 48 for
    // v = |sensitivity| x value above 0, else the bottom; limited to the scale.
    double Target() const;
    // One step of the needle toward the target, then the dial, captions, needle and fault
    // text at the position. The needle is drawn down to the captions' top only.
    void Draw(gfx::DrawContext& dc, const widgets::MemBitmap& dial);
    // The needle step alone (Draw makes it).
    void Step();

    double needle = kBottom;
    double hold = kBottom;
    PeakMeterInput input;
    gfx::Point position;
    // Where the last Draw put the title and "Peak Level" (the drawing context's coordinates).
    gfx::Rect captionRect;
    std::wstring title;
    int32_t number = 0;
};
