// The cursor read-outs of CGraph: one line of text with the values under the cursor, built
// by the graph class's choice of formatter and drawn at the top right of its plot.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "graphs/axe.h"
#include "graphs/graph.h"
#include "graphs/plot_style.h"
#include "platform/gfx/draw_context.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"
#include "texts/balancing_value_texts.h"
#include "texts/number_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"

namespace {

// The x display value of an index: the tick creator's term when the axis has one (degrees of
// a revolution), else the axis's display value.
double display_x(const Axe& axis, double index) {
    const double v = axis_display_value(axis, index);
    return axis.GetValues().ToAxisValue(v);
}

}  // namespace

// The space is added even when the unit is empty, so such a text ends in a blank. It needs no
// graph object, which lets the free helper value_text below call it.
std::wstring CGraph::JoinWithSpace(const std::wstring& text, const std::wstring& unit) {
    return text + L" " + unit;
}

// Without a buffer the marker is the one for a header that is not against rotation, so value texts
// can still be built before a buffer is set.
std::wstring CGraph::PhaseSuffixText() const {
    return degree_direction_marker(buffer != nullptr && buffer->GetHeader().IsAgainstRotation());
}

// Both coordinates go through their axis's display value only. The tick creator's conversion in
// display_x is not applied to x here, unlike in the time and frequency read-outs. No buffer is
// needed.
void CGraph::FormatXYReadout(const SignalWindow2D& area, double x, double y,
                             const std::wstring& xName, const std::wstring& yName) {
    readoutText =
        fmt::sprintf(L"%s=%s; %s=%s", xName, format_graph_value(axis_display_value(area.xAxis, x)),
                     yName, format_graph_value(axis_display_value(area.yAxis, y)));
}

namespace {

// "f=%s; ord=%s; " or "f=%s; " by the speed, with the cursor of the buffer's window.
std::wstring frequency_part(const SignalWindow2D& area, const r6600::DataBuffer* buffer,
                            double speed) {
    // The buffer is used unchecked, so every caller returns on null first. The x position comes
    // from the buffer's own cursor and not from the caller, so the value a caller passes must
    // belong to that same cursor index.
    const r6600::SampleWindow& w = buffer->GetView();
    const std::wstring f = format_fixed4(display_x(area.xAxis, w.cursor));
    // An order is a frequency divided by the speed, so at speed zero the part is left out instead
    // of dividing by zero.
    if (speed == 0.0)
        return fmt::sprintf(L"f=%s; ", f);
    // Cursor times step gives the frequency in the window's own scale, without the axis's display
    // conversion. With cursor 200, step 0.5 and speed 25 the order is 200 * 0.5 / 25 = 4.
    return fmt::sprintf(L"f=%s; ord=%s; ", f, format_fixed3(w.cursor * w.step / speed));
}

}  // namespace

void CGraph::FormatSpectrumReadout(const SignalWindow2D& area, double value,
                                   const std::wstring& name) {
    // Without a buffer the earlier readoutText stays as it was; it is not cleared.
    if (buffer == nullptr)
        return;
    readoutText =
        frequency_part(area, buffer, GetSpeed()) +
        fmt::sprintf(L"%s=%s", name, format_graph_value(axis_display_value(area.yAxis, value)));
}

void CGraph::FormatSpectrumCoherenceReadout(const SignalWindow2D& area,
                                            const SignalWindow2D& coherenceArea, double value,
                                            double coherence, const std::wstring& name) {
    if (buffer == nullptr)
        return;
    // Each value is converted by the y axis of its own area, because the coherence is plotted on a
    // separate scale from the spectrum value.
    readoutText = frequency_part(area, buffer, GetSpeed()) +
                  fmt::sprintf(L"%s=%s; Coh=%s", name,
                               format_graph_value(axis_display_value(area.yAxis, value)),
                               format_fixed3(axis_display_value(coherenceArea.yAxis, coherence)));
}

void CGraph::FormatCoherenceReadout(const SignalWindow2D& area, double coherence,
                                    const std::wstring& name) {
    if (buffer == nullptr)
        return;
    readoutText =
        frequency_part(area, buffer, GetSpeed()) +
        fmt::sprintf(L"%s=%s", name, format_fixed3(axis_display_value(area.yAxis, coherence)));
}

void CGraph::FormatPhaseReadout(const SignalWindow2D& area, double phase,
                                const std::wstring& name) {
    if (buffer == nullptr)
        return;
    // The phase is converted by the y axis before formatting, so it reads the same as the plot's
    // scale.
    const std::wstring p = format_phase(axis_display_value(area.yAxis, phase));
    // In an order spectrum the x axis already gives orders, so the cursor's display value is the
    // order itself: no frequency is shown and no division by the speed takes place.
    if (buffer->GetTypeParam().IsOrderSpectrum()) {
        readoutText =
            fmt::sprintf(L"ord=%s; %s=%s",
                         format_fixed4(display_x(area.xAxis, buffer->GetView().cursor)), name, p);
        return;
    }
    readoutText = frequency_part(area, buffer, GetSpeed()) + fmt::sprintf(L"%s=%s", name, p);
}

// The caller supplies x as well as y, so this works without a buffer and does not depend on the
// buffer's cursor.
void CGraph::FormatTimeReadout(const SignalWindow2D& area, double x, double y,
                               const std::wstring& name) {
    readoutText = fmt::sprintf(L"t=%s; %s=%s", format_fixed4(display_x(area.xAxis, x)), name,
                               format_graph_value(axis_display_value(area.yAxis, y)));
}

// The two totals pass through the same y axis as the value at the cursor, which keeps all three
// numbers in one display unit.
void CGraph::FormatTimeReadoutTotals(const SignalWindow2D& area, double x, double y,
                                     const std::wstring& name, double totalRms, double total0P) {
    readoutText =
        fmt::sprintf(L"t=%s; %s=%s; totRMS=%s; tot0P=%s", format_fixed4(display_x(area.xAxis, x)),
                     name, format_graph_value(axis_display_value(area.yAxis, y)),
                     format_graph_value(axis_display_value(area.yAxis, totalRms)),
                     format_graph_value(axis_display_value(area.yAxis, total0P)));
}

void CGraph::DrawReadout(gfx::DrawContext& dc, const SignalWindow& area) {
    // A hidden cursor only suppresses the drawing; readoutText keeps its content for the next time
    // the cursor is shown.
    if (!cursorShown)
        return;
    dc.SelectFont(smallFont ? smallFont : plot::axis_font());
    // On the plot's ground: the marks drawn at the plot's top (tacho ticks, grid) must not
    // run through the values.
    gfx::SavedState saved(dc);
    // The opaque mode and the background colour hold only until the saved state goes out of scope
    // at the end of the method, so later drawing on the same context is unaffected.
    dc.SetBkMode(gfx::BkMode::Opaque);
    dc.SetBkColor(plot::background_colour());
    area.DrawHeaderTextRight(dc, readoutText, 0);
}

// --- Value read-outs -----------------------------------------------------------------------

namespace {

// One set bit of the mask 0x13 is enough to replace the numbers with dashes: status 0x10 does so,
// while 0x4 alone leaves the value shown.
constexpr uint32_t kOverloadBits = 0x1 | 0x2 | 0x10;

// "- unit;  ": the text of a value that cannot be shown.
std::wstring dashes(const std::wstring& unit) {
    return fmt::sprintf(L"- %s;  ", unit);
}

std::wstring value_text(double v, const std::wstring& unit) {
    return CGraph::JoinWithSpace(format_value_precision(v), unit);
}

}  // namespace

void CGraph::FormatAmplitudePhaseValue(const SignalWindow2D& area, double amplitude, double phase,
                                       uint32_t status, const std::wstring& unit) {
    // The value takes the colour of the first channel, so it matches that channel's signal; a
    // graph without channel colours falls back to the general signal style.
    valueColour =
        channelColours.empty() ? plot::signal_general_style().colour : channelColours[0]->colour;
    const std::wstring u = unit.empty() ? yUnitText : unit;
    if ((status & kOverloadBits) != 0) {
        valueText = fmt::sprintf(L"- %s;  ", yUnitText) + L"-°";
        return;
    }
    // The amplitude is converted by the y axis, but the phase is formatted as passed in, so
    // callers must supply it in the unit to be shown.
    valueText = value_text(axis_display_value(area.yAxis, amplitude), u) + r6600::kSemicolon +
                L" " + L" " + format_phase(phase) + PhaseSuffixText();
}

// Any nonzero value counts as set: 1 and -3 both give "1".
void CGraph::FormatBinaryValue(int32_t value) {
    valueColour = plot::signal_general_style().colour;
    valueText = value != 0 ? L"1" : L"0";
}

// The array holds A, B, X and Y in that order, already in display units, since no axis converts
// them here. Status bit 0x1 invalidates A and bit 0x2 invalidates B.
void CGraph::FormatCentreLineValue(const double (&v)[4], uint32_t status,
                                   const std::wstring& unit) {
    valueColour = plot::signal_general_style().colour;
    const std::wstring u = unit.empty() ? yUnitText : unit;
    const bool a = (status & 0x1) != 0;
    const bool b = (status & 0x2) != 0;
    // X and Y are shown only when both A and B are valid. With status 0x1, A, X and Y become
    // dashes while B still shows v[1].
    const std::wstring xy = a || b ? dashes(u) : std::wstring();
    valueText = fmt::sprintf(L"A: %s; B: %s; X: %s; Y: %s", a ? dashes(u) : value_text(v[0], u),
                             b ? fmt::sprintf(L"- %s", u) : value_text(v[1], u),
                             a || b ? xy : value_text(v[2], u), a || b ? xy : value_text(v[3], u));
}

// There is no status argument, so numbers are written on every call. Ratio and phase both relate B
// to A, and the rotation marker follows the phase directly.
void CGraph::FormatPhaseShiftValue(double ratio, double phase, double coherence) {
    valueColour = plot::signal_general_style().colour;
    valueText =
        fmt::sprintf(L"%s: %s%s; %s: %s; coh: %s", L"ΦB-ΦA", format_phase(phase), PhaseSuffixText(),
                     L"B/A", format_value_precision(ratio), format_fixed3(coherence));
}
