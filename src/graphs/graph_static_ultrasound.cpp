/*
 * Shows an ultrasound level and a second value as two trend strips or, with no trend visible, as a
 * value panel with a one-line text. ConfigureFromMeasurement looks up the reference, BuildViews
 * turns it into a legend row and referenceLevel_, and DrawTrends hands that level to the upper
 * strip, so they have to run in this order. DrawTrends also stores the values at the reading time,
 * which later zooms use as pivots.
 */
#include "graphs/graph_static_ultrasound.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "graphs/plot_style.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_ultrasound.h"
#include "storage/reference.h"
#include "storage/trend_row_store.h"
#include "texts/sound_texts.h"
#include "texts/view_setting_texts.h"

namespace {

// The mask is 0x13, and one matching status bit is enough to replace the values with a dash.
constexpr uint32_t kOverloadBits = 0x1 | 0x2 | 0x10;

}  // namespace

CGraphStaticUltrasound::CGraphStaticUltrasound() {
    heightClass = 2;
}

CGraphStaticUltrasound::~CGraphStaticUltrasound() = default;

bool CGraphStaticUltrasound::HasSettingsDialog() {
    return CGraph::HasSettingsDialog() && (historyAllowed || timeMode);
}

bool CGraphStaticUltrasound::CanZoomInY() {
    // True even when just one axis can zoom, so ZoomInY may call ZoomInAt on an axis that cannot.
    return viewValid && (levelArea.yAxis.CanZoom() || secondArea.yAxis.CanZoom());
}

bool CGraphStaticUltrasound::CanZoomOutY() {
    return viewValid && (CanZoomOutAxis(levelArea.yAxis) || CanZoomOutAxis(secondArea.yAxis));
}

bool CGraphStaticUltrasound::CanMoveYUp() {
    return viewValid && (CanShiftAxisUp(levelArea.yAxis) || CanShiftAxisUp(secondArea.yAxis));
}

bool CGraphStaticUltrasound::CanMoveYDown() {
    return viewValid && (CanShiftAxisDown(levelArea.yAxis) || CanShiftAxisDown(secondArea.yAxis));
}

void CGraphStaticUltrasound::ZoomInY() {
    levelArea.yAxis.ZoomInAt(atReadingTime[0].nearest);
    secondArea.yAxis.ZoomInAt(atReadingTime[1].nearest);
}

void CGraphStaticUltrasound::ZoomOutY() {
    levelArea.yAxis.ZoomOutAt(atReadingTime[0].nearest);
    secondArea.yAxis.ZoomOutAt(atReadingTime[1].nearest);
}

void CGraphStaticUltrasound::MoveYUp(int32_t) {
    levelArea.yAxis.ShiftUp();
    secondArea.yAxis.ShiftUp();
}

void CGraphStaticUltrasound::MoveYDown(int32_t) {
    levelArea.yAxis.ShiftDown();
    secondArea.yAxis.ShiftDown();
}

void CGraphStaticUltrasound::ConfigureFromMeasurement() {
    CGraphStatic::ConfigureFromMeasurement();
    // Null without a buffer, without a loaded reference or when the reference is of another type;
    // the later methods need to test for null only.
    reference_ = buffer != nullptr
                     ? dynamic_cast<const r6600::ReferenceValue*>(buffer->GetLoadedReference())
                     : nullptr;
}

void CGraphStaticUltrasound::BuildViews() {
    CGraphStatic::BuildViews();
    if (buffer == nullptr)
        return;
    const r6600::DataCellGraphSettings& s = Settings();
    levelArea.yAxis.SetRangeMode(s.scaleMode);
    // The fixed range is symmetric about zero, so a scaleValue of 60 gives -60 to 60. It is set in
    // every scale mode.
    levelArea.yAxis.SetFixedRange(-s.scaleValue, s.scaleValue);
    statisticsTable.Clear();
    // Reset first, so that a measurement without a reference does not keep the level of an earlier
    // one.
    referenceLevel_ = INVALID_VALUE;
    if (reference_ != nullptr) {
        referenceLevel_ = reference_->value;
        AddLegendRow(L"R", format_value_precision(referenceLevel_), L"dB",
                     uint32_t(reference_->header.GetStatus()));
    }
    statisticsTable.Layout();
    trendFeedback.SetAxes(&levelArea.xAxis, &secondArea.xAxis);
    ordinateFeedbacks[0].SetAxes(&levelArea.yAxis);
    ordinateFeedbacks[1].SetAxes(&secondArea.yAxis);
}

void CGraphStaticUltrasound::PullNewData() {
    RefreshReadingTexts();
}

void CGraphStaticUltrasound::UpdateHeaderValue() {
    const auto* b = dynamic_cast<const r6600::DataBufferUltrasound*>(buffer);
    if (b == nullptr)
        return;
    if ((uint32_t(b->GetHeader().GetStatus()) & kOverloadBits) != 0) {
        valueText = fmt::sprintf(L"- %s", yUnitText);
        return;
    }
    const texts::UltrasoundSection& t = texts::Ultrasound();
    // The limit is 9.95 and not 10 because one decimal would round values just above it to 10.0:
    // 9.94 prints as 9.9, while 9.96 prints as 10. The displayed value is tested, not the stored
    // one.
    const double second = Displayed(secondArea.yAxis, b->crest);
    // The labels are translations: arguments, never part of the format.
    valueText = fmt::sprintf(L"%s: %.0f dB, %s: %.*f", t.Level, Displayed(levelArea.yAxis, b->level),
                             t.ShockFactor, second < 9.95 ? 1 : 0, second);
}

void CGraphStaticUltrasound::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                                        int32_t headerHeight) {
    CGraphStatic::LayoutPlot(left, right, top, bottom, headerHeight);
    // Integer halves; the lower strip takes the odd pixel. With top 10 and dateLine 111, h is 50
    // and the strips span 10 to 60 and 60 to 111.
    const int32_t h = (dateLine - top) / 2;
    levelArea.SetArea(gfx::Rect(left, top, right, top + h), 1, true);
    secondArea.SetArea(gfx::Rect(left, top + h, right, dateLine), 1, true);
}

void CGraphStaticUltrasound::DrawPlot(gfx::DrawContext& dc) {
    CGraphStatic::DrawPlot(dc);
    if (const r6600::TrendRowStore* store = VisibleTrend()) {
        DrawTrends(dc, *store);
        return;
    }
    if (!CheckValueReading(dc))
        return;
    UpdateHeaderValue();
    levelArea.DrawValuePanelPlain(dc, valueText, statisticsTable, INVALID_VALUE, INVALID_VALUE,
                                  true, false);
    DrawStatusMessageBelow(dc, levelArea);
}

void CGraphStaticUltrasound::DrawTrends(gfx::DrawContext& dc, const r6600::TrendRowStore& store) {
    InstallTrendClickView(&levelArea, &secondArea);
    viewValid = true;
    const double* level = store.GetRowValues(0);
    const double* second = store.GetRowValues(1);
    ApplyTimeAxisRange(levelArea);
    ApplyTimeAxisRange(secondArea);
    const bool hasReference = reference_ != nullptr;
    // Only the level's range takes the reference into account; the second row has none and passes
    // false with INVALID_VALUE.
    ApplyValueRange(levelArea, store.GetRowMinimum(0), store.GetRowMaximum(0), hasReference,
                    referenceLevel_);
    ApplyValueRange(secondArea, store.GetRowMinimum(1), store.GetRowMaximum(1), false,
                    INVALID_VALUE);
    // Filled before the curves, which take the nearest values, while the readouts at the end take
    // the exact ones.
    atReadingTime[0] = ValueAtReadingTime(level, &store);
    atReadingTime[1] = ValueAtReadingTime(second, &store);
    const ColorSet& style =
        channelColours.empty() ? plot::signal_general_style() : *channelColours[0];
    TrendCurve curve;
    curve.seconds = store.GetSecondsValues();
    curve.base = store.GetReferenceTime();
    curve.style = &style;
    curve.values = level;
    curve.unitText = yUnitText;
    curve.currentValue = atReadingTime[0].nearest;
    curve.hasReference = hasReference;
    curve.referenceValue = referenceLevel_;
    DrawTimeTrend(dc, levelArea, curve);
    // The curve object is reused: times, base and style stay, but values, unit, current value and
    // reference flag must be replaced, or the lower strip would carry the level's unit and
    // reference line.
    curve.values = second;
    curve.unitText.clear();
    curve.currentValue = atReadingTime[1].nearest;
    curve.hasReference = false;
    DrawTimeTrend(dc, secondArea, curve);
    const texts::UltrasoundSection& t = texts::Ultrasound();
    ShowReadoutValue(dc, levelArea, atReadingTime[0].exact, t.Level);
    ShowReadoutValue(dc, secondArea, atReadingTime[1].exact, t.ShockFactor);
    DrawDateTexts(dc, secondArea);
}
