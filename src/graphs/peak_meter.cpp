/*
 * Animates and paints a needle meter. Each Draw() makes one Step(), so the needle's speed follows
 * the redraw rate and not a clock. SetInput() supplies the level that Target() turns into a scale
 * position. The hold field carries a peak from draw to draw until the needle reaches it, so a peak
 * seen by one step is shown in full even when the input has dropped by the next.
 */
#include "graphs/peak_meter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/pen.h"
#include "system/gui/text_measure.h"
#include "texts/menu_texts.h"
#include "texts/sound_texts.h"
#include "texts/status_texts.h"
#include "texts/value_formats.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {
constexpr size_t kTextErrorColour = 3;
}

void PeakMeter::Reset() {
    needle = kBottom;
    hold = kBottom;
    input.Reset();
}

void PeakMeter::SetInput(const PeakMeterInput* in) {
    if (in == nullptr)
        Reset();
    else
        input = *in;
}

void PeakMeter::SetNumber(int32_t n) {
    number = n;
    title = texts::MenuSensors().Ac + L" " + format_int(n + 1);
}

double PeakMeter::Target() const {
    // Ten times the voltage moves the needle by 16: v = 0.012 gives log10(1000) = 3 and so
    // position 0, v = 0.12 gives 16. The test for v > 0 keeps zero, negative and NaN levels away
    // from the logarithm and puts them at the bottom.
    const double v = std::fabs(input.sensitivity) * input.value;
    const double target = v > 0.0 ? 16.0 * std::log10(v * 1000000.0 / 12.0) - 48.0 : kBottom;
    return std::clamp(target, kBottom, kTop);
}

void PeakMeter::Step() {
    const double target = Target();
    if (target > hold)
        hold = target;
    // While a held peak lies above the needle, the current input cannot make it fall. From -50
    // with one peak at -30 the needle goes -42, -34, -30; the last step is cut short at the peak
    // and hold is freed.
    if (hold > needle) {
        needle += 8.0;
        if (needle >= hold) {
            needle = hold;
            hold = kBottom;
        }
    } else {
        // Lowering hold with the input matters: an older, higher value would pull the needle up
        // again once it had fallen below it.
        hold = target;
        needle -= 4.0;
        if (target >= needle) {
            needle = target;
            hold = kBottom;
        }
    }
}

void PeakMeter::Draw(gfx::DrawContext& dc, const widgets::MemBitmap& dial) {
    const DrawingStyle& style = drawing_style();
    const gfx::Size size = dial.GetSize();
    const int bw = size.cx;
    const int bh = size.cy;
    const int x = position.x;
    const int y = position.y;
    const int cx = x + bw / 2;

    const gfx::Colour oldColour = dc.SetTextColor(gfx::Colour{0, 0, 0});
    dial.DrawAt(dc, x, y);
    dc.SelectClipRect(gfx::Rect(x + 10, y + 10, x + bw - 10, y + bh - 10));

    const unsigned oldAlign = dc.SetTextAlign(gfx::TA_CENTER | gfx::TA_BOTTOM);
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    const gfx::FontPtr oldFont = dc.SelectFont(style.Fonts[style::FontLabel]);
    const int captionBottom = y + bh - 15;
    dc.TextOut(cx, captionBottom, texts::Stethoscope().PeakLevel);
    // Must be measured while the label font is still selected, as it lifts the title clear of the
    // text below.
    const int line = text_height(dc);
    dc.SelectFont(style.Fonts[style::FontSmallBold]);
    dc.TextOut(cx, captionBottom - line, title);
    const int captionTop = captionBottom - line - text_height(dc);
    captionRect = gfx::Rect(x + 10, captionTop, x + bw - 10, captionBottom);
    dc.SelectFont(oldFont);
    dc.SetTextAlign(oldAlign);

    // The needle ends above the captions, as under a meter's cover plate over its pivot:
    // it never crosses the channel's title or "Peak Level".
    dc.SelectClipRect(gfx::Rect(x + 10, y + 10, x + bw - 10, std::min(y + bh - 10, captionTop)));
    Step();
    // Position 0 points straight up (90 degrees), -50 leans left (140) and 50 leans right (40).
    // The sine is subtracted below because y grows downwards.
    const double angle = (90.0 - needle) * std::numbers::pi / 180.0;
    const double length = bh * 9 / 10 + 10;
    const gfx::Point pivot{cx, y + bh + 9};
    const gfx::PenPtr oldPen = dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour{0, 0, 0}));
    dc.MoveTo(pivot);
    dc.LineTo(cx + int(std::cos(angle) * length), pivot.y - int(std::sin(angle) * length));
    dc.SelectPen(oldPen);
    // The fault text lies below the dial, outside the clip, so the clip has to go first.
    dc.ClipNone();

    // With both faults set, only the ICP text is shown.
    const std::wstring* fault = input.icpError  ? &texts::Error().Icp
                                : input.overload ? &texts::Error().Overload
                                                 : nullptr;
    if (fault != nullptr) {
        dc.SetTextColor(style.GraphColors[kTextErrorColour]);
        const unsigned align = dc.SetTextAlign(gfx::TA_CENTER);
        const gfx::FontPtr f = dc.SelectFont(style.Fonts[style::FontLabelBold]);
        dc.TextOut(cx, y + bh + 5, *fault);
        dc.SelectFont(f);
        dc.SetTextAlign(align);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
}
