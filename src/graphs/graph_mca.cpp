/*
 * Draws one motor current result as level bars, operating values, phasors, phase fields and a
 * note, all filled from the single McaResult that DrawPlot fetches at its start. LayoutPlot works
 * out the rectangles, fonts and row metrics that DrawPlot and InfoRowRect read, so it has to run
 * before a drawing. ConfigureFromMeasurement sets the phase count and colours from the cell's
 * parameters, and BuildViews gives the phase fields their units. NoteText and InfoValues are
 * static and turn a result into text; DrawPlot keeps what they returned for the accessors.
 */
#include "graphs/graph_mca.h"

#include <algorithm>
#include <cmath>

#include "core/app_constants.h"
#include "graphs/cell_grid.h"
#include "graphs/plot_style.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_mca.h"
#include "system/gui/text_measure.h"
#include "system/text_helpers.h"
#include "texts/meas_setup_texts.h"
#include "texts/motor_current_texts.h"
#include "texts/number_texts.h"
#include "texts/printf_number.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "value_display/transform.h"
#include "widgets/drawing_style.h"

namespace {

// Both limits are inclusive: a score of 84 adds no line, 85 to 169 a warning and 170 to 255 a
// danger.
constexpr uint8_t kWarningScore = 85;
constexpr uint8_t kDangerScore = 170;
constexpr unsigned kRowFlags = gfx::DT_SINGLELINE | gfx::DT_VCENTER;

// "%.2f" of a value above 0, else "-" (also for values that are no numbers).
std::wstring positive_or_dash(double value) {
    return value > 0.0 ? texts::printf_fixed(value, 2) : std::wstring(kInvalidText);
}

// The formatter takes the address of a float, so the double is narrowed into a local that lives
// through the call.
std::wstring frequency_text(double hz) {
    const float f = static_cast<float>(hz);
    return format_frequency_auto(&f);
}

std::wstring speed_text(double hz) {
    const float f = static_cast<float>(hz);
    return format_speed_auto(&f);
}

}  // namespace

CGraphMca::CGraphMca() {
    heightClass = 4;
    for (DisplayIconBars& b : bars_)
        b.SetFramed(true);
    for (size_t i = 0; i < values_.size(); ++i) {
        // Labels count from 1 while the array counts from 0, so values_[0] gets the number 1
        // followed by the RMS text.
        values_[i].SetFramed(true);
        values_[i].SetCurrentLabel(L"I", format_int(int32_t(i) + 1) + texts::MeasDlg().DetectRMS);
    }
    note_.SetFramed(true);
    note_.SetFont(overlay::medium_font());
    note_.SetTextColor(plot::cursor_colour());
}

std::wstring CGraphMca::NoteText(const McaResult& r) {
    const texts::MCASection& t = texts::MCA();
    struct Source {
        uint8_t score;
        const std::wstring& warning;
        const std::wstring& danger;
    };
    // The order of the entries is the order of the lines in the note, whatever their severity.
    // Scores of 90, 200, 0 and 0 give the rotor warning first and the stator danger below it.
    const Source sources[] = {{r.sideband, t.RotorWarning, t.RotorDanger},
                              {r.unbalance, t.StatorWarning, t.StatorDanger},
                              {r.slot, t.EccentricityWarning, t.EccentricityDanger},
                              {r.distortion, t.PowerQualityWarning, t.PowerQualityDanger}};
    std::wstring note;
    for (const Source& s : sources) {
        // The higher limit is tested first: a score of 200 also passes the warning limit, so the
        // other order would never reach the danger text.
        if (s.score >= kDangerScore)
            utils::append_line(note, s.danger);
        else if (s.score >= kWarningScore)
            utils::append_line(note, s.warning);
    }
    return note.empty() ? t.MotorOk : note;
}

std::array<std::wstring, CGraphMca::kInfoRows> CGraphMca::InfoValues(const McaResult& r,
                                                                     double thd) {
    std::array<std::wstring, kInfoRows> v;
    v[0] = frequency_text(r.lineFrequency);
    v[1] = speed_text(r.synchronous);
    v[2] = speed_text(r.speed);
    // A slip of 0 or below, or one that is no number, shows the dash instead of a speed.
    v[3] = r.slip > 0.0 ? speed_text(r.slip) : std::wstring(kInvalidText);
    // A synchronous speed of 0 would give an infinite share: no share without one.
    v[4] = r.synchronous > 0.0 ? positive_or_dash(100.0 * r.slip / r.synchronous)
                               : std::wstring(kInvalidText);
    // The distortion comes in as a fraction and is shown in percent: 0.035 becomes 3.50.
    v[5] = positive_or_dash(100.0 * thd);
    return v;
}

void CGraphMca::ConfigureFromMeasurement() {
    CGraph::ConfigureFromMeasurement();
    // The base class has run by now; without a buffer the phase count and colours keep their
    // former values.
    if (buffer == nullptr)
        return;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    const bool* third = p.GetMcaThirdPhasePtr();
    // A missing setting counts as three phases; only a stored false gives one.
    phaseCount_ = third == nullptr || *third ? 3 : 1;
    const DrawingStyle& s = drawing_style();
    for (int32_t i = 0; i < 3; ++i) {
        // Phases that are not measured keep this colour, so their fields still have a defined look
        // in a single-phase reading.
        gfx::Colour c = overlay::graph_not_selected_colour();
        if (i < phaseCount_) {
            const uint8_t* ch = p.GetChannelPtr(i);
            // The mask keeps the index within 0 to 3, so a channel value of 5 picks colour 1.
            c = ch != nullptr ? s.Markers.signal[*ch & 3].colour : s.Markers.general.colour;
        }
        phaseColours_[size_t(i)] = c;
        phasors_.SetPhaseColor(i, c);
        values_[size_t(i)].SetTextColor(c);
    }
}

void CGraphMca::BuildViews() {
    const auto* mca = dynamic_cast<const r6600::DataBufferMca*>(buffer);
    for (int32_t i = 0; i < 3; ++i) {
        const r6600::DataBuffer* phase = mca != nullptr ? mca->GetPhaseBuffer(i) : nullptr;
        std::wstring unit;
        if (phase != nullptr)
            unit = format_unit_label_text(phase->GetTypeParam().GetUnitPtr(), nullptr, nullptr,
                                          false, false, false, nullptr);
        // Set also when there is no phase buffer, so that the unit of an earlier measurement does
        // not stay in the field.
        values_[size_t(i)].SetUnit(unit);
    }
}

int32_t CGraphMca::BarHeight() {
    return plot::StandardLineHeight() + DisplayIconBars::LabelHeight();
}

int32_t CGraphMca::PreferredHeight() const {
    const int32_t u = plot::StandardLineHeight();
    const int32_t barsTop = 5 + font_height(smallFont ? smallFont : plot::axis_font());
    // Two bars above each other, each its caption over a line of bars, with the six rows of
    // operating values beside them; the row of phase values and the note.
    const int32_t bars = std::max(2 * BarHeight() + 20, 4 * u);
    return u + barsTop + bars + u + 1 + note_.HeightForLines(4) + 2;
}

void CGraphMca::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t) {
    // Leaves one pixel for the frame at the left, right and bottom.
    if (framed) {
        left += 1;
        right -= 1;
        bottom -= 1;
    }
    const int32_t u = plot::StandardLineHeight();
    const int32_t noteLines = note_.HeightForLines(4);
    // The note gets its place only if three standard lines remain above it, or three and a half
    // outside the large layout. The halves use integer division: with u = 15, 7 * 15 / 2 is 52.
    const int32_t needed = noteLines + (plot::IsLargeLayout() ? 3 * u : 7 * u / 2);
    noteFits_ = bottom - top >= needed;
    // A note that does not fit gets height 0, and everything placed upwards from yEnd moves down
    // into the space.
    const int32_t noteHeight = noteFits_ ? noteLines : 0;
    note_.SetRect(gfx::Rect(left, bottom - noteHeight, right, bottom));

    const int32_t yEnd = bottom - noteHeight - 1;
    CellGrid grid(left, yEnd - u, right, yEnd);
    grid.Split(1, 3, 1, 1);
    for (int32_t i = 0; i < 3; ++i)
        values_[size_t(i)].SetRect(grid.Cell(0, i));

    const int32_t y2 = yEnd - u;
    // A bar column is four fifths as wide as one phase field, which leaves the middle for the
    // operating values and the phasors.
    const int32_t colW = 4 * grid.Cell(0, 2).Width() / 5;
    const int32_t barsRight = left + 5 + colW;
    const int32_t top2 = top + 5 + font_height(smallFont ? smallFont : plot::axis_font());
    const int32_t avail = y2 - top2;
    // The caption takes its own line above the bars, so "undef" or the bars keep a line.
    const int32_t barH = std::min(BarHeight(), avail / 2 - 10);
    const int32_t rightStart = right - colW - 5;
    // The bars run round the corners: 0 top left, 1 bottom left, 2 bottom right, 3 top right.
    // DrawPlot's labels and scores have to keep the same order.
    bars_[0].PlaceWithLabel(gfx::Rect(left + 5, top2, barsRight, top2 + barH), true);
    bars_[1].PlaceWithLabel(gfx::Rect(left + 5, y2 - 5 - barH, barsRight, y2 - 5), true);
    bars_[2].PlaceWithLabel(gfx::Rect(rightStart, y2 - 5 - barH, right - 5, y2 - 5), true);
    bars_[3].PlaceWithLabel(gfx::Rect(rightStart, top2, right - 5, top2 + barH), true);

    // The largest info font from 4 down in which the widest row fits a third of the gap
    // between the bars and each of the six rows a sixth of the height (they stay above the
    // phase values).
    const gfx::FontTable& bold = FontTableBold();
    const int32_t boxW = (rightStart - barsRight) / 3;
    const int32_t boxH = avail / kInfoRows;
    int32_t k = -1;
    for (int32_t i = 4; i >= 0 && k < 0; --i) {
        const gfx::Size s = measure_text_with_font(bold.At(i), L"NR: 888.88 RPM");
        if (s.cx <= boxW && s.cy <= boxH)
            k = i;
    }
    infoFont_ = FontTableNormal().At(k);
    infoBoldFont_ = bold.At(k);
    // The row width covers label and value without the unit, which DrawPlot sets one space further
    // right. Width and height are measured in the bold font of the chosen size, while the rows are
    // drawn with infoFont_.
    const gfx::Size label = measure_text_with_font(infoBoldFont_, L"NR: 888.88");
    const gfx::Size space = measure_text_with_font(infoBoldFont_, L" ");
    labelWidth_ = label.cx;
    rowHeight_ = label.cy;
    spaceWidth_ = space.cx;
    spaceHeight_ = space.cy;
    infoLeft_ = barsRight + 6 * spaceWidth_;
    infoTop_ = top2;
    const int32_t rpm = measure_text_with_font(infoFont_, L"RPM").cx;
    // The phasor diagram starts where the widest speed unit ends, so it cannot run into the unit
    // column.
    phasors_.SetRect(gfx::Rect(infoLeft_ + labelWidth_ + spaceWidth_ + rpm, top, rightStart, y2));
}

// Rows follow each other without a gap: with infoTop_ = 40 and rowHeight_ = 16, row 2 covers 72 to
// 88.
gfx::Rect CGraphMca::InfoRowRect(int32_t k) const {
    return gfx::Rect(infoLeft_, infoTop_ + k * rowHeight_, infoLeft_ + labelWidth_,
                     infoTop_ + (k + 1) * rowHeight_);
}

void CGraphMca::DrawPlot(gfx::DrawContext& dc) {
    const auto* mca = dynamic_cast<const r6600::DataBufferMca*>(buffer);
    const bool complete = mca != nullptr && mca->IsDataValid();
    // Without an MCA buffer a default result stands in; its values are not shown, as complete is
    // false then.
    const McaResult r = mca != nullptr ? mca->GetResult() : McaResult();

    const gfx::Colour oldColour = dc.SetTextColor(plot::cursor_colour());
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);

    const texts::MCASection& t = texts::MCA();
    const std::wstring* labels[] = {&t.Rotor, &t.Stator, &t.Eccentricity, &t.PowerQuality};
    const uint8_t scores[] = {r.sideband, r.unbalance, r.slot, r.distortion};
    for (size_t i = 0; i < bars_.size(); ++i) {
        if (complete)
            bars_[i].DrawLevel(dc, *labels[i], scores[i]);
        else
            bars_[i].Draw(dc, *labels[i], 0);
    }

    // Emptied before each drawing, so DrawnInfoValues never reports the values of an earlier
    // reading.
    drawnInfo_ = {};
    if (complete) {
        drawnInfo_ = InfoValues(r, mca->GetLargestValue());
        // Row 4 has no label because it repeats the slip of row 3 as a percentage of the
        // synchronous speed.
        const std::wstring rowLabels[kInfoRows] = {L"L:", L"NS:", L"NR:", L"s:", L"", L"thd:"};
        const std::wstring speedUnit = SpeedUnitName();
        const std::wstring units[kInfoRows] = {FreqUnitName(),      speedUnit,
                                               speedUnit,           speedUnit,
                                               r6600::kPercentSign, r6600::kPercentSign};
        const gfx::FontPtr oldFont = dc.SelectFont(infoFont_);
        for (int32_t k = 0; k < kInfoRows; ++k) {
            const gfx::Rect row = InfoRowRect(k);
            dc.DrawText(rowLabels[k], row, kRowFlags);
            // Label and value share one rectangle, the label at its left edge and the value at its
            // right.
            dc.DrawText(drawnInfo_[size_t(k)], row, kRowFlags | gfx::DT_RIGHT);
            gfx::Rect unit = row;
            unit.left += labelWidth_ + spaceWidth_;
            unit.right += labelWidth_ + spaceWidth_;
            dc.DrawText(units[k], unit, kRowFlags);
        }
        dc.SelectFont(oldFont);
    }

    // The diagram needs three phase shifts, so a single-phase reading leaves its area empty.
    drewPhasors_ = complete && phaseCount_ == 3;
    if (drewPhasors_)
        phasors_.Draw(dc, float(r.phaseShift[0]), float(r.phaseShift[1]), float(r.phaseShift[2]),
                      mca->GetHeader().IsAgainstRotation());

    for (int32_t i = 0; i < 3; ++i)
        values_[size_t(i)].Draw(dc,
                                complete && i < phaseCount_ ? r.current[size_t(i)] : INVALID_VALUE);

    // Stays empty when the note does not fit or the data is incomplete; the field itself is still
    // drawn in the second case.
    drawnNote_.clear();
    if (noteFits_) {
        if (complete)
            drawnNote_ = NoteText(r);
        note_.Draw(dc, drawnNote_, false);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    if (complete)
        DrawStatusMessageAt(dc, frameArea);
}
