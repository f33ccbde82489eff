/*
 * Places and paints the level bars, the pie with its legend squares and the ISO badge from the
 * texts, counts and zone that result_ delivers. ConfigureFromMeasurement binds result_ to the
 * buffer and picks the units, LayoutPlot computes the rectangles, and DrawPlot relies on both. Two
 * orders of the fault sources meet here: bars follow enum Bar, while brushes, slices and legend
 * squares share the slice order.
 */
#include "graphs/graph_tevra.h"

#include "instrument/instrument_globals.h"
#include "core/unit.h"
#include "graphs/cell_grid.h"
#include "graphs/plot_style.h"
#include "graphs/tevra_pictures.h"
#include "storage/data_buffer_tevra_val.h"
#include "system/gui/text_measure.h"
#include "texts/tevra_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/mem_bitmap.h"

namespace {

// Pie and legend squares both take their brushes from this table, so a slice and its square keep
// the same colour.
constexpr gfx::Colour kSliceColours[4] = {
    {241, 143, 78}, {97, 86, 157}, {149, 149, 149}, {234, 105, 160}};

gfx::Colour signal1_colour() {
    return drawing_style().Markers.signal[0].colour;
}

}  // namespace

// An index outside 0 to 3 gives a default colour instead of a read past the table.
gfx::Colour CGraphTevra::SliceColour(int32_t k) {
    return k >= 0 && k < 4 ? kSliceColours[k] : gfx::Colour{};
}

// The set is held by reference, so one passed in must outlive the graph; null selects the
// program's set.
CGraphTevra::CGraphTevra(TevraPictures* pictures)
    : pictures_(pictures != nullptr ? *pictures : tevra_pictures()) {
    heightClass = 4;
    // In the order of enum Bar, because the loop pairs icons[i] with bars_[i].
    const widgets::MemBitmap* icons[] = {pictures_.Motor(),        pictures_.Bearing(),
                                         pictures_.Unbalance(),    pictures_.Looseness(),
                                         pictures_.Misalignment(), pictures_.Other()};
    for (size_t i = 0; i < bars_.size(); ++i) {
        bars_[i].SetFramed(true);
        bars_[i].SetPicture(icons[i]);
    }
    // Both badges are prepared alike, since each drawing pass picks one of them.
    for (DisplayIconIso* iso : {&iso_, &isoBelow_}) {
        iso->SetFramed(true);
        iso->SetPicture(pictures_.Iso());
    }
    std::vector<gfx::BrushPtr> pieBrushes;
    for (size_t k = 0; k < brushes_.size(); ++k) {
        brushes_[k] = gfx::Brush::Create(kSliceColours[k]);
        pieBrushes.push_back(brushes_[k]);
    }
    pie_.SetBrushes(std::move(pieBrushes));
}

void CGraphTevra::ConfigureFromMeasurement() {
    CGraph::ConfigureFromMeasurement();
    pictures_.SetColor(signal1_colour().ToColorRef());
    // A buffer of another type, or none, makes the cast yield null, and null is then bound.
    result_.Bind(dynamic_cast<const r6600::DataBufferTevraVal*>(buffer));
    const bool imperial = instrument_globals().unitsType == 1;
    result_.SetUnits(&r6600::kUnitGAcceleration, imperial ? &r6600::kUnitIps : &r6600::kUnitMmPerS);
}

namespace {

// The machine and bearing strip: a line, and at least room for a bar as high as the label
// drawn above it; and for the ISO badge a line below the header's status message (a line of
// the small font `small`).
int32_t strip_height(int32_t small) {
    const int32_t u = plot::StandardLineHeight();
    // With u = 20, a normal font 12 high and small = 10 this is max(20, 24, 30) = 30.
    return std::max({u, 2 * font_height(FontTableNormal().At(2)), small + u});
}

}  // namespace

// Has to add up the same rows and gaps as LayoutPlot. With u = 20, small = 10, a strip of 30 and m
// = 16 it gives 20 + 30 + 5 + 32 + 10 + 32 + 5 + 1 = 135. Without the picture m is 0 and the
// source rows add no height.
int32_t CGraphTevra::PreferredHeight() const {
    const int32_t u = plot::StandardLineHeight();
    const int32_t small = font_height(smallFont ? smallFont : plot::axis_font());
    const widgets::MemBitmap* unbalance = pictures_.Unbalance();
    const int32_t m = unbalance != nullptr ? unbalance->GetSize().cy : 0;
    return u + strip_height(small) + 5 + 2 * m + small + 2 * m + 5 + 1;
}

void CGraphTevra::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t) {
    if (framed) {
        left += 1;
        right -= 1;
        bottom -= 1;
    }
    const int32_t small = font_height(smallFont ? smallFont : plot::axis_font());
    CellGrid strip(left, top, right, top + strip_height(small));
    strip.Split(1, 3, 1, 1);
    bars_[kMachine].PlaceWithLabel(strip.Cell(0, 0), true);
    bars_[kBearing].PlaceWithLabel(strip.Cell(0, 1), true);
    const gfx::Rect badge = strip.Cell(0, 2);
    iso_.Place(badge);
    gfx::Rect below = badge;
    // Only the top moves down, so the lower badge is shorter; strip_height reserves small + u to
    // leave it a full line.
    below.top += small;
    isoBelow_.Place(below);

    const widgets::MemBitmap* unbalance = pictures_.Unbalance();
    const int32_t m = unbalance != nullptr ? unbalance->GetSize().cy : 0;
    const int32_t w = badge.Width();
    const int32_t colW = 4 * w / 5;
    const int32_t x1 = left + 5 + colW;
    const int32_t xR = right - colW - 5;
    const int32_t yTop = strip.Bounds().bottom + 5;
    const int32_t yB = bottom - 2 * m - 5;
    // The square's side is 1.6 m, and d centres it in a row 2 m high: m = 20 gives c = 32 and d =
    // 4, with 4 pixels free above and below.
    const int32_t c = (160 * m) / 100;
    const int32_t d = m - c / 2;
    bars_[kUnbalance].PlaceWithLabel(gfx::Rect(left + 5, yTop, x1, yTop + 2 * m), false);
    bars_[kLooseness].PlaceWithLabel(gfx::Rect(left + 5, yB, x1, yB + 2 * m), false);
    bars_[kOther].PlaceWithLabel(gfx::Rect(xR, yB, right - 5, yB + 2 * m), false);
    bars_[kMisalignment].PlaceWithLabel(gfx::Rect(xR, yTop, right - 5, yTop + 2 * m), false);
    legend_[0] = gfx::Rect(x1 + 8, yTop + d, x1 + 8 + c, yTop + d + c);
    legend_[1] = gfx::Rect(x1 + 8, yB + d, x1 + 8 + c, yB + d + c);
    legend_[2] = gfx::Rect(xR - 8 - c, yB + d, xR - 8, yB + d + c);
    legend_[3] = gfx::Rect(xR - 8 - c, yTop + d, xR - 8, yTop + d + c);
    // Ends one small-font line early to leave room for the caption DrawPlot writes under the pie.
    pie_.Place(gfx::Rect(x1 + 8 + c, yTop, xR - 8 - c, bottom - 5 - small));
}

void CGraphTevra::DrawPlot(gfx::DrawContext& dc) {
    // The distribution comes as unbalance, misalignment, looseness, other; 10, 20, 30, 40 is
    // therefore passed on as 10, 30, 40, 20.
    const std::array<double, 4> d = result_.GetDistribution();
    // Slices: unbalance, looseness, other, misalignment.
    pie_.SetValues({d[0], d[2], d[3], d[1]});
    pie_.Draw(dc);

    const gfx::FontPtr oldFont = dc.SelectFont(smallFont ? smallFont : plot::axis_font());
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    const gfx::Colour oldColour = dc.SetTextColor(plot::cursor_colour());
    const unsigned oldAlign = dc.SetTextAlign(gfx::TA_CENTER | gfx::TA_TOP);
    dc.TextOut(pie_.Centre().x, pie_.Square().bottom, texts::Tevra().PercentDistribution);
    // Alignment and font go back before the bars draw; colour and background mode stay changed
    // until the badge is done.
    dc.SetTextAlign(oldAlign);
    dc.SelectFont(oldFont);

    for (size_t k = 0; k < legend_.size(); ++k)
        dc.FillRect(legend_[k], *brushes_[k]);

    dc.SetTextColor(channelColours.empty() ? plot::signal_general_style().colour
                                           : channelColours[0]->colour);
    drawnCounts_ = result_.GetBarCounts();
    bars_[kMachine].Draw(dc, result_.MachineValueText(), drawnCounts_[0]);
    bars_[kBearing].Draw(dc, result_.BearingValueText(), drawnCounts_[1]);
    for (size_t i = kUnbalance; i < bars_.size(); ++i)
        bars_[i].Draw(dc, L"", drawnCounts_[i]);

    dc.SetTextColor(signal1_colour());
    // Decided anew on each pass, so the badge moves back up once the message is gone.
    drewBadgeBelow_ = !statusMessage.empty();
    DisplayIconIso& badge = drewBadgeBelow_ ? isoBelow_ : iso_;
    badge.Draw(dc, result_.IsoTitleText(), result_.IsoValueText(), result_.IsoZone());
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    DrawStatusMessageAt(dc, frameArea);
}
