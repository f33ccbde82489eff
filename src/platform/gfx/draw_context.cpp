/*
 * Draws into an Image by two routes: direct writes to its 32-bit pixel rows for thin lines,
 * rectangles and plain blits, and Cairo for wide pens, curves, polygon fills, text and smooth
 * scaling. Callers pass context coordinates; adding the origin gives image pixels, the space in
 * which the shared clip is cached, while Cairo gets the origin as a translation. BeginDirect and
 * Cairo() hand the surface from one route to the other, so one of them must run before pixels are
 * touched. Pens, colours, the current point and the application clip sit in one GdiState, which
 * SaveDC pushes and RestoreDC brings back.
 */
#include "platform/gfx/draw_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gfx/text_layout.h"

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;

// How a Cairo path becomes pixels.
struct PathPaint {
    // False fills the path by rule; true strokes it with width, cap and join.
    bool stroke = false;
    double width = 1.0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
    cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
    cairo_fill_rule_t rule = CAIRO_FILL_RULE_EVEN_ODD;
};

// Scales channels from 0..255 to Cairo's 0..1, so 255 becomes exactly 1.0.
void set_source(cairo_t* cr, Colour c) {
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

}  // namespace

// The part of a context that SaveDC copies and RestoreDC puts back. The image, origin, system clip
// and dot phase live in Impl, so a restore leaves them alone. The Select methods replace a null
// pen, brush or font with a stock one, which is why drawing code dereferences these pointers
// without a test.
struct GdiState {
    PenPtr pen = Pen::Black();
    BrushPtr brush = Brush::White();
    FontPtr font = Font::System();
    Colour text = Colour(0, 0, 0);
    Colour bk = Colour(255, 255, 255);
    BkMode bkMode = BkMode::Opaque;
    unsigned align = TA_LEFT | TA_TOP;
    Rop2 rop = Rop2::CopyPen;
    ArcDirection arc = ArcDirection::CounterClockwise;
    Point current;
    std::optional<Region> appClip;  // context coordinates
};

struct DrawContext::Impl {
    // Borrowed, not owned: the caller must keep the image alive as long as the context. Null means
    // there is nothing to draw on.
    Image* image = nullptr;
    Point origin;
    // Set by the constructor and then left alone. The application clip is intersected with it, so
    // it can narrow this area but not widen it.
    std::optional<Region> sysClip;  // context coordinates
    GdiState st;
    std::vector<GdiState> saved;

    // The clip in force, in image pixels; rebuilt when the clip changes.
    bool clipValid = false;
    Region clip;
    // True for zero or one rectangles. The bounding box is then the whole clip, and point tests
    // need not search the region.
    bool clipSingle = false;
    Rect clipBox;

    // Created by the first Cairo() call that has an image, kept for later calls and destroyed with
    // Impl.
    cairo_t* cr = nullptr;
    // Kept apart from clipValid because direct drawing may rebuild the region long before Cairo is
    // next used and has to be given it.
    bool crClipValid = false;
    bool cairoUsed = false;   // Cairo drew since the last flush
    bool directUsed = false;  // direct writes since Cairo last looked

    // Kept within 0..5, the period of three pixels on and three off. MoveTo resets it and ThinLine
    // advances it.
    int dotPhase = 0;  // position in the dotted pattern along connected lines

    ~Impl() {
        if (cr)
            cairo_destroy(cr);
    }

    // Returns the cached clip, rebuilding it after a change. clipBox and clipSingle are refreshed
    // here too, so code that reads them directly must call this first. With a 100 by 100 image,
    // origin (10, 10) and an application clip of (0, 0, 20, 20), the result is (10, 10, 30, 30).
    const Region& Clip() {
        if (!clipValid) {
            Region r(image ? image->Bounds() : Rect());
            if (sysClip)
                r = r.Intersect(sysClip->Offsetted(origin));
            if (st.appClip)
                r = r.Intersect(st.appClip->Offsetted(origin));
            clip = std::move(r);
            clipBox = clip.BoundingBox();
            clipSingle = clip.Rects().size() <= 1;
            clipValid = true;
            crClipValid = false;
        }
        return clip;
    }
    // Must follow every change to the application clip; otherwise both drawing routes go on using
    // the old area.
    void InvalidateClip() {
        clipValid = false;
        crClipValid = false;
    }

    // Tests the box first, since that rejects most distant points cheaply; the region itself is
    // searched just when it has several rectangles.
    bool InClip(int x, int y) {
        Clip();
        if (!clipBox.Contains(x, y))
            return false;
        return clipSingle || clip.Contains(x, y);
    }

    // --- Direct pixel access ---
    void BeginDirect() {
        // Cairo may still hold drawing back, so it is flushed before the pixels are read or
        // written directly. The flag saves the flush when Cairo has not been used since.
        if (cairoUsed && image) {
            cairo_surface_flush(image->CairoSurface());
            cairoUsed = false;
        }
        // Set for reads as well as writes, at the cost of one extra dirty mark when Cairo() is
        // next called.
        directUsed = true;
    }

    // Writes one pixel with no bounds or clip test, so callers check InClip first. XOR leaves the
    // top byte alone, and plotting the same colour again restores the pixel: 0xFF123456 with white
    // gives 0xFFEDCBA9, and back.
    void Plot(int x, int y, uint32_t pixel, Rop2 rop) {
        uint32_t* p = image->Row(y) + x;
        if (rop == Rop2::XorPen) {
            *p ^= (pixel & 0x00FFFFFFu);
        } else {
            *p = pixel;
        }
    }

    // Fills a rectangle in image pixels (already clipped to one clip rectangle).
    void Span(const Rect& r, uint32_t pixel, Rop2 rop) {
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = image->Row(y);
            if (rop == Rop2::XorPen) {
                const uint32_t x = pixel & 0x00FFFFFFu;
                for (int i = r.left; i < r.right; ++i)
                    row[i] ^= x;
            } else {
                std::fill(row + r.left, row + r.right, pixel);
            }
        }
    }

    // Calls part(p) for each non-empty piece of a rectangle in image pixels that the clip
    // lets through, top to bottom; false when none can show. The bands lie top to bottom,
    // so their bottoms never decrease: the walk starts at the first rectangle that reaches
    // below the top row.
    template <class Part>
    bool ForEachClipPart(const Rect& r, Part part) {
        // An empty rectangle or a missing image ends here, before any surface hand-over.
        if (!image || r.IsEmpty())
            return false;
        const Region& cl = Clip();
        if (!clipBox.Intersects(r))
            return false;
        // Done here so that the callback may write to image rows straight away.
        BeginDirect();
        if (clipSingle) {
            part(clipBox.Intersect(r));
            return true;
        }
        const std::vector<Rect>& rects = cl.Rects();
        // A binary search, valid because the bottoms are in order. With bottoms 10, 10, 20, 30 and
        // a top row of 10, the walk starts at the third rectangle.
        const auto from = std::partition_point(rects.begin(), rects.end(),
                                               [&](const Rect& k) { return k.bottom <= r.top; });
        for (auto k = from; k != rects.end() && k->top < r.bottom; ++k) {
            const Rect p = k->Intersect(r);
            if (!p.IsEmpty())
                part(p);
        }
        // Also reached when the rectangle fell in a gap between clip rectangles and part was not
        // called; true means just that the bounding boxes met.
        return true;
    }

    // Fills a rectangle given in image pixels through the clip.
    void FillDevice(const Rect& r, Colour c, Rop2 rop) {
        const uint32_t pixel = c.Pixel();
        ForEachClipPart(r, [&](const Rect& part) { Span(part, pixel, rop); });
    }

    // One-pixel line from a to b (image pixels), b excluded.
    void ThinLine(Point a, Point b, const Pen& pen) {
        // 64-bit, because the difference of two int coordinates can exceed the range of int.
        const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
        const int64_t adx = std::abs(dx), ady = std::abs(dy);
        // The number of pixels, one for each step along the longer axis. A line from (0, 0) to (4,
        // 2) has n = 4 and covers x 0 to 3; equal end points draw nothing.
        const int64_t n = std::max(adx, ady);
        if (n == 0)
            return;
        const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        const bool dotted = pen.Style() == PenStyle::Dot;
        const Rop2 rop = st.rop;
        // In opaque mode the gaps of a dotted line are painted in the background colour; in the
        // other mode they leave the image as it is.
        const bool gaps = dotted && st.bkMode == BkMode::Opaque;
        const uint32_t on = pen.GetColour().Pixel(), off = st.bk.Pixel();
        Clip();
        if (clipBox.IsEmpty()) {
            // The phase advances by the full length although nothing shows, so the dots of the
            // next connected line fall in the same place whatever the clip.
            dotPhase = int((dotPhase + n) % 6);
            return;
        }
        // Only the steps whose major coordinate lies inside the clip box can draw.
        int64_t i0 = 0, i1 = n;
        const bool xmajor = adx >= ady;
        const int start = xmajor ? a.x : a.y;
        const int s = xmajor ? sx : sy;
        const int lo = xmajor ? clipBox.left : clipBox.top;
        const int hi = xmajor ? clipBox.right - 1 : clipBox.bottom - 1;
        if (s > 0) {
            // Going right from -5 with a clip of 0..9 and n = 20, i0 becomes 5 and i1 becomes 15,
            // which gives x 0 to 9. This keeps the loop short for lines that run far outside the
            // image.
            i0 = std::max<int64_t>(i0, int64_t(lo) - start);
            i1 = std::min<int64_t>(i1, int64_t(hi) - start + 1);
        } else {
            // The same cut for a falling coordinate. Starting at 12 with a clip of 0..9, i0 is 3,
            // so the first pixel is 9.
            i0 = std::max<int64_t>(i0, int64_t(start) - hi);
            i1 = std::min<int64_t>(i1, int64_t(start) - lo + 1);
        }
        const int64_t major = xmajor ? adx : ady, minor = xmajor ? ady : adx;
        if (i0 >= i1) {
            dotPhase = int((dotPhase + n) % 6);
            return;
        }
        BeginDirect();
        // Bresenham's minor offset at step i is floor((2 i minor + major - 1) / (2 major)):
        // i * minor / major with halves rounded down. Start it at i0 (in 128 bits, as the
        // product can pass 64) and step it without dividing.
        const int64_t two_major = 2 * major;
        // For the line (0, 0) to (4, 2) the numerators at steps 0 to 3 are 3, 7, 11 and 15 over 8,
        // so the minor offsets are 0, 0, 1, 1.
        const __int128 num0 = __int128(2) * i0 * minor + major - 1;
        int64_t m = int64_t(num0 / two_major);
        int64_t rem = int64_t(num0 % two_major);
        for (int64_t i = i0; i < i1; ++i) {
            if (i > i0) {
                rem += 2 * minor;
                // One subtraction is enough: minor does not exceed major, so a step adds at most
                // two_major to a remainder that was below it.
                if (rem >= two_major) {
                    rem -= two_major;
                    ++m;
                }
            }
            const int x = int(xmajor ? a.x + i * sx : a.x + m * sx);
            const int y = int(xmajor ? a.y + m * sy : a.y + i * sy);
            // The step range was cut on the major axis alone, and the clip may have holes, so each
            // pixel still needs its own test.
            if (!InClip(x, y))
                continue;
            if (dotted) {
                // i counts from the true start of the line and not from i0, so clipping does not
                // shift the pattern.
                const bool is_on = ((dotPhase + i) % 6) < 3;
                if (is_on) {
                    Plot(x, y, on, rop);
                } else if (gaps) {
                    Plot(x, y, off, rop);
                }
            } else {
                Plot(x, y, on, rop);
            }
        }
        dotPhase = int((dotPhase + n) % 6);
    }

    // --- Cairo ---
    cairo_t* Cairo() {
        // Gives the shared Cairo context in a known state: current clip, origin as translation, no
        // antialiasing, OVER and an empty path. Returns null without a usable image. Source, line
        // width and the like are not reset, so users wrap their changes in cairo_save and
        // cairo_restore.
        if (!image || image->IsEmpty())
            return nullptr;
        if (cr && cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            // A context in an error state draws nothing more; start a fresh one.
            cairo_destroy(cr);
            cr = nullptr;
        }
        if (!cr) {
            cr = cairo_create(image->CairoSurface());
            crClipValid = false;
        }
        // Cairo must be told that the pixels changed behind its back, or it may draw from stale
        // cached contents.
        if (directUsed) {
            cairo_surface_mark_dirty(image->CairoSurface());
            directUsed = false;
        }
        // Must come before the crClipValid test, because rebuilding the region clears that flag.
        const Region& cl = Clip();
        if (!crClipValid) {
            // cairo_clip can only shrink the clip, so the old one is dropped first. The identity
            // matrix is needed because the region is in image pixels, without the origin shift.
            cairo_reset_clip(cr);
            cairo_identity_matrix(cr);
            cairo_new_path(cr);
            for (const Rect& r : cl.Rects())
                cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
            // A rectangle of no size gives an empty clip, so nothing is drawn.
            if (cl.IsEmpty())
                cairo_rectangle(cr, 0, 0, 0, 0);
            cairo_clip(cr);
            crClipValid = true;
        }
        // Repeated on every call, even when the clip is still good, so that a matrix or path left
        // by an earlier user has no effect.
        cairo_identity_matrix(cr);
        cairo_translate(cr, origin.x, origin.y);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_new_path(cr);
        cairoUsed = true;
        return cr;
    }

    // Paints a path built by make_path (in context coordinates) in a colour with the mix
    // mode: copy through Cairo, XOR through an aliased coverage mask.
    void PaintPath(const std::function<void(cairo_t*)>& make_path, const PathPaint& paint,
                   Colour colour, Rop2 rop) {
        // Besides giving the context, this call refreshes clip and clipBox, which the XOR branch
        // below reads directly.
        cairo_t* c = Cairo();
        if (!c)
            return;
        // Shared by the measuring pass and the mask pass, so that the extents and the painted
        // coverage come from the same settings.
        auto apply = [&](cairo_t* t) {
            cairo_set_line_width(t, paint.width);
            cairo_set_line_cap(t, paint.cap);
            cairo_set_line_join(t, paint.join);
            cairo_set_fill_rule(t, paint.rule);
        };
        if (rop == Rop2::CopyPen) {
            cairo_save(c);
            apply(c);
            make_path(c);
            set_source(c, colour);
            if (paint.stroke) {
                cairo_stroke(c);
            } else {
                cairo_fill(c);
            }
            cairo_restore(c);
            return;
        }
        // XOR: the extent of the path in image pixels, cut to the clip box.
        cairo_save(c);
        // In XOR mode make_path runs twice, here to measure and later on the mask, so it must give
        // the same path on both calls.
        apply(c);
        make_path(c);
        double x1, y1, x2, y2;
        if (paint.stroke) {
            cairo_stroke_extents(c, &x1, &y1, &x2, &y2);
        } else {
            cairo_fill_extents(c, &x1, &y1, &x2, &y2);
        }
        // The path is not part of the state that cairo_restore brings back, so it is cleared by
        // hand.
        cairo_new_path(c);
        cairo_restore(c);
        // The extents are in context coordinates, so the origin is added, with a pixel of margin
        // on all sides. An x extent of 2.5 to 7.5 with origin 10 gives 11 to 19.
        Rect ext(int(std::floor(x1)) - 1 + origin.x, int(std::floor(y1)) - 1 + origin.y,
                 int(std::ceil(x2)) + 1 + origin.x, int(std::ceil(y2)) + 1 + origin.y);
        // Limits the mask to what can show, so a huge figure does not need a huge surface.
        ext = ext.Intersect(clipBox);
        if (ext.IsEmpty())
            return;
        // The mask holds coverage and starts out zero. A pixel where the stroke crosses itself is
        // therefore inverted once, not back and forth.
        cairo_surface_t* mask =
            cairo_image_surface_create(CAIRO_FORMAT_A8, ext.Width(), ext.Height());
        cairo_t* m = cairo_create(mask);
        cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
        // The mask's pixel (0, 0) stands for the image pixel at the top left of ext, so the origin
        // is shifted by that corner.
        cairo_translate(m, origin.x - ext.left, origin.y - ext.top);
        apply(m);
        make_path(m);
        cairo_set_source_rgba(m, 0, 0, 0, 1);
        if (paint.stroke) {
            cairo_stroke(m);
        } else {
            cairo_fill(m);
        }
        cairo_destroy(m);
        cairo_surface_flush(mask);
        const uint8_t* md = cairo_image_surface_get_data(mask);
        const int ms = cairo_image_surface_get_stride(mask);
        BeginDirect();
        const uint32_t x = colour.Pixel() & 0x00FFFFFFu;
        for (const Rect& k : clip.Rects()) {
            // Lying inside both ext and the clip, part keeps the mask index and the image index in
            // range.
            const Rect part = k.Intersect(ext);
            for (int yy = part.top; yy < part.bottom; ++yy) {
                const uint8_t* mrow = md + size_t(yy - ext.top) * ms;
                uint32_t* row = image->Row(yy);
                for (int xx = part.left; xx < part.right; ++xx) {
                    // Without antialiasing a mask byte is either 0 or 255, so any threshold
                    // between the two would do.
                    if (mrow[xx - ext.left] >= 128)
                        row[xx] ^= x;
                }
            }
        }
        cairo_surface_destroy(mask);
    }

    // Outline of a closed or open polyline with the selected pen (context coordinates).
    void PenPolyline(std::span<const Point> pts, bool closed) {
        const Pen& pen = *st.pen;
        if (pen.IsNull() || pts.size() < 2 || !image)
            return;
        if (pen.Width() <= 1) {
            // A polyline starts its dots afresh, and its segments then carry the phase on around
            // the corners.
            dotPhase = 0;
            // Segments leave out their end point, which the next one draws as its start, so XOR
            // does not cancel the corners. An open polyline leaves its very last point undrawn.
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                ThinLine(pts[i] + origin, pts[i + 1] + origin, pen);
            if (closed)
                ThinLine(pts.back() + origin, pts.front() + origin, pen);
            return;
        }
        PathPaint paint;
        paint.stroke = true;
        paint.width = pen.Width();
        if (pen.Cap() == LineCap::Flat)
            paint.cap = CAIRO_LINE_CAP_BUTT;
        PaintPath(
            [&](cairo_t* c) {
                // The half pixel puts the wide stroke's centre line on pixel centres, since
                // Cairo's whole coordinates lie on pixel edges.
                cairo_move_to(c, pts[0].x + 0.5, pts[0].y + 0.5);
                for (size_t i = 1; i < pts.size(); ++i)
                    cairo_line_to(c, pts[i].x + 0.5, pts[i].y + 0.5);
                if (closed)
                    cairo_close_path(c);
            },
            paint, pen.GetColour(), st.rop);
    }

    // An ellipse, pie or arc in the rectangle (normalised), with the selected pen and brush.
    enum class Curve { Ellipse, Pie, Arc };
    // Ellipse, Pie and Arc all end here. The figure is built as a unit circle and scaled to the
    // rectangle; start and end matter just for pies and arcs.
    void EllipticFigure(Rect r, Curve kind, Point start, Point end) {
        if (!image)
            return;
        r = r.Normalized();
        const Pen& pen = *st.pen;
        const Brush& brush = *st.brush;
        const bool has_pen = !pen.IsNull();
        const double pw = has_pen ? pen.Width() : 0;
        // With a pen the figure's outline runs through the centres of its edge pixels;
        // without one the filled figure is one pixel narrower and lower. An inside-frame
        // pen keeps its whole width inside the rectangle.
        double cx, cy, rx, ry;
        if (has_pen && pen.Style() == PenStyle::InsideFrame && pw > 1) {
            // For a rectangle 0 to 10 and a pen of 4, the radius is 3 around centre 5, so the
            // stroke reaches from 0 to 10.
            cx = (r.left + r.right) / 2.0;
            cy = (r.top + r.bottom) / 2.0;
            rx = r.Width() / 2.0 - pw / 2.0;
            ry = r.Height() / 2.0 - pw / 2.0;
        } else if (has_pen) {
            // For 0 to 10 and a thin pen, centre 5 and radius 4.5 put the outline at 0.5 and 9.5,
            // the centres of pixels 0 and 9.
            cx = (r.left + r.right) / 2.0;
            cy = (r.top + r.bottom) / 2.0;
            rx = (r.Width() - 1) / 2.0;
            ry = (r.Height() - 1) / 2.0;
        } else {
            // For 0 to 10 without a pen, centre and radius are both 4.5, so the fill covers 0 to
            // 9, that is pixels 0 to 8.
            cx = (r.left + r.right - 1) / 2.0;
            cy = (r.top + r.bottom - 1) / 2.0;
            rx = (r.Width() - 1) / 2.0;
            ry = (r.Height() - 1) / 2.0;
        }
        // A rectangle one pixel wide or high, or a pen too wide for an inside frame, draws
        // nothing. A zero radius would also put the Cairo context into an error state when used as
        // a scale.
        if (!(rx > 0) || !(ry > 0))
            return;
        // The radials through the two points (pixel centres), in the arc direction.
        const double pcx = cx - 0.5, pcy = cy - 0.5;
        // Dividing by the radii turns the points into angles on the unit circle, which is where
        // the arc is drawn before scaling.
        double a0 = std::atan2((start.y - pcy) / ry, (start.x - pcx) / rx);
        double a1 = std::atan2((end.y - pcy) / ry, (end.x - pcx) / rx);
        const bool ccw = st.arc == ArcDirection::CounterClockwise;
        // Points on the same radial ask for the whole figure. The sign follows the direction, as a
        // negative arc runs towards smaller angles.
        if (std::fabs(a1 - a0) < 1e-9)
            a1 = ccw ? a0 - 2 * kPi : a0 + 2 * kPi;
        auto path = [=](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, cx, cy);
            cairo_scale(c, rx, ry);
            if (kind == Curve::Ellipse) {
                cairo_arc(c, 0, 0, 1, 0, 2 * kPi);
                cairo_close_path(c);
            } else {
                // Starting at the centre makes Cairo join it to the arc's first point, and closing
                // the path adds the second radial.
                if (kind == Curve::Pie)
                    cairo_move_to(c, 0, 0);
                // On screen (y down) counter-clockwise is decreasing angle.
                if (ccw) {
                    cairo_arc_negative(c, 0, 0, 1, a0, a1);
                } else {
                    cairo_arc(c, 0, 0, 1, a0, a1);
                }
                if (kind == Curve::Pie)
                    cairo_close_path(c);
            }
            // The points are already transformed, so the shape stays, while the later stroke is
            // not stretched: the pen keeps one width all round.
            cairo_restore(c);
        };
        // Filled first, so that a copied outline lies on top of the fill. An arc has no fill.
        if (kind != Curve::Arc && !brush.IsNull()) {
            PathPaint fill;
            fill.rule = CAIRO_FILL_RULE_WINDING;
            PaintPath(path, fill, brush.GetColour(), st.rop);
        }
        if (has_pen) {
            PathPaint stroke;
            stroke.stroke = true;
            stroke.width = pw;
            PaintPath(path, stroke, pen.GetColour(), st.rop);
        }
    }
};

// A context without an image keeps its state and can measure text, but its drawing calls do
// nothing.
DrawContext::DrawContext() : d_(std::make_unique<Impl>()) {}

DrawContext::DrawContext(Image& target, Point origin, const Region* clip)
    : d_(std::make_unique<Impl>()) {
    // An empty image is treated as no image, so a single null test elsewhere covers both cases.
    // The clip is copied, so the caller's region need not outlive this call.
    d_->image = target.IsEmpty() ? nullptr : &target;
    d_->origin = origin;
    if (clip)
        d_->sysClip = *clip;
}

DrawContext::~DrawContext() {
    // Pending Cairo drawing is pushed into the image, which outlives the context. d_ is null after
    // a move, hence the first test.
    if (d_ && d_->image && d_->cr)
        cairo_surface_flush(d_->image->CairoSurface());
}

// The moved-from context has no Impl left, so it may just be destroyed or assigned to; its other
// methods would dereference null.
DrawContext::DrawContext(DrawContext&&) noexcept = default;
DrawContext& DrawContext::operator=(DrawContext&&) noexcept = default;

Image* DrawContext::Target() const {
    return d_->image;
}
Point DrawContext::Origin() const {
    return d_->origin;
}

// --- State ---

PenPtr DrawContext::SelectPen(PenPtr pen) {
    if (!pen)
        pen = Pen::Black();
    // The swap hands back the previous pen, which the caller can select again when done. The brush
    // and font versions work the same way.
    std::swap(pen, d_->st.pen);
    return pen;
}
BrushPtr DrawContext::SelectBrush(BrushPtr brush) {
    if (!brush)
        brush = Brush::White();
    std::swap(brush, d_->st.brush);
    return brush;
}
FontPtr DrawContext::SelectFont(FontPtr font) {
    if (!font)
        font = Font::System();
    std::swap(font, d_->st.font);
    return font;
}
const PenPtr& DrawContext::GetPen() const {
    return d_->st.pen;
}
const BrushPtr& DrawContext::GetBrush() const {
    return d_->st.brush;
}
const FontPtr& DrawContext::GetFont() const {
    return d_->st.font;
}

// Returns the colour it replaces, as the other setters here do for their values, so a caller can
// put it back.
Colour DrawContext::SetTextColor(Colour c) {
    return std::exchange(d_->st.text, c);
}
Colour DrawContext::GetTextColor() const {
    return d_->st.text;
}
Colour DrawContext::SetBkColor(Colour c) {
    return std::exchange(d_->st.bk, c);
}
BkMode DrawContext::SetBkMode(BkMode m) {
    return std::exchange(d_->st.bkMode, m);
}
BkMode DrawContext::GetBkMode() const {
    return d_->st.bkMode;
}
unsigned DrawContext::SetTextAlign(unsigned a) {
    return std::exchange(d_->st.align, a);
}
unsigned DrawContext::GetTextAlign() const {
    return d_->st.align;
}
Rop2 DrawContext::SetROP2(Rop2 m) {
    return std::exchange(d_->st.rop, m);
}
Rop2 DrawContext::GetROP2() const {
    return d_->st.rop;
}
ArcDirection DrawContext::SetArcDirection(ArcDirection a) {
    return std::exchange(d_->st.arc, a);
}
ArcDirection DrawContext::GetArcDirection() const {
    return d_->st.arc;
}

// Returns the old position and restarts the dot pattern; LineTo calls that follow carry the
// pattern on.
Point DrawContext::MoveTo(Point p) {
    d_->dotPhase = 0;
    return std::exchange(d_->st.current, p);
}
Point DrawContext::GetCurrentPosition() const {
    return d_->st.current;
}

// The returned level counts from 1 and can be passed to RestoreDC.
int DrawContext::SaveDC() {
    d_->saved.push_back(d_->st);
    return int(d_->saved.size());
}

bool DrawContext::RestoreDC(int saved) {
    const int depth = int(d_->saved.size());
    // A negative argument counts back from the newest save. With three saved states, -1 gives
    // level 3 and -2 gives level 2; 0 stays 0 and is refused.
    const int target = saved < 0 ? depth + saved + 1 : saved;
    if (target < 1 || target > depth)
        return false;
    // Copied out before the resize drops that level along with all newer ones.
    d_->st = d_->saved[size_t(target - 1)];
    d_->saved.resize(size_t(target - 1));
    // The restored state may carry another application clip.
    d_->InvalidateClip();
    return true;
}

// --- Clip ---

void DrawContext::SelectClipRgn(const Region* region) {
    // The region is copied. Null removes the application clip and leaves the system clip in force.
    if (region) {
        d_->st.appClip = *region;
    } else {
        d_->st.appClip.reset();
    }
    d_->InvalidateClip();
}

void DrawContext::SelectClipRect(const Rect& r) {
    Region region(r);
    SelectClipRgn(&region);
}

Region DrawContext::GetClipRegion() const {
    // Without an image there are no bounds to cut to, so the system clip, or an empty region, is
    // the starting point.
    if (!d_->image) {
        Region r = d_->sysClip ? *d_->sysClip : Region();
        return d_->st.appClip ? r.Intersect(*d_->st.appClip) : r;
    }
    // A copy, so moving it back to context coordinates leaves the cached clip untouched.
    Region r = d_->Clip();
    r.Offset(-d_->origin.x, -d_->origin.y);
    return r;
}

Rect DrawContext::GetClipBox() const {
    return GetClipRegion().BoundingBox();
}

bool DrawContext::RectVisible(const Rect& r) const {
    if (!d_->image)
        return false;
    // Tests the region itself and not just its box, so a rectangle lying in a gap of the clip
    // counts as hidden.
    return d_->Clip().Intersects(r.Normalized().Offset(d_->origin));
}

// --- Aliased drawing ---

void DrawContext::LineTo(Point p) {
    Impl& d = *d_;
    const Point from = d.st.current;
    // The current point moves even when there is no image or the pen is null, so a later LineTo
    // starts in the right place.
    d.st.current = p;
    const Pen& pen = *d.st.pen;
    if (!d.image || pen.IsNull())
        return;
    // Thin lines go straight to ThinLine, as PenPolyline would restart the dots on every call.
    if (pen.Width() <= 1) {
        d.ThinLine(from + d.origin, p + d.origin, pen);
        return;
    }
    const Point pts[2] = {from, p};
    const int phase = d.dotPhase;
    d.PenPolyline(pts, false);
    d.dotPhase = phase;
}

// Neither reads nor moves the current point.
void DrawContext::Polyline(std::span<const Point> points) {
    if (points.size() < 2)
        return;
    d_->PenPolyline(points, false);
}

// Copies the colour whatever the mix mode; Rectangle and the curves are the ones that follow
// SetROP2.
void DrawContext::FillRect(const Rect& r, const Brush& brush) {
    if (brush.IsNull())
        return;
    d_->FillDevice(r.Normalized().Offset(d_->origin), brush.GetColour(), Rop2::CopyPen);
}

void DrawContext::FillSolidRect(const Rect& r, Colour c) {
    d_->FillDevice(r.Normalized().Offset(d_->origin), c, Rop2::CopyPen);
}

void DrawContext::FrameRect(const Rect& r0, const Brush& brush) {
    if (brush.IsNull())
        return;
    const Rect r = r0.Normalized();
    if (r.IsEmpty())
        return;
    // The side strips leave out the top and bottom rows, which the first two strips already cover.
    // A frame 10 by 6 has sides 4 pixels high.
    const Rect edges[4] = {
        Rect(r.left, r.top, r.right, r.top + 1),
        Rect(r.left, r.bottom - 1, r.right, r.bottom),
        Rect(r.left, r.top + 1, r.left + 1, r.bottom - 1),
        Rect(r.right - 1, r.top + 1, r.right, r.bottom - 1),
    };
    for (const Rect& e : edges)
        FillRect(e, brush);
}

void DrawContext::Rectangle(const Rect& r0) {
    Impl& d = *d_;
    if (!d.image)
        return;
    const Rect r = r0.Normalized();
    const Pen& pen = *d.st.pen;
    const Brush& brush = *d.st.brush;
    // Without a pen the fill stops one pixel short at the right and bottom: 0 to 10 fills pixels 0
    // to 8.
    if (pen.IsNull()) {
        if (!brush.IsNull())
            d.FillDevice(Rect(r.left, r.top, r.right - 1, r.bottom - 1).Offset(d.origin),
                         brush.GetColour(), d.st.rop);
        return;
    }
    if (pen.Width() <= 1) {
        // The fill keeps inside the outline, so with XOR no pixel is inverted by both.
        if (!brush.IsNull())
            d.FillDevice(Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1).Offset(d.origin),
                         brush.GetColour(), d.st.rop);
        if (r.Width() < 1 || r.Height() < 1)
            return;
        // The corners are the last pixels inside the rectangle, because right and bottom are
        // excluded: 0 to 10 has its corners at 0 and 9.
        const Point pts[4] = {{r.left, r.top},
                              {r.right - 1, r.top},
                              {r.right - 1, r.bottom - 1},
                              {r.left, r.bottom - 1}};
        // Closing the outline here would run back over the same pixels, and XOR would erase them.
        // The end is moved one pixel on because it is excluded: width 5 and height 1 give 5
        // pixels.
        if (r.Width() == 1 || r.Height() == 1) {
            // A one-pixel-thin rectangle is a single line of its pixels.
            const Point line[2] = {
                pts[0], {r.right - 1 + (r.Height() == 1), r.bottom - 1 + (r.Width() == 1)}};
            d.PenPolyline(line, false);
            return;
        }
        d.PenPolyline(pts, true);
        return;
    }
    const double w = pen.Width();
    if (!brush.IsNull())
        d.FillDevice(Rect(r.left, r.top, r.right - 1, r.bottom - 1).Offset(d.origin),
                     brush.GetColour(), d.st.rop);
    PathPaint stroke;
    stroke.stroke = true;
    stroke.width = w;
    if (pen.Style() == PenStyle::InsideFrame) {
        stroke.join = CAIRO_LINE_JOIN_MITER;
        // The centre line lies half a pen inside the edge. A width of 20 with a pen of 4 gives a
        // path 16 wide that starts at 2.
        const double iw = r.Width() - w, ih = r.Height() - w;
        // The pen is at least as wide as the rectangle, so the frame leaves no inside and becomes
        // a solid block in the pen's colour.
        if (iw <= 0 || ih <= 0) {
            d.FillDevice(r.Offset(d.origin), pen.GetColour(), d.st.rop);
            return;
        }
        d.PaintPath([&](cairo_t* c) { cairo_rectangle(c, r.left + w / 2, r.top + w / 2, iw, ih); },
                    stroke, pen.GetColour(), d.st.rop);
    } else {
        d.PaintPath(
            [&](cairo_t* c) {
                cairo_rectangle(c, r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1);
            },
            stroke, pen.GetColour(), d.st.rop);
    }
}

void DrawContext::Ellipse(const Rect& r) {
    d_->EllipticFigure(r, Impl::Curve::Ellipse, {}, {});
}

namespace {

// Cohen-Sutherland: cuts the segment to the box; false when it misses the box. Each cut
// puts one coordinate exactly on an edge, so a long line keeps its place where it crosses
// the box; long double so that differences of huge finite coordinates cannot overflow.
bool clip_segment(long double& x0, long double& y0, long double& x1, long double& y1,
                  long double left, long double top, long double right, long double bottom) {
    // One bit for each side that the point lies beyond: 1 left, 2 right, 4 top, 8 bottom. A point
    // on an edge counts as inside.
    auto outcode = [&](long double x, long double y) {
        return (x < left ? 1 : x > right ? 2 : 0) | (y < top ? 4 : y > bottom ? 8 : 0);
    };
    int c0 = outcode(x0, y0), c1 = outcode(x1, y1);
    // The fixed limit guarantees an end even if rounding leaves a cut point just outside an edge.
    for (int round = 0; round < 8; ++round) {
        if ((c0 | c1) == 0)
            return true;
        // Both ends lie beyond the same edge, so no part can cross the box. Passing this test also
        // means the other end is not beyond the edge being cut, so the divisions below cannot be
        // by zero.
        if (c0 & c1)
            return false;
        const int c = c0 ? c0 : c1;
        long double x, y;
        if (c & 1) {
            x = left;
            // With left = 0, the segment (-10, 0) to (10, 10) is cut at y = 0 + 10 * (10 / 20) =
            // 5.
            y = y0 + (y1 - y0) * ((left - x0) / (x1 - x0));
        } else if (c & 2) {
            x = right;
            y = y0 + (y1 - y0) * ((right - x0) / (x1 - x0));
        } else if (c & 4) {
            y = top;
            x = x0 + (x1 - x0) * ((top - y0) / (y1 - y0));
        } else {
            y = bottom;
            x = x0 + (x1 - x0) * ((bottom - y0) / (y1 - y0));
        }
        if (c == c0) {
            x0 = x;
            y0 = y;
            c0 = outcode(x0, y0);
        } else {
            x1 = x;
            y1 = y;
            c1 = outcode(x1, y1);
        }
    }
    return (c0 | c1) == 0;
}

}  // namespace

void DrawContext::LineD(double x0, double y0, double x1, double y1) {
    Impl& d = *d_;
    const Pen& pen = *d.st.pen;
    if (!d.image || pen.IsNull())
        return;
    // Infinities and NaN have no place on the image, and converting them to int would be
    // undefined.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    d.Clip();
    if (d.clipBox.IsEmpty())
        return;
    // The clip box is moved back to context coordinates, the space of the arguments.
    const Rect box = d.clipBox.Offset(Point{-d.origin.x, -d.origin.y});
    // The margin keeps the cut ends and their caps outside the visible area, so a shortened wide
    // line looks the same as the whole one.
    const long double grow = pen.Width() + 1;
    long double ax = x0, ay = y0, bx = x1, by = y1;
    if (!clip_segment(ax, ay, bx, by, box.left - grow, box.top - grow, box.right + grow,
                      box.bottom + grow))
        return;
    const Point saved = d.st.current;
    // After the cut the values lie close to the clip box and fit an int. The conversion drops the
    // fraction: 2.7 becomes 2 and -2.7 becomes -2.
    d.st.current = Point{int(ax), int(ay)};
    LineTo(Point{int(bx), int(by)});
    // LineTo moved the current point; callers of LineD find it unchanged.
    d.st.current = saved;
}

void DrawContext::CircleD(double cx, double cy, int r) {
    Impl& d = *d_;
    if (!d.image || !std::isfinite(cx) || !std::isfinite(cy))
        return;
    d.Clip();
    if (d.clipBox.IsEmpty())
        return;
    const Rect box = d.clipBox.Offset(Point{-d.origin.x, -d.origin.y});
    // Compared in double before any conversion, so a centre far outside is dropped while it still
    // may not fit an int.
    const double reach = std::abs(double(r)) + d.st.pen->Width() + 1;
    if (cx + reach < box.left || cx - reach > box.right || cy + reach < box.top ||
        cy - reach > box.bottom)
        return;
    const int x = int(cx), y = int(cy);
    // Centre (10, 10) with r = 3 gives the rectangle (7, 7, 13, 13), with right and bottom
    // excluded.
    Ellipse(Rect(x - r, y - r, x + r, y + r));
}

// Filled with the brush and outlined with the pen, radials included; Arc draws just the curve.
void DrawContext::Pie(const Rect& r, Point start, Point end) {
    d_->EllipticFigure(r, Impl::Curve::Pie, start, end);
}

void DrawContext::Arc(const Rect& r, Point start, Point end) {
    d_->EllipticFigure(r, Impl::Curve::Arc, start, end);
}

void DrawContext::Polygon(std::span<const Point> points) {
    Impl& d = *d_;
    if (!d.image || points.size() < 2)
        return;
    const Brush& brush = *d.st.brush;
    // Two points enclose no area, so they get the outline alone.
    if (!brush.IsNull() && points.size() >= 3) {
        PathPaint fill;
        fill.rule = CAIRO_FILL_RULE_EVEN_ODD;
        d.PaintPath(
            [&](cairo_t* c) {
                // Corners are used as they are, on pixel edges, without the half pixel that wide
                // outlines add.
                cairo_move_to(c, points[0].x, points[0].y);
                for (size_t i = 1; i < points.size(); ++i)
                    cairo_line_to(c, points[i].x, points[i].y);
                cairo_close_path(c);
            },
            fill, brush.GetColour(), d.st.rop);
    }
    d.PenPolyline(points, true);
}

void DrawContext::FillRgn(const Region& region, const Brush& brush) {
    if (brush.IsNull() || !d_->image)
        return;
    // FillDevice cuts each rectangle to the clip, so the region may reach outside the image.
    for (const Rect& r : region.Rects())
        d_->FillDevice(r.Offset(d_->origin), brush.GetColour(), Rop2::CopyPen);
}

void DrawContext::FrameRgn(const Region& region, const Brush& brush, int w, int h) {
    if (region.IsEmpty())
        return;
    w = std::max(w, 0);
    h = std::max(h, 0);
    // The inner part: pixels whose neighbours w across and h up and down are all inside.
    Region inner = region;
    // For a square 0 to 10 and w = 1, the shifted copies 1 to 11 and -1 to 9 leave 1 to 9, so the
    // frame is one pixel wide at each side. With w and h both 0, inner equals the region and
    // nothing is painted.
    inner = inner.Intersect(region.Offsetted({w, 0}));
    inner = inner.Intersect(region.Offsetted({-w, 0}));
    inner = inner.Intersect(region.Offsetted({0, h}));
    inner = inner.Intersect(region.Offsetted({0, -h}));
    FillRgn(region.Subtract(inner), brush);
}

// Ignores the mix mode. Returns black when there is no image or the point is clipped away, which
// looks the same as having set a black pixel.
Colour DrawContext::SetPixel(Point p, Colour c) {
    Impl& d = *d_;
    if (!d.image)
        return Colour();
    const Point q = p + d.origin;
    if (!d.InClip(q.x, q.y))
        return Colour();
    d.BeginDirect();
    d.image->Row(q.y)[q.x] = c.Pixel();
    return c;
}

Colour DrawContext::GetPixel(Point p) const {
    Impl& d = *d_;
    if (!d.image)
        return Colour();
    // Needed for a read too: it flushes Cairo's pending drawing so that the value is current. The
    // clip is not consulted.
    d.BeginDirect();
    return d.image->GetPixel(p.x + d.origin.x, p.y + d.origin.y);
}

// Row i gets top + (bottom - top) * i / h, so the first row has the top colour and the last stops
// just short of the bottom one. From 0 to 100 over 4 rows gives 0, 25, 50, 75.
void DrawContext::GradientFillV(const Rect& r0, Colour top, Colour bottom) {
    Impl& d = *d_;
    if (!d.image)
        return;
    const Rect r = r0.Normalized();
    const int h = r.Height();
    if (h <= 0 || r.Width() <= 0)
        return;
    // One colour per row; the clip's rectangles are walked once, band by band.
    auto lerp = [h](int a, int b, int i) { return uint8_t(a + (b - a) * i / h); };
    std::vector<uint32_t> rows(static_cast<size_t>(h));
    for (int i = 0; i < h; ++i)
        rows[size_t(i)] = Colour(lerp(top.r, bottom.r, i), lerp(top.g, bottom.g, i),
                                 lerp(top.b, bottom.b, i))
                              .Pixel();
    const Rect rd = r.Offset(d.origin);
    d.ForEachClipPart(rd, [&](const Rect& part) {
        for (int y = part.top; y < part.bottom; ++y) {
            uint32_t* row = d.image->Row(y);
            // Indexed from the top of the whole rectangle and not of the part, so clipping does
            // not shift the colours.
            std::fill(row + part.left, row + part.right, rows[size_t(y - rd.top)]);
        }
    });
}

void DrawContext::PatBlt(const Rect& r) {
    FillRect(r, *d_->st.brush);
}

// --- Text ---

void DrawContext::TextOut(int x, int y, std::wstring_view text) {
    Impl& d = *d_;
    if (!d.image)
        return;
    const Font& font = *d.st.font;
    const TextMetrics m = font.Metrics();
    // The false argument is the one DrawText derives from DT_NOPREFIX, so text here is handled as
    // under that flag.
    const int width = line_width(font, text, false);
    // Alignment values are fields of several bits that must be compared whole: TA_CENTER (6)
    // contains the bit of TA_RIGHT (2), and TA_BASELINE (24) that of TA_BOTTOM (8).
    const unsigned h_align = d.st.align & 6u;
    const unsigned v_align = d.st.align & 24u;
    int left = x;
    if (h_align == TA_CENTER) {
        // With x = 100 and a width of 30 the text starts at 85.
        left = x - width / 2;
    } else if (h_align == TA_RIGHT) {
        left = x - width;
    }
    int top = y;
    if (v_align == TA_BASELINE) {
        top = y - m.ascent;
    } else if (v_align == TA_BOTTOM) {
        top = y - m.height;
    }
    if (d.st.bkMode == BkMode::Opaque)
        d.FillDevice(Rect(left, top, left + width, top + m.height).Offset(d.origin), d.st.bk,
                     Rop2::CopyPen);
    // Fetched after the background fill, since that wrote pixels directly and Cairo has to be told
    // before it draws on them.
    cairo_t* c = d.Cairo();
    if (!c)
        return;
    cairo_save(c);
    // Cairo() turns antialiasing off; it is switched to grey for the text and cairo_restore undoes
    // it.
    cairo_set_antialias(c, CAIRO_ANTIALIAS_GRAY);
    set_source(c, d.st.text);
    // show_line gets the baseline, hence the ascent added to the top.
    show_line(c, font, text, false, left, top + m.ascent);
    cairo_restore(c);
}

int DrawContext::DrawText(std::wstring_view text, Rect& rect, unsigned flags) {
    Impl& d = *d_;
    const Font& font = *d.st.font;
    const TextMetrics m = font.Metrics();
    const bool prefix = (flags & DT_NOPREFIX) == 0;
    const bool single = (flags & DT_SINGLELINE) != 0;
    // DT_SINGLELINE wins over DT_WORDBREAK when both are given.
    const bool wrap = (flags & DT_WORDBREAK) != 0 && !single;
    const std::vector<std::wstring> lines =
        split_text_lines(font, text, single, wrap, rect.Width(), prefix);
    std::vector<int> widths(lines.size());
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        widths[i] = line_width(font, lines[i], prefix);
        widest = std::max(widest, widths[i]);
    }
    const int text_h = int(lines.size()) * m.height;
    // Measures without drawing, so it also works with no image. The rectangle keeps its top left
    // corner and takes the size of the text.
    if (flags & DT_CALCRECT) {
        rect.right = rect.left + widest;
        rect.bottom = rect.top + text_h;
        return text_h;
    }
    int top = rect.top;
    // Vertical placement applies to single-line text alone; several lines start at the top.
    if (single && (flags & DT_VCENTER)) {
        top = rect.top + (rect.Height() - text_h) / 2;
    } else if (single && (flags & DT_BOTTOM)) {
        top = rect.bottom - text_h;
    }
    // For a rectangle 40 high and text 16 high, DT_VCENTER puts the top at 12 and returns 28, the
    // distance from the rectangle's top to the bottom of the text.
    const int result =
        single && (flags & (DT_VCENTER | DT_BOTTOM)) ? top + text_h - rect.top : text_h;
    if (!d.image)
        return result;

    // The application clip is narrowed to the rectangle for the time of the drawing, and this copy
    // is put back at the end.
    const std::optional<Region> saved_clip = d.st.appClip;
    if (!(flags & DT_NOCLIP)) {
        const Region r(rect.Normalized());
        d.st.appClip = saved_clip ? saved_clip->Intersect(r) : r;
        d.InvalidateClip();
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = rect.left;
        if (flags & DT_CENTER) {
            // A line wider than the rectangle sticks out equally on both sides: 130 in a width of
            // 100 starts 15 to the left.
            x = rect.left + (rect.Width() - widths[i]) / 2;
        } else if (flags & DT_RIGHT) {
            x = rect.right - widths[i];
        }
        const int y = top + int(i) * m.height;
        if (d.st.bkMode == BkMode::Opaque)
            d.FillDevice(Rect(x, y, x + widths[i], y + m.height).Offset(d.origin), d.st.bk,
                         Rop2::CopyPen);
        if (lines[i].empty())
            continue;
        cairo_t* c = d.Cairo();
        // Leaves the loop and not the method, so that the clip is still restored below.
        if (!c)
            break;
        cairo_save(c);
        cairo_set_antialias(c, CAIRO_ANTIALIAS_GRAY);
        set_source(c, d.st.text);
        show_line(c, font, lines[i], prefix, x, y + m.ascent);
        cairo_restore(c);
    }
    if (!(flags & DT_NOCLIP)) {
        d.st.appClip = saved_clip;
        d.InvalidateClip();
    }
    return result;
}

Size DrawContext::GetTextExtent(std::wstring_view text) const {
    return d_->st.font->Measure(text);
}

TextMetrics DrawContext::GetTextMetrics() const {
    return d_->st.font->Metrics();
}

// --- Blits ---

namespace {

// The top byte of an RGB24 pixel is unused, but in an ARGB32 image it is alpha, so it is set to
// opaque. Other pairs of formats keep the word as it is.
uint32_t convert_pixel(uint32_t p, PixelFormat from, PixelFormat to) {
    if (to == PixelFormat::Argb32 && from == PixelFormat::Rgb24)
        return p | 0xFF000000u;
    return p;
}

}  // namespace

void DrawContext::BitBlt(const Rect& dst0, const Image& src, Point src_pt) {
    Impl& d = *d_;
    if (!d.image || src.IsEmpty())
        return;
    const Rect dst = dst0.Normalized().Offset(d.origin);
    // Keep to the part whose source pixels exist.
    const Point shift = src_pt - dst.TopLeft();  // source = destination + shift
    // With the destination at 10 and the source point at 0, shift is -10, so a source 50 wide can
    // serve 10 to 60. Destination pixels beyond that stay unchanged.
    const Rect usable = dst.Intersect(src.Bounds().Offset(-shift.x, -shift.y));
    const Region& cl = d.Clip();
    if (usable.IsEmpty() || !d.clipBox.Intersects(usable))
        return;
    d.BeginDirect();
    // Copying within one image (scrolling) reads from a snapshot of the source rows, so
    // the order of the clip rectangles does not matter.
    const bool same = &src == d.image;
    std::vector<uint32_t> snapshot;
    const Rect src_area = usable.Offset(shift);
    if (same) {
        // Holds just the rows and columns that will be read, so its index starts at the corner of
        // src_area.
        snapshot.resize(size_t(src_area.Width()) * src_area.Height());
        for (int y = 0; y < src_area.Height(); ++y)
            std::memcpy(&snapshot[size_t(y) * src_area.Width()],
                        src.Row(src_area.top + y) + src_area.left, size_t(src_area.Width()) * 4);
    }
    const PixelFormat sf = src.Format(), df = d.image->Format();
    for (const Rect& k : cl.Rects()) {
        const Rect part = k.Intersect(usable);
        if (part.IsEmpty())
            continue;
        for (int y = part.top; y < part.bottom; ++y) {
            const uint32_t* s =
                same ? &snapshot[size_t(y + shift.y - src_area.top) * src_area.Width() +
                                 (part.left + shift.x - src_area.left)]
                     : src.Row(y + shift.y) + part.left + shift.x;
            uint32_t* o = d.image->Row(y) + part.left;
            // The words can be copied whole when the formats match, or when the target ignores the
            // top byte.
            if (sf == df || df == PixelFormat::Rgb24) {
                std::memcpy(o, s, size_t(part.Width()) * 4);
            } else {
                for (int i = 0; i < part.Width(); ++i)
                    o[i] = convert_pixel(s[i], sf, df);
            }
        }
    }
}

void DrawContext::BitBlt(const Rect& dst, const DrawContext& src, Point src_pt) {
    if (!src.Target())
        return;
    // Flushes what the source context has drawn through Cairo, so that the copy sees it.
    src.d_->BeginDirect();
    // The source point is in that context's coordinates, and adding its origin gives pixels of its
    // image.
    BitBlt(dst, *src.Target(), src_pt + src.Origin());
}

namespace {

// Nearest source index for destination offset i of n, over a source span of m pixels.
inline int nearest(int i, int n, int m) {
    // Takes the source pixel under the centre of the destination pixel. Stretching 2 to 4 picks 0,
    // 0, 1, 1; shrinking 4 to 2 picks 1 and 3. For i in 0 to n - 1 the result stays in 0 to m - 1.
    return int((int64_t(2 * i + 1) * m) / (2 * int64_t(n)));
}

}  // namespace

void DrawContext::StretchBlt(const Rect& dst0, const Image& src, const Rect& src_rect,
                             StretchFilter filter, bool mirrored) {
    Impl& d = *d_;
    if (!d.image || src.IsEmpty())
        return;
    const Rect dst = dst0.Normalized();
    const Rect sr = src_rect.Normalized();
    if (dst.IsEmpty() || sr.IsEmpty())
        return;
    if (filter == StretchFilter::Nearest || (dst.GetSize() == sr.GetSize() && !mirrored)) {
        // Equal sizes without mirroring need no scaling, so whichever filter was asked for, the
        // pixels are copied exactly.
        if (dst.GetSize() == sr.GetSize() && !mirrored) {
            BitBlt(dst, src, sr.TopLeft());
            return;
        }
        const Rect ddev = dst.Offset(d.origin);
        const Region& cl = d.Clip();
        if (!d.clipBox.Intersects(ddev))
            return;
        d.BeginDirect();
        const PixelFormat sf = src.Format(), df = d.image->Format();
        const Rect sb = src.Bounds();
        for (const Rect& k : cl.Rects()) {
            const Rect part = k.Intersect(ddev);
            for (int y = part.top; y < part.bottom; ++y) {
                // Measured from the full destination and not from the clipped part, so a partial
                // repaint picks the same source pixels as a whole one.
                const int sy = sr.top + nearest(y - ddev.top, ddev.Height(), sr.Height());
                // The source rectangle may reach past the image; destination pixels with no source
                // keep their old contents.
                if (sy < sb.top || sy >= sb.bottom)
                    continue;
                const uint32_t* srow = src.Row(sy);
                uint32_t* o = d.image->Row(y);
                for (int x = part.left; x < part.right; ++x) {
                    int i = x - ddev.left;
                    if (mirrored)
                        i = ddev.Width() - 1 - i;
                    const int sx = sr.left + nearest(i, ddev.Width(), sr.Width());
                    if (sx < sb.left || sx >= sb.right)
                        continue;
                    o[x] = convert_pixel(srow[sx], sf, df);
                }
            }
        }
        return;
    }
    cairo_t* c = d.Cairo();
    if (!c)
        return;
    cairo_save(c);
    // cairo_paint covers the whole clip, so the clip is cut to the destination first. dst has no
    // origin added, as Cairo's matrix already holds it.
    cairo_rectangle(c, dst.left, dst.top, dst.Width(), dst.Height());
    cairo_clip(c);
    // Mirroring starts from the right edge with a negative scale. Source width 50 onto 100 to 200
    // gives a scale of -2: the source's left edge lands on 200 and its right edge on 100.
    cairo_translate(c, mirrored ? dst.right : dst.left, dst.top);
    cairo_scale(c, (mirrored ? -1.0 : 1.0) * dst.Width() / sr.Width(),
                double(dst.Height()) / sr.Height());
    cairo_set_source_surface(c, src.CairoSurface(), -sr.left, -sr.top);
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
    // Repeats the image's edge pixels outwards, so that the filter does not blend its borders with
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
    // Replaces the target pixels, alpha included, where OVER would blend them.
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_restore(c);
}

void DrawContext::TransparentBlt(const Rect& dst0, const Image& src, const Rect& src_rect,
                                 Colour key, bool mirrored) {
    Impl& d = *d_;
    if (!d.image || src.IsEmpty())
        return;
    const Rect ddev = dst0.Normalized().Offset(d.origin);
    const Rect sr = src_rect.Normalized();
    if (ddev.IsEmpty() || sr.IsEmpty())
        return;
    const Region& cl = d.Clip();
    if (!d.clipBox.Intersects(ddev))
        return;
    d.BeginDirect();
    // The key is compared on the colour bits alone, so the top byte of a source pixel cannot
    // prevent a match.
    const uint32_t k = key.Pixel() & 0x00FFFFFFu;
    const bool argb = src.Format() == PixelFormat::Argb32;
    const PixelFormat df = d.image->Format();
    const Rect sb = src.Bounds();
    for (const Rect& c : cl.Rects()) {
        const Rect part = c.Intersect(ddev);
        for (int y = part.top; y < part.bottom; ++y) {
            const int sy = sr.top + nearest(y - ddev.top, ddev.Height(), sr.Height());
            if (sy < sb.top || sy >= sb.bottom)
                continue;
            const uint32_t* srow = src.Row(sy);
            uint32_t* o = d.image->Row(y);
            for (int x = part.left; x < part.right; ++x) {
                int i = x - ddev.left;
                if (mirrored)
                    i = ddev.Width() - 1 - i;
                const int sx = sr.left + nearest(i, ddev.Width(), sr.Width());
                if (sx < sb.left || sx >= sb.right)
                    continue;
                const uint32_t p = srow[sx];
                if ((p & 0x00FFFFFFu) == k)
                    continue;
                // Fully transparent source pixels are skipped whatever their colour bits. Partly
                // transparent ones are not blended but written at full strength.
                if (argb && (p >> 24) == 0)
                    continue;
                o[x] = df == PixelFormat::Argb32 ? (p | 0xFF000000u) : p;
            }
        }
    }
}

void DrawContext::AlphaBlend(const Rect& dst0, const Image& src, const Rect& src_rect,
                             uint8_t constant_alpha) {
    Impl& d = *d_;
    if (!d.image || src.IsEmpty())
        return;
    const Rect dst = dst0.Normalized();
    const Rect sr = src_rect.Normalized();
    if (dst.IsEmpty() || sr.IsEmpty())
        return;
    cairo_t* c = d.Cairo();
    if (!c)
        return;
    cairo_save(c);
    cairo_rectangle(c, dst.left, dst.top, dst.Width(), dst.Height());
    cairo_clip(c);
    cairo_translate(c, dst.left, dst.top);
    cairo_scale(c, double(dst.Width()) / sr.Width(), double(dst.Height()) / sr.Height());
    cairo_set_source_surface(c, src.CairoSurface(), -sr.left, -sr.top);
    // At equal size nearest sampling keeps the source pixels as they are; otherwise the smoother
    // filter is used.
    cairo_pattern_set_filter(cairo_get_source(c), dst.GetSize() == sr.GetSize()
                                                      ? CAIRO_FILTER_NEAREST
                                                      : CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
    // The constant multiplies the source's own alpha, and the OVER operator set by Cairo() does
    // the blending: 255 leaves the source alone and 0 draws nothing.
    cairo_paint_with_alpha(c, constant_alpha / 255.0);
    cairo_restore(c);
}

// --- Access ---

cairo_t* DrawContext::Cairo() {
    // The caller gets the shared context with clip and origin applied, or null without an image.
    // Changes to its state should be saved and restored, and it should be fetched again after
    // direct writes.
    return d_->Cairo();
}
void DrawContext::BeginDirect() {
    d_->BeginDirect();
}
// Marks the image dirty at once and clears the flag, so that the next Cairo() call does not repeat
// it. If this is not called, Cairo() does the marking itself.
void DrawContext::EndDirect() {
    if (d_->image) {
        d_->image->MarkDirty();
        d_->directUsed = false;
    }
}

}  // namespace gfx
