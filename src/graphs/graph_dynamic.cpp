/*
 * Answers the X zoom, move and cursor queries from the buffer's sample window and supplies set-up
 * and drawing steps that derived graphs call. ConfigureFromMeasurement leads to
 * UpdateSampleWindow, where a window count of 0 stands for "rescale at the next record with data".
 * The trigger helpers share the window's cursor and triggerSeen, and the period marks for speed
 * and bearing both end in DrawPeriodMarks.
 */
#include "graphs/graph_dynamic.h"

#include <algorithm>

#include "core/app_constants.h"
#include "core/signal_vector.h"
#include "core/time_window.h"
#include "graphs/axe.h"
#include "graphs/plot_style.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "params/bearing_definition.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"

namespace {

// Index into the graph settings' period flags.
constexpr size_t kSpeedPeriodFlag = 0;
constexpr size_t kFtfPeriodFlag = 1;
constexpr size_t kBsf2PeriodFlag = 2;
constexpr size_t kBpfoPeriodFlag = 3;
constexpr size_t kBpfiPeriodFlag = 4;

}  // namespace

bool CGraphDynamic::CanMoveCursorRight() {
    if (buffer == nullptr)
        return false;
    return cursorShown && buffer->IsDataValid() && buffer->GetView().cursor < GetCursorLast();
}

bool CGraphDynamic::CanMoveCursorLeft() {
    if (buffer == nullptr)
        return false;
    return cursorShown && buffer->IsDataValid() && buffer->GetView().cursor > GetCursorFirst();
}

bool CGraphDynamic::CanZoomInX() {
    if (buffer == nullptr || !buffer->IsDataValid())
        return false;
    const r6600::SampleWindow& w = buffer->GetView();
    // The difference is one less than the number of samples shown: 10..20 gives 10 but holds 11
    // samples.
    return w.last - w.first > minZoomCount;
}

bool CGraphDynamic::CanZoomOutX() {
    if (buffer == nullptr || !buffer->IsDataValid())
        return false;
    const r6600::SampleWindow& w = buffer->GetView();
    return w.first > w.lowest || w.last < w.highest;
}

bool CGraphDynamic::CanMoveXLeft() {
    if (buffer == nullptr || !buffer->IsDataValid())
        return false;
    const r6600::SampleWindow& w = buffer->GetView();
    return w.lowest < w.first;
}

bool CGraphDynamic::CanMoveXRight() {
    if (buffer == nullptr || !buffer->IsDataValid())
        return false;
    const r6600::SampleWindow& w = buffer->GetView();
    return w.last < w.highest;
}

void CGraphDynamic::ConfigureFromMeasurement() {
    CGraph::ConfigureFromMeasurement();
    UpdateSampleWindow();
}

void CGraphDynamic::UpdateSampleWindow() {
    if (buffer == nullptr)
        return;
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t length = buffer->GetHeader().GetDataLength();
    if (length == w.count)
        return;
    if (length > 0) {
        const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
        w.SetScale(length, p.GetAbscissaStep(), p.GetAbscissaStart());
        FitXWindow();
    } else {
        // Storing 0 makes the next record with data differ in length, so it rescales the window
        // again.
        w.count = 0;
    }
}

void CGraphDynamic::ForceSampleWindowRebuild() {
    // 0 differs from any positive record length, so the test in UpdateSampleWindow cannot pass
    // over the next record with data.
    if (buffer != nullptr)
        buffer->GetView().count = 0;
}

void CGraphDynamic::SetupTimeAxisFor(Axe& axis, double step, double acquisitionSeconds,
                                     std::wstring& unitText) {
    if (acquisitionSeconds == 0.0) {
        axis.SetFactor(step);
        unitText.clear();
    } else if (acquisitionSeconds <= 5.0) {
        // A record of 2 s with 0.0001 s per sample gets the factor 0.1 and reads in ms; one of 8 s
        // keeps 0.0001 and reads in s.
        axis.SetFactor(step * 1000.0);
        unitText = r6600::kMillisecondsSuffix;
    } else {
        axis.SetFactor(step);
        unitText = r6600::kSecondsSuffix;
    }
}

void CGraphDynamic::SetupTimeAxis(SignalWindow2D& area) {
    if (buffer == nullptr)
        return;
    SetupTimeAxisFor(area.xAxis, buffer->GetView().step, buffer->GetAcquisitionTime(), xUnitText);
}

bool CGraphDynamic::HasPreTrigger() const {
    return buffer != nullptr &&
           buffer->GetHeader().Get<int32_t>(r6600::DataRecordHeader::kOffsetProcessingMode) != 0;
}

int32_t CGraphDynamic::PreTriggerSamples() const {
    return buffer != nullptr
               ? buffer->GetHeader().Get<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset)
               : 0;
}

void CGraphDynamic::ApplyTriggerOffset(SignalWindow2D& area, r6600::SampleWindow& window,
                                       int32_t lowest, int32_t highest) {
    const int32_t k = HasPreTrigger() ? PreTriggerSamples() : 0;
    // The offset is set ahead of the early return, so the axis gets it even when the trigger has
    // not moved.
    area.xAxis.SetOffset(-double(k));
    if (k == window.triggerSeen)
        return;
    // std::clamp needs an upper bound not below the lower one, hence the inner max for an empty
    // range. The unclamped k is remembered: k = 1000 in 0..511 puts the cursor at 511, and the
    // next call with 1000 leaves the cursor alone.
    window.cursor = std::clamp(k, lowest, std::max(lowest, highest));
    window.triggerSeen = k;
}

void CGraphDynamic::DrawTriggerTick(gfx::DrawContext& dc, const SignalWindow2D& area) {
    if (buffer == nullptr || !HasPreTrigger())
        return;
    const int32_t k = PreTriggerSamples();
    const r6600::SampleWindow& w = buffer->GetView();
    // A trigger outside the zoomed window gets no tick.
    if (k >= w.first && k <= w.last)
        area.DrawTopTick(dc, k);
}

void CGraphDynamic::DrawSpeedPeriodMarks(gfx::DrawContext& dc, const SignalWindow2D& area) {
    if (buffer == nullptr || buffer->GetDataCell().graphSettings.periodLines[kSpeedPeriodFlag] == 0)
        return;
    DrawPeriodMarks(dc, area, 1.0);
}

// 0 is the sign for no marks: a missing buffer, channel, channel record or period flag ends there,
// and DrawBearingPeriodMarks then draws nothing.
double CGraphDynamic::BearingPeriodFactor() const {
    if (buffer == nullptr || channelCodes.empty())
        return 0.0;
    const r6600::ChannelBearing* record = instrument().GetChannelRecord(channelCodes[0]);
    if (record == nullptr)
        return 0.0;
    const auto& flags = buffer->GetDataCell().graphSettings.periodLines;
    const r6600::BearingDefinition& b = record->bearing;
    // The first flag set wins.
    if (flags[kFtfPeriodFlag] != 0)
        return b.GetFtfFactor(record->IsOuterRaceRotating());
    if (flags[kBsf2PeriodFlag] != 0)
        return 2.0 * b.GetBsfFactor();
    if (flags[kBpfoPeriodFlag] != 0)
        return b.GetBpfoFactor();
    if (flags[kBpfiPeriodFlag] != 0)
        return b.GetBpfiFactor();
    return 0.0;
}

void CGraphDynamic::DrawBearingPeriodMarks(gfx::DrawContext& dc, const SignalWindow2D& area) {
    const double f = BearingPeriodFactor();
    if (f != 0.0)
        DrawPeriodMarks(dc, area, f);
}

void CGraphDynamic::DrawPeriodMarks(gfx::DrawContext& dc, const SignalWindow2D& area,
                                    double factor) {
    if (buffer == nullptr)
        return;
    const double s = GetSpeed();
    const r6600::SampleWindow& w = buffer->GetView();
    // The negated comparisons turn away a NaN speed or step too; the division below needs all
    // three values non-zero.
    if (!(s > 0.0) || !(w.step > 0.0) || factor == 0.0)
        return;
    // The spacing is in samples: speed 25, factor 1 and a step of 0.001 give 40, and factor 2
    // gives 20. The cursor's sample is passed as the origin.
    area.DrawHarmonics(dc, plot::fault_freqs_dotted_pen(), w.cursor, 1.0 / (s * factor * w.step),
                       int32_t(default_graph_record().periodicLines));
}

void CGraphDynamic::DrawWeightingWindow(gfx::DrawContext& dc, const SignalWindow2D& area,
                                        const r6600::TimeWindow* window, int32_t end) {
    if (buffer == nullptr || window == nullptr)
        return;
    const double p = buffer->GetTypeParam().GetSamplePeriod();
    // The shift is converted with the pre-trigger count as its base, the length with 0, because a
    // length has no origin. The sum s + n is formed in double, so it cannot overflow an integer.
    // Other window types draw nothing.
    const int32_t s = r6600::ms_to_sample_index(window->shift, p, PreTriggerSamples());
    const int32_t n = r6600::ms_to_sample_index(window->length, p, 0);
    if (window->type == r6600::WindowTransient)
        area.DrawRectWindow(dc, s, double(s) + n);
    else if (window->type == r6600::WindowExponential)
        area.DrawExpWindow(dc, s, double(s) + n, end);
}
