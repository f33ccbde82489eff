// What a graph shows besides its curve that belongs to the measurement: legend rows, the
// alarm-limit levels, labelled frequency marks and the band-mask check.

#include <memory>

#include <algorithm>

#include "core/app_constants.h"
#include "core/fault_line_list.h"
#include "core/signal_group.h"
#include "graphs/axe.h"
#include "graphs/graph.h"
#include "graphs/plot_style.h"
#include "graphs/record_status_message.h"
#include "params/limit_band_mask.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/graphics.h"
#include "storage/data_buffer.h"
#include "storage/marks.h"
#include "storage/sample_window.h"
#include "texts/number_texts.h"
#include "texts/status_texts.h"
#include "texts/unit_texts.h"
#include "widgets/polyline_reducer.h"

namespace {

// Colours of the scheme the overlays use.
constexpr size_t kCursorColour = 7;
constexpr size_t kTextErrorColour = 3;
constexpr size_t kReferenceColour = 14;

gfx::Colour scheme_colour(size_t i) {
    return plot_style().GraphColors[i];
}

}  // namespace

// Adds three cells, or four when a status is given and a buffer is attached. NewRow has to close
// the row in both cases, otherwise the next label would continue this one.
void CGraph::AddLegendRow(const std::wstring& label, const std::wstring& value,
                          const std::wstring& unit, uint32_t status) {
    const gfx::Colour legend = scheme_colour(kReferenceColour);
    auto cell = [&](std::wstring text, unsigned format, gfx::Colour colour) {
        statisticsTable.AddNext(
            std::make_shared<Tools::TableStrCell>(std::move(text), tableFont, format, colour));
    };
    cell(label + L": ", gfx::DT_LEFT, legend);
    cell(value, gfx::DT_RIGHT, legend);
    cell(L" " + unit, gfx::DT_LEFT, legend);
    if (status != 0 && buffer != nullptr) {
        // The header is a copy, so the status set for composing the message does not reach the
        // buffer's own header.
        r6600::DataRecordHeader header = buffer->GetHeader();
        header.SetStatus(int32_t(status));
        cell(L" " + record_status_message(header, buffer->GetTypeParam()), gfx::DT_LEFT,
             scheme_colour(kTextErrorColour));
    }
    statisticsTable.NewRow();
}

// The constants are in COLORREF order, blue in the high byte and red in the low one: 0x0000FF is
// red and 0x0AFAFF yellow. A level index outside 0 to 2 takes the cursor colour of the scheme.
gfx::Colour CGraph::LimitLevelColour(int32_t levelIndex) {
    switch (levelIndex) {
        case 0:
            return gfx::Colour::FromColorRef(0x00B400);
        case 1:
            return gfx::Colour::FromColorRef(0x0AFAFF);
        case 2:
            return gfx::Colour::FromColorRef(0x0000FF);
        default:
            return scheme_colour(kCursorColour);
    }
}

// Kind 0, a negative kind and one past the name table all keep the mark's own label, so the table
// is indexed only within its bounds.
std::wstring CGraph::FrequencyMarkLabel(int32_t kind, const std::wstring& ownName) {
    if (kind >= 1 && size_t(kind) < r6600::kFaultFrequencyNames.size())
        return r6600::kFaultFrequencyNames[size_t(kind)];
    return ownName;
}

void CGraph::DrawLimitLevels(gfx::DrawContext& dc, const SignalWindow2D& area) {
    if (buffer == nullptr)
        return;
    // Every group is drawn: level groups carry no visibility of their own.
    for (const auto& [group, levels] : buffer->GetLevelLines())
        for (const r6600::LevelLine& level : levels)
            area.DrawLevelXor(dc, level.level, LimitLevelColour(level.kind));
}

void CGraph::DrawFrequencyMarks(gfx::DrawContext& dc, const SignalWindow2D& area) {
    if (buffer == nullptr)
        return;
    const r6600::SampleWindow& w = buffer->GetView();
    // The step divides below, so zero, a negative step and NaN all end here.
    if (!(w.step > 0.0))
        return;
    // Each label takes the fault-frequency colour and gives the text colour back, so the
    // unit texts and the read-out drawn after the marks keep the graph's own.
    for (const auto& [id, group] : buffer->GetMarks()) {
        // Visibility is held per group: a hidden group drops all its marks at once. A mark's x is
        // turned into a sample position, for example x = 50 with offset 10 and step 0.5 gives
        // position 80, which may be fractional.
        if (group.visible == 0)
            continue;
        for (const r6600::Mark& mark : group.marks)
            area.DrawMarkerLabel(dc, (mark.x - w.offset) / w.step,
                                 FrequencyMarkLabel(mark.kind, mark.label), mark.flag != 0, false);
    }
}

// Evaluates the mask once and keeps the outcome in maskFailed and maskBits. maskChecked is set
// only after a loaded mask was found, so calls made before that try again later. The flag also
// keeps the error text from being appended to statusMessage at every drawing.
void CGraph::CheckBandMask() {
    if (buffer == nullptr || maskChecked)
        return;
    const r6600::LimitBandMask* mask = buffer->GetLimitBands();
    if (mask == nullptr || !mask->loaded)
        return;
    maskChecked = true;
    std::vector<bool> bits;
    maskFailed = !mask->Check(bits);
    // Packs the result 32 flags to a word, rounded up: 40 flags need (40 + 31) / 32 = 2 words, and
    // flag 37 is bit 5 of word 1. assign clears the words first, so only set flags need writing.
    maskBits.assign((bits.size() + 31) / 32, 0u);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            maskBits[i / 32] |= 1u << (i % 32);
    if (!maskFailed)
        return;
    statusColour = scheme_colour(kTextErrorColour);
    // A message that is already there is kept and joined with the new one.
    if (!statusMessage.empty())
        statusMessage += L" & ";
    statusMessage += texts::Error().BordersCrossed;
}

// Draws the failing values as needles, then both limit curves over them in a half-transparent pen.
// All three channels come from the same group and share the buffer's view window.
void CGraph::DrawBandMask(gfx::DrawContext& dc, SignalWindow2D& area, r6600::SignalGroup* group) {
    if (buffer == nullptr || group == nullptr)
        return;
    const r6600::LimitBandMask* mask = buffer->GetLimitBands();
    if (mask == nullptr || !mask->loaded)
        return;
    // Must run before the drawing below, which reads maskFailed and maskBits.
    CheckBandMask();
    const r6600::SampleWindow& w = buffer->GetView();
    widgets::ContextLineTarget target(dc);
    auto draw = [&](int32_t channel, const gfx::AaPen& pen, bool needles) {
        const std::vector<double>& v = group->GetPacketSamples(channel);
        // Cuts the range to the samples the channel really has: with a window end of 799 and 400
        // samples, last is 399. An empty channel gives -1 and is skipped, as is a window that
        // begins after the last sample.
        const int32_t last = std::min<int32_t>(w.last, int32_t(v.size()) - 1);
        if (v.empty() || last < w.first)
            return;
        if (needles)
            area.DrawNeedlesMasked(target, pen, v.data(), maskBits.data(), w.first, last);
        else
            area.DrawCurvePlus(target, pen, v.data(), w.first, last);
    };
    if (maskFailed)
        draw(r6600::LimitBandMask::kValuesChannel,
             gfx::AaPen(gfx::Argb(scheme_colour(kTextErrorColour), 255), 1.0f), true);
    const gfx::AaPen band(gfx::Argb(scheme_colour(kCursorColour), 125), 2.0f);
    draw(r6600::LimitBandMask::kLowerChannel, band, false);
    draw(r6600::LimitBandMask::kUpperChannel, band, false);
}

// Builds and draws a table with one row per stored position and one column per group, after a
// column for the abscissa. Row 0 holds the units, so position k lands in row k + 1 and group c in
// column c + 1. A null group keeps its column, filled with the invalid value. Without stored
// positions nothing is drawn.
void CGraph::FillValueTable(gfx::DrawContext& dc, const SignalWindow2D& area,
                            const SignalWindow2D& xArea, r6600::SignalGroup* const* groups,
                            int32_t count) {
    if (buffer == nullptr)
        return;
    const std::vector<int32_t>& indices = buffer->GetDataCell().graphSettings.tablePositions;
    if (indices.empty())
        return;
    gfx::FontPtr font = plot::axis_font();
    const int32_t width = dc.GetTextExtent(r6600::kSpectrumSampleValue).cx + 5;
    valueTable.Setup(int(indices.size()) + 1, count + 1, font.get());
    valueTable.SetAllWidths(width);
    valueTable.SetCell(xUnitText, 0, 0, true);
    for (int32_t c = 0; c < count; ++c)
        if (groups[c] != nullptr && groups[c]->GetUnit())
            valueTable.SetCell(signal_unit_label(*groups[c]->GetUnit()), 0, c + 1, true);
    // Applies the axis's display transform, so the table shows numbers in the same form as the
    // axis; without a transform the raw value stands.
    auto shown = [](const Axe& axis, double v) {
        const Transform* chain = axis.GetDisplayChain();
        return chain != nullptr ? chain->Apply(v) : v;
    };
    for (size_t k = 0; k < indices.size(); ++k) {
        const int32_t index = indices[k];
        const int row = int(k) + 1;
        // The abscissa is derived from the position itself, so it is written even when no group
        // has a sample there.
        valueTable.SetCell(format_graph_value(shown(xArea.xAxis, index)), row, 0, false);
        for (int32_t c = 0; c < count; ++c) {
            double v = r6600::invalid_double();
            if (groups[c] != nullptr) {
                const std::vector<double>& samples = groups[c]->GetPacketSamples(0);
                // Positions are stored settings and may lie outside the current data; such a cell
                // keeps the invalid value.
                if (index >= 0 && size_t(index) < samples.size())
                    v = shown(area.yAxis, samples[size_t(index)]);
            }
            valueTable.SetCell(format_graph_value(v), row, c + 1, false);
        }
    }
    // The table keeps the plot's left and right edges, starts below the first text line of the
    // area and ends above the axis texts.
    gfx::Rect rect = area.plotRect;
    rect.top = area.areaRect.top + area.lineHeight + 1;
    rect.bottom = area.plotRect.bottom - plot::AxisTextHeight();
    const gfx::PenPtr oldPen = dc.SelectPen(plot::axes_pen());
    const gfx::BrushPtr oldBrush = dc.SelectBrush(gfx::Brush::Create(plot::background_colour()));
    valueTable.Draw(dc, rect);
    // The previous brush and pen go back because the caller goes on using this context.
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// Either group may be null; its column then stays in place, so the other does not move.
void CGraph::DrawValueTable(gfx::DrawContext& dc, const SignalWindow2D& area,
                            const SignalWindow2D& xArea, r6600::SignalGroup* first,
                            r6600::SignalGroup* second) {
    r6600::SignalGroup* groups[2] = {first, second};
    FillValueTable(dc, area, xArea, groups, 2);
}

// The single-group form takes the abscissa from the same area as the ordinate.
void CGraph::DrawValueTable2(gfx::DrawContext& dc, const SignalWindow2D& area,
                             r6600::SignalGroup* group) {
    FillValueTable(dc, area, area, &group, 1);
}
