#pragma once
// Small stateless drawing functions of the utility layer: a text placed around a point by
// an angle, pen colours, thick lines made of one-pixel lines, a clip-box fill, and
// anti-aliased arcs, lines, circles, ellipses, a check mark and a rounded rectangle.
//
// Colours are Windows colour values (0x00BBGGRR); anti-aliased drawing gets the alpha
// given, or 255 where a function takes none. Rectangles are the layer's (right and bottom
// exclusive); anti-aliased drawing takes x = left, y = top, width = right - left and
// height = bottom - top, with pixel centres on integers (platform/gfx/graphics.h). Pen
// widths are float pixels. Arc angles are float degrees, 0 at three o'clock and positive
// clockwise on screen. Dashed pens repeat a dash and a gap of four pen widths; arrow caps
// are filled heads as high and as wide as the cap size, in pen widths.
//
// UI thread (the thread that owns the context).

#include <cstdint>
#include <string_view>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/pen.h"

namespace utils {

// The single-precision missing value: at least the largest float.
bool is_invalid_float(float value);

// The angle wrapped into [0, 360) degrees (the floating remainder, then one correction by
// 360); angles already in range and the missing value pass unchanged.
float normalize_angle_360(float angle);

// Draws the text in one line beside the anchor, on the side the angle points away from:
// 0 degrees left of the anchor, 90 below, 180 right, 270 above, each centred on the
// anchor the other way; in between the text slides linearly from one side to the next (45
// puts its top-right corner at the anchor, 135 its top-left, 225 its bottom-left, 315 its
// bottom-right). The missing-value angle (and NaN) puts the top-left corner at the anchor.
// Drawn with DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX in the context's font,
// text colour and background mode.
void draw_text_around_point(gfx::DrawContext& dc, std::wstring_view text, gfx::Point anchor,
                            float angle);
// The rectangle draw_text_around_point gives a text of that size.
gfx::Rect text_rect_around_point(gfx::Size size, gfx::Point anchor, float angle);

// The colour of the selected pen; black (0) for the null pen.
gfx::ColorRef current_pen_color(const gfx::DrawContext& dc);
// The colour of a pen; black (0) for the null pen.
gfx::ColorRef pen_color(const gfx::Pen& pen);

// The line (x1, y1)-(x2, y2) with the selected pen and mix mode, then for i = 1 .. n the
// same line shifted by -i and +i in y (hline) or in x (vline): 2n + 1 pixels thick. Like
// every line the end point is not drawn.
void draw_thick_hline(gfx::DrawContext& dc, int x1, int y1, int x2, int y2, int n);
void draw_thick_vline(gfx::DrawContext& dc, int x1, int y1, int x2, int y2, int n);

// Fills the clip box with the brush (a pattern copy, whatever the mix mode); the brush
// selected before is selected again.
void fill_clip_box(gfx::DrawContext& dc, const gfx::BrushPtr& brush);

// The ARGB value (0xAARRGGBB) of a colour with an alpha.
uint32_t gdiplus_color(gfx::ColorRef colour, uint8_t alpha);
gfx::Argb to_argb(gfx::ColorRef colour, uint8_t alpha = 255);

// An elliptical arc in the rectangle, opaque, solid.
void draw_arc(gfx::DrawContext& dc, gfx::ColorRef colour, float width, const gfx::Rect& r,
              float start_deg, float sweep_deg);
// The same arc with an arrow cap at its end and one at its start (0: none). Note the
// order: the end cap's size comes first.
void draw_arc_arrows(gfx::DrawContext& dc, gfx::ColorRef colour, float width, const gfx::Rect& r,
                     float start_deg, float sweep_deg, float end_cap, float start_cap);
// The circle through the square of side 2 x radius around the centre, opaque, dashed when
// asked. It starts at three o'clock and runs clockwise, so a dashed circle's first dash
// begins there.
void draw_circle(gfx::DrawContext& dc, gfx::ColorRef colour, float width, gfx::Point centre,
                 int radius, bool dashed);
// The ellipse outline in the rectangle, opaque, one pixel wide.
void draw_ellipse(gfx::DrawContext& dc, gfx::ColorRef colour, const gfx::Rect& r);
// A V-shaped mark in the context's text colour, one pixel wide: from the bottom point
// (centre x, centre y + width / 4) up to both top corners of the square of the
// rectangle's width (all divisions truncate).
void draw_check_mark(gfx::DrawContext& dc, const gfx::Rect& r);
// The ellipse in the rectangle filled with the colour and alpha.
void fill_ellipse(gfx::DrawContext& dc, gfx::ColorRef colour, uint8_t alpha, const gfx::Rect& r);
// Lines: with the caller's anti-aliased pen, dashed, solid, and opaque with arrow caps at
// the "to" end and the "from" end (0: none; the end cap's size comes first).
void draw_line_with_pen(gfx::DrawContext& dc, const gfx::AaPen& pen, gfx::Point from,
                        gfx::Point to);
void draw_dashed_line(gfx::DrawContext& dc, gfx::ColorRef colour, uint8_t alpha, float width,
                      gfx::Point from, gfx::Point to);
void draw_line(gfx::DrawContext& dc, gfx::ColorRef colour, uint8_t alpha, float width,
               gfx::Point from, gfx::Point to);
void draw_arrow_line(gfx::DrawContext& dc, gfx::ColorRef colour, float width, gfx::Point from,
                     gfx::Point to, float end_cap, float start_cap);

// A rectangle as the anti-aliased calls take it.
struct GdiplusRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const GdiplusRect&) const = default;
};
GdiplusRect to_gdiplus_rect(const gfx::Rect& r);

// The outline of a rounded rectangle, one closed figure drawn once with an opaque pen of
// the colour and width: the four sides joined by quarter arcs of the radius, the right
// and bottom sides on the rectangle's right and bottom edges (the corner squares at
// right - 2 radius and bottom - 2 radius). Radius 0 gives the plain outline. Nothing
// without a context.
void draw_round_rect(gfx::DrawContext* dc, const gfx::Rect& r, gfx::ColorRef colour, uint8_t radius,
                     float width);

}  // namespace utils
