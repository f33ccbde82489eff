/*
 * Paints the recorder's current state as stacked areas: a speed band on top, a DC band below it
 * and the AC strips in the remaining height. The constructor builds the strips and columns from
 * the two channel counts, OnSizeChanged places them in units of the text height, and DrawBuffer
 * fills them from the live buffer. Text and CornerText also note in drawn_ what they draw, so
 * drawn_ mirrors the latest picture. The texts depend on the colour and font currently selected in
 * the draw context, which makes the order of the drawing calls matter.
 */
#include "graphs/graph_rec_actual.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "graphs/axis_rounding.h"
#include "graphs/plot_style.h"
#include "storage/data_buffer_record.h"
#include "texts/common_texts.h"
#include "texts/menu_texts.h"
#include "texts/status_texts.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"

namespace {

// Header texts and centred texts of the bands.
constexpr int kHeader = 0;
constexpr int kCentred = 1;
// The scheme colour "text error".
constexpr size_t kTextErrorColour = 3;

// The mask repeats the four signal styles: channel index 5 gets style 1, the same as index 1.
const ColorSet& signal_style(uint32_t i) {
    return plot_style().Markers.signal[i & 3];
}

}  // namespace

CGraphRecActual::CGraphRecActual(r6600::DataBufferRecord* buffer, ui::Window* parent,
                                 const gfx::Rect& rect, int id)
    : CGraphRecActual(buffer, instrument().GetAcChannelCount(), instrument().GetDcChannelCount(),
                      parent, rect, id) {}

CGraphRecActual::CGraphRecActual(r6600::DataBufferRecord* buffer, uint32_t acCount,
                                 uint32_t dcCount, ui::Window* parent, const gfx::Rect& rect,
                                 int id)
    : acCount_(acCount), dcCount_(dcCount), buffer_(buffer) {
    // Build comes before CreateChild because creating the window can already deliver a size, and
    // OnSizeChanged walks strips_ and dcColumns_ by the channel counts.
    Build();
    CreateChild(parent, rect, id);
}

void CGraphRecActual::Build() {
    speedLines_.Resize(2);
    for (uint32_t i = 0; i < acCount_; ++i) {
        auto strip = std::make_unique<SignalWindowProporcional>();
        // The fixed mode goes with DrawBuffer, which sets the y range itself from the extremes of
        // the sample block.
        strip->yAxis.SetRangeMode(Axe::kFixedRange);
        strips_.push_back(std::move(strip));
    }
    dcColumns_.resize(dcCount_);
    for (uint32_t i = 0; i < dcCount_; ++i) {
        dcColumns_[i].Resize(3);
        dcColumns_[i].At(0).text = fmt::format(L"{}{}", texts::MenuSensors().Dc, i + 1);
    }
}

void CGraphRecActual::OnSizeChanged(int w, int h) {
    gfx::DrawContext measure;
    measure.SelectFont(plot::small_bold_font());
    // The text height c is the layout unit: the speed band takes 3c and the DC band the next 4c.
    // It is measured with the same font that DrawBuffer selects, so the lines fit their bands.
    const int32_t c = measure.GetTextMetrics().height;
    speedBand_.SetArea(gfx::Rect(1, 0, w - 2, 3 * c), 1, false);
    speedLines_.Layout(speedBand_.plotRect, c);
    dcBand_.SetArea(gfx::Rect(1, 3 * c, w - 2, 7 * c), 1, false);
    // Without DC inputs there are no columns to divide the band into.
    if (dcCount_ > 0) {
        const int32_t width = (w - 3) / int32_t(dcCount_);
        int32_t left = dcBand_.plotRect.left;
        for (TextLines& column : dcColumns_) {
            gfx::Rect r = dcBand_.plotRect;
            r.left = left;
            r.right = left + width;
            column.Layout(r, c);
            left = r.right;
        }
    }
    if (acCount_ > 0) {
        // The AC strips share what is left below 7c. With h = 302, c = 12 and four strips, s is
        // 218 / 4 = 54 and the tops are 84, 138, 192 and 246. The last strip ends at h - 1 = 301
        // and so takes up the remainder of the division.
        const int32_t s = (h - 7 * c) / int32_t(acCount_);
        int32_t top = 7 * c;
        for (uint32_t i = 0; i < acCount_; ++i) {
            const int32_t bottom = i + 1 == acCount_ ? h - 1 : top + s;
            strips_[i]->SetArea(gfx::Rect(1, top, w - 2, bottom), 1, false);
            top = bottom;
        }
    }
    Redraw();
}

void CGraphRecActual::Text(gfx::DrawContext& dc, const SignalWindow& area,
                           const std::wstring& text, int kind) {
    drawn_.push_back(text);
    if (kind == kHeader)
        area.DrawHeaderText(dc, text, 0);
    else
        area.DrawTextCentred(dc, text);
}

void CGraphRecActual::CornerText(gfx::DrawContext& dc, const SignalWindow& area,
                                 const std::wstring& text) {
    drawn_.push_back(text);
    // Colour and font are put back afterwards, because the texts that follow in DrawBuffer rely on
    // the ones selected before.
    const gfx::Colour oldColour = dc.SetTextColor(plot_style().GraphColors[kTextErrorColour]);
    const gfx::FontPtr oldFont = dc.SelectFont(plot::axis_font());
    area.DrawCornerText(dc, text);
    dc.SelectFont(oldFont);
    dc.SetTextColor(oldColour);
}

void CGraphRecActual::DrawBuffer(gfx::DrawContext* dcp) {
    gfx::DrawContext& dc = *dcp;
    drawn_.clear();
    dc.SelectFont(plot::small_bold_font());
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.FillRect(ClientRect(), *gfx::Brush::Create(plot::background_colour()));
    const std::wstring& noData = texts::Error().NoData;
    const std::wstring& off = texts::Common().off;
    const std::wstring& ac = texts::MenuSensors().Ac;
    const std::wstring& dcText = texts::MenuSensors().Dc;
    const std::wstring& speed = texts::Common().Speed;

    // A null or invalid buffer ends the drawing in this branch, before any record slot is read.
    // The frames and names still appear, each area with the "no data" text.
    if (buffer_ == nullptr || !buffer_->IsDataValid()) {
        dc.SetTextColor(plot::signal_general_style().colour);
        Text(dc, speedBand_, speed, kHeader);
        Text(dc, speedBand_, noData, kCentred);
        speedBand_.DrawFrame(dc);
        dc.SetTextColor(plot::text_selected_colour());
        Text(dc, dcBand_, dcText, kHeader);
        Text(dc, dcBand_, noData, kCentred);
        dcBand_.DrawFrame(dc);
        for (uint32_t i = 0; i < acCount_; ++i) {
            dc.SetTextColor(signal_style(i).colour);
            Text(dc, *strips_[i], noData, kCentred);
            strips_[i]->DrawFrame(dc);
            Text(dc, *strips_[i], fmt::format(L"{}{}", ac, i + 1), kHeader);
        }
        return;
    }

    // Speed band.
    dc.SetTextColor(plot::signal_general_style().colour);
    Text(dc, speedBand_, speed, kHeader);
    if (buffer_->recordSpeed.active) {
        speedLines_.At(0).text =
            format_speed(buffer_->recordSpeed.value, instrument_globals().precisionGraph, false);
        speedLines_.At(1).text = SpeedUnitName();
        // The speed value is drawn by speedLines_ and not by Text, so it has to be added to drawn_
        // by hand.
        drawn_.push_back(speedLines_.At(0).text);
        speedLines_.Draw(dc);
    } else {
        Text(dc, speedBand_, off, kCentred);
    }
    speedBand_.DrawFrame(dc);
    // The recorder's status byte stands for the high speed: there is no flag of its own.
    if (buffer_->recordState.status != 0)
        CornerText(dc, speedBand_, texts::Error().HiSpeed);

    // DC band.
    dc.SetTextColor(plot::text_selected_colour());
    Text(dc, dcBand_, dcText, kHeader);
    std::wstring overloads;
    for (uint32_t i = 0; i < dcCount_; ++i) {
        TextLines& column = dcColumns_[i];
        dc.SetTextColor(signal_style(i).colour);
        // Channels beyond the fixed slots get a null slot and take the "off" path below, so the
        // slot array is not read past its end.
        const r6600::DataBufferRecord::RecordDcSlot* slot =
            i < uint32_t(r6600::DataBufferRecord::kChannels) ? &buffer_->recordDc[i] : nullptr;
        if (slot != nullptr && slot->active) {
            const double sensitivity = slot->conversion[0];
            const double offset = slot->conversion[1];
            // An overloaded channel shows "-" in place of a value, and its number, counted from 1,
            // joins the list for the corner text. Slots with index 0 and 2 give "1,3".
            if (slot->flag != 0) {
                column.At(1).text = L"-";
                overloads += (overloads.empty() ? L"" : L",") + format_int(slot->index + 1);
            } else if (sensitivity == 0.0 || !std::isfinite(sensitivity)) {
                column.At(1).text = L"-";  // no conversion without a sensitivity
            } else {
                // The raw value becomes a physical one by taking off the offset and dividing by
                // the sensitivity: (2.5 - 0.5) / 0.1 = 20.
                column.At(1).text = format_value_precision((slot->value - offset) / sensitivity);
            }
            column.At(2).text = unit_text_copy(&slot->unit);
        } else {
            column.At(1).text = off;
            column.At(2).text.clear();
        }
        drawn_.push_back(column.At(1).text);
        column.Draw(dc);
    }
    dcBand_.DrawFrame(dc);
    if (!overloads.empty())
        CornerText(dc, dcBand_, texts::Error().Overload + L" " + overloads);

    // AC strips.
    for (uint32_t i = 0; i < acCount_; ++i) {
        SignalWindowProporcional& strip = *strips_[i];
        const ColorSet& style = signal_style(i);
        dc.SetTextColor(style.colour);
        const r6600::DataBufferRecord::RecordChannelSlot* slot =
            i < uint32_t(r6600::DataBufferRecord::kChannels) ? &buffer_->recordChannels[i]
                                                             : nullptr;
        // An active channel without samples also counts as off. This keeps n at 1 or more for the
        // axis range and the curve's last index n - 1.
        if (slot != nullptr && slot->active && !slot->samples.empty()) {
            const int32_t n = int32_t(slot->samples.size());
            strip.xAxis.SetFixedRange(0.0, double(n));
            strip.ClipToPlot(dc);
            // The range is made symmetric about zero from the larger magnitude, then widened and
            // rounded. Extremes of -3.2 and 1.1 give m = 3.2 and start from -3.2 to 3.2.
            double m = std::max(std::abs(slot->minimum), std::abs(slot->maximum));
            double low = -m;
            double high = m;
            expand_and_round_range(low, high);
            strip.yAxis.SetFixedRange(low, high);
            strip.DrawCurve(dc, style.pen, slot->samples.data(), 0, n - 1);
            strip.ClipOff(dc);
            strip.DrawFrame(dc);
            // The header names the limits of the y axis, so it can be written only after
            // SetFixedRange has set them for this block.
            const Axe::Range view = strip.yAxis.GetView();
            Text(dc, strip,
                 fmt::format(L"{}{} ({};{}){}", ac, i + 1, format_value_precision(view.first),
                             format_value_precision(view.second), unit_text_copy(&slot->unit)),
                 kHeader);
            // Flag B is the sensor supply (ICP) fault, flag A the overload.
            if (slot->flagB != 0)
                CornerText(dc, strip, texts::Error().Icp);
            else if (slot->flagA != 0)
                CornerText(dc, strip, texts::Error().Overload);
        } else {
            strip.ClipToPlot(dc);
            Text(dc, strip, off, kCentred);
            strip.ClipOff(dc);
            strip.DrawFrame(dc);
            dc.SetTextColor(plot::text_selected_colour());
            Text(dc, strip, fmt::format(L"{}{}", ac, i + 1), kHeader);
        }
    }
}
