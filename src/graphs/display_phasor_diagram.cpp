/*
 * Draws three phasors around a common centre, each from the angle where the one before it ended.
 * Draw insets the inner region by a margin taken from the label size, stores centre and radius,
 * and calls DrawPhasor for phasors 0, 1 and 2. DrawPhasor adds the arrow, the label, the angle
 * text and the arc, and keeps the text anchors for the next draw.
 */
#include "graphs/display_phasor_diagram.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "graphs/plot_style.h"
#include "system/gui/angle_helpers.h"
#include "system/gui/drawing_helpers.h"
#include "system/gui/rect_helpers.h"
#include "texts/balancing_value_texts.h"
#include "texts/value_formats.h"

DisplayPhasorDiagram::DisplayPhasorDiagram()
    : angleFont_(overlay::small_bold_font()), labelFont_(overlay::medium_font()) {}

void DisplayPhasorDiagram::SetPhaseColor(int32_t k, gfx::Colour colour) {
    if (k >= 0 && size_t(k) < colours_.size())
        colours_[size_t(k)] = colour;
}

void DisplayPhasorDiagram::Draw(gfx::DrawContext& dc, float a, float b, float c,
                                bool againstRotation) {
    DrawFrame(dc);
    dc.SelectClipRgn(&innerRegion_);
    const gfx::FontPtr oldFont = dc.SelectFont(labelFont_);
    const gfx::Size im = dc.GetTextExtent(L"IM");
    // The margin serves twice: it leaves room for the labels outside the circle, and DrawPhasor
    // takes it as the radius of the small angle arcs.
    const int32_t m = std::max(im.cx, im.cy) + 3;
    const gfx::Rect square = utils::square_inside(
        gfx::Rect(inner_.left + m, inner_.top + m, inner_.right - m, inner_.bottom - m));
    centre_ = utils::rect_center(square);
    radius_ = square.Width() / 2;
    DrawPhasor(0, dc, centre_, radius_, m, 0.0, a, againstRotation);
    DrawPhasor(1, dc, centre_, radius_, m, a, b, againstRotation);
    DrawPhasor(2, dc, centre_, radius_, m, double(a) + b, c, againstRotation);
    // DrawPhasor leaves its angle font selected, so the caller's font is put back here, once for
    // the three calls.
    dc.SelectFont(oldFont);
    dc.ClipNone();
}

namespace {

gfx::Point polar(gfx::Point centre, double r, double angle) {
    const gfx::Point d = utils::polar_offset(r, angle);
    return {centre.x + d.x, centre.y + d.y};
}

// The text beside its anchor on the side away from the centre.
void place_outside(gfx::DrawContext& dc, const std::wstring& text, gfx::Point anchor,
                   gfx::Point centre) {
    // The angle runs from the anchor towards the centre, so adding 180 degrees turns it outwards.
    const float direction = utils::angle_between_points(anchor, centre);
    utils::draw_text_around_point(dc, text, anchor, direction + 180.0f);
}

}  // namespace

void DisplayPhasorDiagram::DrawPhasor(int32_t k, gfx::DrawContext& dc, gfx::Point centre,
                                      int32_t r, int32_t m, double start, double sweep,
                                      bool againstRotation) {
    const gfx::ColorRef colour = colours_[size_t(k)].ToColorRef();
    utils::draw_arrow_line(dc, colour, 1.0f, centre, polar(centre, r, start), 3.0f, 0.0f);

    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    gfx::Point label = polar(centre, r + 3, start);
    utils::stabilize_point(label, labelAnchors_[size_t(k)]);
    dc.SelectFont(labelFont_);
    const gfx::Colour oldColour = dc.SetTextColor(colours_[size_t(k)]);
    // The digit is a Unicode subscript counted up from U+2081, so k = 2 gives U+2083, "₃".
    place_outside(dc, std::wstring(L"I") + wchar_t(0x2081 + k), label, centre);

    gfx::Point angle = polar(centre, m + 3, start + sweep * 0.5);
    utils::stabilize_point(angle, angleAnchors_[size_t(k)]);
    dc.SelectFont(angleFont_);
    // The colour this call returns is dropped on purpose: oldColour already holds the caller's.
    dc.SetTextColor(plot::cursor_colour());
    angleTexts_[size_t(k)] =
        format_tenths_plain(sweep) + degree_direction_marker(againstRotation);
    place_outside(dc, angleTexts_[size_t(k)], angle, centre);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);

    // The arc stops 10 degrees short of each phasor; the drawing layer counts arc angles
    // clockwise, so both are passed negated.
    const int32_t d = utils::rotation_sign(start, start + sweep);
    const double from = start + 10.0 * d;
    // With start 0, sweep 120 and d = 1 the arc runs from 10 over 100 degrees and ends at 110.
    const double span = sweep > 0.0 ? sweep - 20.0 : sweep + 20.0;
    const gfx::Rect circle(centre.x - m, centre.y - m, centre.x + m, centre.y + m);
    utils::draw_arc_arrows(dc, overlay::graph_not_selected_colour().ToColorRef(), 1.0f, circle,
                           float(-from), float(-span), 3.0f, 0.0f);
}
