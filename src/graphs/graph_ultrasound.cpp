/*
 * Paints a level in dB and a shock factor as two horizontal bars, each with its number and tick
 * labels. OnSizeChanged places the rectangles; SetScale derives ticks and value-to-pixel
 * transforms from them, so it has to run again after the layout changes. DrawBuffer turns the
 * current reading into text and bar length, and the text doubles as a flag: empty after a fault,
 * "-" for a zero reading, and in both cases the bar stays unfilled.
 */
#include "graphs/graph_ultrasound.h"

#include <algorithm>
#include <cmath>

#include "instrument/instrument.h"
#include "graphs/label_measure.h"
#include "graphs/plot_style.h"
#include "graphs/signal_window.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/pen.h"
#include "system/gui/round_clamped.h"
#include "system/gui/text_measure.h"
#include "texts/number_texts.h"
#include "texts/sound_texts.h"
#include "texts/status_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {

constexpr size_t kTextErrorColour = 3;

const DrawingStyle& ds() {
    return drawing_style();
}
const ColorSet& signal1() {
    return ds().Markers.signal[0];
}
const gfx::FontPtr& large_font() {
    return ds().Fonts[style::FontLarge];
}
const gfx::FontPtr& small_font() {
    return ds().Fonts[style::FontLabel];
}

// Pixels per value unit; 0 for an empty value span.
double span_factor(double pixels, double values) {
    return values != 0.0 ? pixels / values : 0.0;
}

}  // namespace

CGraphUltrasound::CGraphUltrasound()
    : levelLine(large_font()),
      shockLog(std::make_unique<TransformLog1>(nullptr, 20.0, 1.0)),
      shockLine(large_font()) {
    levelLine.SetUnit(L" dB");
    // Three digits are enough because DrawBuffer caps the level at 999; the shock factor goes up
    // to 1000 and needs four.
    levelLine.SetValueSample(L"999");
    shockLine.SetValueSample(L"9999");
}

CGraphUltrasound::~CGraphUltrasound() = default;

// Has to agree with OnSizeChanged, whose bars span seven large lines around the middle. With fonts
// of 20 and 10 pixels the height is 230 and the middle 115: the bars take 55 to 95 and 155 to 195,
// leaving 35 pixels below for tick labels.
int CGraphUltrasound::RequiredHeight() const {
    return 10 * font_height(large_font()) + 3 * font_height(small_font());
}

void CGraphUltrasound::OnSizeChanged(int, int) {
    const gfx::Rect& r = ClientRect();
    const int w = r.right - r.left;
    const int c = font_height(large_font());
    const int mid = (r.top + r.bottom) / 2;
    // The bars take the middle half of the width: a client area from 0 to 400 gives 100 to 300.
    const int left = (r.left + r.right) / 2 - w / 4;
    levelBar = gfx::Rect(left, mid - 3 * c, left + w / 2, mid - c);
    levelMessage = gfx::Rect(r.left, r.top, r.right, mid - 3 * c);
    shockMessage = gfx::Rect(r.left, mid + c, r.right, mid + 2 * c);
    shockBar = gfx::Rect(levelBar.left, mid + 2 * c, levelBar.right, mid + 4 * c);
}

void CGraphUltrasound::SetScale(double minDb, double maxDb) {
    gfx::DrawContext& dc = MemDC();
    // Labels are measured in the font DrawBarFrame draws them with; a different one here would
    // space the ticks for the wrong text widths.
    const gfx::FontPtr old = dc.SelectFont(small_font());
    DrawContextMeasure measure(dc);

    levelTicks.Invalidate();
    levelTicks.SetKeepInside(false);
    levelTicks.GenerateLinear(measure, levelBar.left, levelBar.right - 1, minDb, maxDb, 4);
    // The right edge is exclusive, so maxDb belongs on pixel right - 1. For a bar from 100 to 301
    // and 20 to 120 dB, the factor is 2 and the offset 60, which puts 20 dB at 100 and 120 dB at
    // 300.
    const double a = span_factor(double((levelBar.right - 1) - levelBar.left), maxDb - minDb);
    levelPixels = std::make_unique<TransformLin3>(nullptr, a, levelBar.left - a * minDb);

    // The pixel transform refers to the log step: the old pixel step goes first.
    shockPixels.reset();
    shockLog = std::make_unique<TransformLog1>(nullptr, 20.0, 1.0);
    // The log step is sampled at both ends of the scale, so the pixel factor fits whatever
    // multiplier that step applies: 1 lands on the left edge and 1000 on the last pixel.
    const double p1000 = shockLog->Apply(1000.0);
    const double p1 = shockLog->Apply(1.0);
    const double s = span_factor(double((shockBar.right - 1) - shockBar.left), p1000 - p1);
    shockPixels = std::make_unique<TransformLin3>(shockLog.get(), s, shockBar.left - s * p1);
    shockTicks.SetKeepInside(false);
    shockTicks.GenerateLog(measure, shockBar.left, shockBar.right - 1, 1.0, 1000.0,
                           shockPixels.get());
    dc.SelectFont(old);
}

// True tells the caller to leave out the number, as the message takes its place. With both faults
// set, the ICP error wins.
bool CGraphUltrasound::DrawFault(gfx::DrawContext& dc, const gfx::Rect& rect) {
    const std::wstring* fault = reading.icpError ? &texts::Error().Icp
                                : reading.overload ? &texts::Error().Overload
                                                   : nullptr;
    if (fault == nullptr)
        return false;
    const gfx::FontPtr old = dc.SelectFont(large_font());
    const gfx::Colour c = dc.SetTextColor(ds().GraphColors[kTextErrorColour]);
    dc.DrawText(*fault, rect, gfx::DT_SINGLELINE | gfx::DT_BOTTOM | gfx::DT_CENTER);
    dc.SetTextColor(c);
    dc.SelectFont(old);
    return true;
}

void CGraphUltrasound::DrawBarFrame(gfx::DrawContext& dc, const gfx::Rect& bar,
                                    const AxeValues& ticks) {
    const gfx::PenPtr oldPen = dc.SelectPen(signal1().pen);
    // The null brush keeps Rectangle to an outline, leaving the background inside the bar as it
    // is.
    const gfx::BrushPtr oldBrush = dc.SelectBrush(gfx::Brush::Null());
    dc.Rectangle(bar);
    dc.SelectBrush(oldBrush);
    const gfx::FontPtr oldFont = dc.SelectFont(small_font());
    draw_tick_labels(dc, ticks.GetTicks(), bar.bottom);
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
}

void CGraphUltrasound::FillBar(gfx::DrawContext& dc, const gfx::Rect& bar, int x) {
    // Values beyond the scale fill the bar completely, while those below its start draw nothing.
    // The column x itself is excluded: 180 in a bar starting at 100 fills 100 to 179.
    x = std::min(x, bar.right);
    if (x >= bar.left && signal1().brush)
        dc.FillRect(gfx::Rect(bar.left, bar.top, x, bar.bottom), *signal1().brush);
}

void CGraphUltrasound::DrawBuffer(gfx::DrawContext* dcp) {
    gfx::DrawContext& dc = *dcp;
    dc.FillRect(ClientRect(), *plot::background_brush());
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    if (showDelayWarning && instrument().HasHardwareModule()) {
        const gfx::FontPtr old = dc.SelectFont(small_font());
        const gfx::Colour c = dc.SetTextColor(ds().GraphColors[kTextErrorColour]);
        dc.DrawText(texts::Ultrasound().Warning, ClientRect(), gfx::DT_CENTER);
        dc.SetTextColor(c);
        dc.SelectFont(old);
    }
    const gfx::Colour oldColour = dc.SetTextColor(signal1().colour);

    // Level.
    levelText.clear();
    double shownDb = 0.0;
    if (!DrawFault(dc, levelMessage)) {
        if (reading.level == 0.0) {
            levelText = L"-";
        } else {
            // A level of 100 times the reference gives 40 dB. Zero is handled above because its
            // logarithm is minus infinity. The capped value also drives the bar, so text and bar
            // agree.
            shownDb = std::min(20.0 * std::log10(reading.level / reading.reference), 999.0);
            levelText = format_fixed(shownDb, 0);
        }
        levelLine.SetLabel(texts::Ultrasound().Level + L": ");
        levelLine.Draw(dc, levelBar.left, levelBar.top, levelText);
    }
    DrawBarFrame(dc, levelBar, levelTicks);
    // A level without a number (no logarithm) fills nothing, as does a window not scaled.
    if (!levelText.empty() && levelText != L"-" && levelPixels) {
        const double px = levelPixels->Apply(shownDb);
        // Casting NaN, an infinity or an out-of-range double to int is undefined, hence the finite
        // test and the clamp before the cast.
        if (std::isfinite(px))
            FillBar(dc, levelBar, int(std::clamp(std::round(px), -1e9, 1e9)));
    }

    // Shock factor.
    shockText.clear();
    double v = 0.0;
    if (!DrawFault(dc, shockMessage)) {
        if (reading.shockFactor == 0.0) {
            shockText = L"-";
        } else {
            // The log scale starts at 1, so smaller non-zero factors are shown as 1.0.
            v = std::clamp(reading.shockFactor, 1.0, 1000.0);
            // The switch is at 9.95 because one decimal would round up to "10.0" from there: 9.94
            // shows as "9.9", 9.96 as "10".
            shockText = v < 9.95 ? format_fixed(v, 1) : format_fixed(v, 0);
        }
        shockLine.SetLabel(texts::Ultrasound().ShockFactor + L": ");
        shockLine.Draw(dc, shockBar.left, shockBar.top, shockText);
    }
    DrawBarFrame(dc, shockBar, shockTicks);
    // The text test also keeps the initial v of 0 away from the logarithm, since v is set wherever
    // a number is written.
    if (!shockText.empty() && shockText != L"-" && shockPixels)
        FillBar(dc, shockBar, RoundClamped(shockPixels->Apply(v)));

    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}
