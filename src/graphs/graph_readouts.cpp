// The cursor read-outs of CGraph: one line of text with the values under the cursor, built
// by the graph class's choice of formatter and drawn at the top right of its plot.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "graphs/axe.h"
#include "graphs/graph.h"
#include "graphs/plot_style.h"
#include "platform/gfx/draw_context.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"
#include "texts/balancing_value_texts.h"
#include "texts/number_texts.h"
#include "texts/value_formats.h"

namespace {

// A value through an axis into what the axis shows (its display chain).
double display_value(const Axe& axis, double v) {
    const Transform* chain = axis.GetDisplayChain();
    return chain != nullptr ? chain->Apply(v) : v;
}

// The x display value of an index: the tick creator's term when the axis has one (degrees of
// a revolution), else the axis's display value.
double display_x(const Axe& axis, double index) {
    const double v = display_value(axis, index);
    return axis.GetValues().ToAxisValue(v);
}

}  // namespace

std::wstring CGraph::JoinWithSpace(const std::wstring& text, const std::wstring& unit) {
    return text + L" " + unit;
}

std::wstring CGraph::PhaseSuffixText() const {
    return degree_direction_marker(buffer != nullptr && buffer->GetHeader().IsAgainstRotation());
}

void CGraph::FormatXYReadout(const SignalWindow2D& area, double x, double y,
                             const std::wstring& xName, const std::wstring& yName) {
    readoutText =
        fmt::sprintf(L"%s=%s; %s=%s", xName, format_graph_value(display_value(area.xAxis, x)),
                     yName, format_graph_value(display_value(area.yAxis, y)));
}

namespace {

// "f=%s; ord=%s; " or "f=%s; " by the speed, with the cursor of the buffer's window.
std::wstring frequency_part(const SignalWindow2D& area, const r6600::DataBuffer* buffer,
                            double speed) {
    const r6600::SampleWindow& w = buffer->GetView();
    const std::wstring f = format_fixed4(display_x(area.xAxis, w.cursor));
    if (speed == 0.0)
        return fmt::sprintf(L"f=%s; ", f);
    return fmt::sprintf(L"f=%s; ord=%s; ", f, format_fixed3(w.cursor * w.step / speed));
}

}  // namespace

void CGraph::FormatSpectrumReadout(const SignalWindow2D& area, double value,
                                   const std::wstring& name) {
    if (buffer == nullptr)
        return;
    readoutText =
        frequency_part(area, buffer, GetSpeed()) +
        fmt::sprintf(L"%s=%s", name, format_graph_value(display_value(area.yAxis, value)));
}

void CGraph::FormatSpectrumCoherenceReadout(const SignalWindow2D& area,
                                            const SignalWindow2D& coherenceArea, double value,
                                            double coherence, const std::wstring& name) {
    if (buffer == nullptr)
        return;
    readoutText =
        frequency_part(area, buffer, GetSpeed()) +
        fmt::sprintf(L"%s=%s; Coh=%s", name, format_graph_value(display_value(area.yAxis, value)),
                     format_fixed3(display_value(coherenceArea.yAxis, coherence)));
}

void CGraph::FormatCoherenceReadout(const SignalWindow2D& area, double coherence,
                                    const std::wstring& name) {
    if (buffer == nullptr)
        return;
    readoutText = frequency_part(area, buffer, GetSpeed()) +
                  fmt::sprintf(L"%s=%s", name, format_fixed3(display_value(area.yAxis, coherence)));
}

void CGraph::FormatPhaseReadout(const SignalWindow2D& area, double phase,
                                const std::wstring& name) {
    if (buffer == nullptr)
        return;
    const std::wstring p = format_phase(display_value(area.yAxis, phase));
    if (buffer->GetTypeParam().IsOrderSpectrum()) {
        readoutText =
            fmt::sprintf(L"ord=%s; %s=%s",
                         format_fixed4(display_x(area.xAxis, buffer->GetView().cursor)), name, p);
        return;
    }
    readoutText = frequency_part(area, buffer, GetSpeed()) + fmt::sprintf(L"%s=%s", name, p);
}

void CGraph::FormatTimeReadout(const SignalWindow2D& area, double x, double y,
                               const std::wstring& name) {
    readoutText = fmt::sprintf(L"t=%s; %s=%s", format_fixed4(display_x(area.xAxis, x)), name,
                               format_graph_value(display_value(area.yAxis, y)));
}

void CGraph::FormatTimeReadoutTotals(const SignalWindow2D& area, double x, double y,
                                     const std::wstring& name, double totalRms, double total0P) {
    readoutText =
        fmt::sprintf(L"t=%s; %s=%s; totRMS=%s; tot0P=%s", format_fixed4(display_x(area.xAxis, x)),
                     name, format_graph_value(display_value(area.yAxis, y)),
                     format_graph_value(display_value(area.yAxis, totalRms)),
                     format_graph_value(display_value(area.yAxis, total0P)));
}

void CGraph::DrawReadout(gfx::DrawContext& dc, const SignalWindow& area) {
    if (!cursorShown)
        return;
    dc.SelectFont(smallFont ? smallFont : plot::axis_font());
    area.DrawHeaderTextRight(dc, readoutText, 0);
}
