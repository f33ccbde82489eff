#pragma once
// A drawing context with GDI's state model, over an Image (a window's part of the frame
// buffer, or a memory picture), or a measuring context that draws nothing.
//
// Coordinates are the context's own (a window's client coordinates): the point (0, 0) is
// the origin given at construction, in image pixels. The clip given at construction is the
// system clip (a paint's update area or a window's visible area, in the context's own
// coordinates); SelectClip* sets the application clip, which is intersected with it. The
// image's bounds always clip.
//
// State (GDI's): the selected pen, brush and font (each Select* returns the previous one),
// text colour (black), background colour (white) and mode (opaque), text alignment
// (TA_LEFT | TA_TOP), mix mode (copy), arc direction (counter-clockwise), current point
// (0, 0), clip. SaveDC/RestoreDC keep a stack of all of it; SavedState is the scoped form.
// Defaults: black pen, white brush, system font.
//
// Pixel rules (where this differs from plain Cairo on purpose):
// - GDI pixel i is the point i. Fills (rectangles, polygons, ellipses, pies) take integer
//   corners as they are and exclude the right and bottom edge.
// - LineTo never draws its end point. 1-pixel lines (solid or dotted, copy or XOR) use
//   the layer's own Bresenham rasteriser, written straight into the pixels; wider pens use
//   Cairo without anti-aliasing, with round joins and the pen's caps (round, or flat).
// - A 1-pixel pen outlines a rectangle on its edge pixels (left .. right - 1); with the null
//   pen a rectangle, ellipse, pie or polygon is one pixel narrower and lower. An
//   inside-frame pen draws wholly inside the figure.
// - Dotted pens are 3 pixels on, 3 off, carried along connected segments; the gaps take the
//   background colour only in opaque mode.
// - XOR mode: every covered pixel's RGB ^= the colour. A filled figure is filled with the
//   brush, then outlined with the pen, so drawing it twice restores every pixel.
// - Solid copy-mode fills under a rectangle-list clip, pixels, spans and 1:1 copies are
//   direct pixel writes; one Cairo context serves the whole life of a drawing context.
//
// Text: TextOut with the alignment, DrawText with Windows' flags (values below), measuring
// that agrees with drawing (line i at top + i x text height, baseline at the ascent).
//
// A DrawContext belongs to one thread at a time and refers to its image, which must outlive
// it. It does not lock the image; a caller that shares an image with another thread holds
// the image's lock around the drawing.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/gfx/pen.h"
#include "platform/gfx/region.h"

typedef struct _cairo cairo_t;

namespace gfx {

// DrawText flags (Windows' values).
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;

// Text alignment of TextOut (Windows' values).
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

enum class BkMode { Transparent = 1, Opaque = 2 };
enum class Rop2 { XorPen = 7, CopyPen = 13 };
enum class ArcDirection { CounterClockwise = 1, Clockwise = 2 };
enum class StretchFilter { Nearest, Smooth };

class DrawContext {
  public:
    // The measuring context: a screen context for measuring text; drawing does nothing.
    DrawContext();
    // A context over an image. origin: where the context's (0, 0) lies in the image.
    // clip: the system clip in the context's coordinates (null: the whole image).
    explicit DrawContext(Image& target, Point origin = {}, const Region* clip = nullptr);
    ~DrawContext();
    DrawContext(DrawContext&&) noexcept;
    DrawContext& operator=(DrawContext&&) noexcept;
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // The image drawn into (null for the measuring context) and the origin in it.
    Image* Target() const;
    Point Origin() const;
    bool IsMeasuring() const { return Target() == nullptr; }

    // --- State ---
    PenPtr SelectPen(PenPtr pen);
    BrushPtr SelectBrush(BrushPtr brush);
    FontPtr SelectFont(FontPtr font);
    const PenPtr& GetPen() const;
    const BrushPtr& GetBrush() const;
    const FontPtr& GetFont() const;

    Colour SetTextColor(Colour c);
    Colour GetTextColor() const;
    Colour SetBkColor(Colour c);
    BkMode SetBkMode(BkMode m);
    BkMode GetBkMode() const;
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const;
    Rop2 SetROP2(Rop2 mode);
    Rop2 GetROP2() const;
    ArcDirection SetArcDirection(ArcDirection dir);
    ArcDirection GetArcDirection() const;

    // Sets the current point; returns the previous one.
    Point MoveTo(Point p);
    Point MoveTo(int x, int y) { return MoveTo(Point{x, y}); }
    Point GetCurrentPosition() const;

    // Pushes the whole state; returns the new depth (>= 1).
    int SaveDC();
    // Pops to a depth from SaveDC, or relative when negative (-1: the last save).
    // False (nothing changed) for a depth that is not on the stack.
    bool RestoreDC(int saved);

    // --- Clip ---
    // The application clip (context coordinates); null or ClipNone removes it.
    void SelectClipRgn(const Region* region);
    void SelectClipRect(const Rect& r);
    void ClipNone() { SelectClipRgn(nullptr); }
    // The clip in force: system clip, application clip and image bounds.
    Region GetClipRegion() const;
    Rect GetClipBox() const;
    // True when some pixel of the rectangle can be drawn.
    bool RectVisible(const Rect& r) const;

    // --- Aliased drawing (GDI) ---
    // Line from the current point to p, without p; p becomes the current point.
    void LineTo(Point p);
    void LineTo(int x, int y) { LineTo(Point{x, y}); }
    // Connected lines; the last point is not drawn; the current point is not used or moved.
    void Polyline(std::span<const Point> points);
    // Fills with a brush (a copy, whatever the mix mode); a null brush draws nothing.
    void FillRect(const Rect& r, const Brush& brush);
    void FillSolidRect(const Rect& r, Colour c);
    // A one-pixel frame with a brush on the edge pixels of the rectangle.
    void FrameRect(const Rect& r, const Brush& brush);
    // Pen outline, brush interior.
    void Rectangle(const Rect& r);
    void Rectangle(int l, int t, int r, int b) { Rectangle(Rect(l, t, r, b)); }
    void Ellipse(const Rect& r);
    // The pie of the ellipse in r between the radials through start and end, in the arc
    // direction.
    void Pie(const Rect& r, Point start, Point end);
    void Arc(const Rect& r, Point start, Point end);
    // Alternate fill with the brush, closed outline with the pen.
    void Polygon(std::span<const Point> points);
    // Fills a region with a brush.
    void FillRgn(const Region& region, const Brush& brush);
    // Frames a region's border with a brush, w pixels wide at vertical edges, h at
    // horizontal ones (drawn inside the region).
    void FrameRgn(const Region& region, const Brush& brush, int w, int h);
    // Sets a pixel; returns the colour set (or black when outside the clip).
    Colour SetPixel(Point p, Colour c);
    Colour SetPixel(int x, int y, Colour c) { return SetPixel(Point{x, y}, c); }
    // The pixel's colour; black outside the image.
    Colour GetPixel(Point p) const;
    Colour GetPixel(int x, int y) const { return GetPixel(Point{x, y}); }
    // Vertical two-colour gradient, per row from top to bottom colour, 8-bit channels.
    void GradientFillV(const Rect& r, Colour top, Colour bottom);
    // Pattern copy of the selected brush into the rectangle (copy whatever the mix mode).
    void PatBlt(const Rect& r);

    // --- Double-precision entries (coordinates that may be huge or not finite) ---
    // The line from (x0, y0) towards (x1, y1) as LineTo draws it, after cutting it to the
    // clip box grown by the pen width and truncating the cut ends toward zero; a line
    // wholly inside the grown box is drawn exactly as MoveTo/LineTo of its truncated ends.
    // Nothing for a coordinate that is not finite or a line that misses the box. The
    // current point is neither used nor moved.
    void LineD(double x0, double y0, double x1, double y1);
    // Ellipse of (X - r, Y - r, X + r, Y + r), X and Y the centre truncated toward zero;
    // nothing for a centre that is not finite or a circle wholly outside the clip box.
    void CircleD(double cx, double cy, int r);

    // --- Text ---
    // Draws at (x, y) by the text alignment; opaque mode fills the text cell.
    void TextOut(int x, int y, std::wstring_view text);
    // Windows' DrawText; returns the text height (see the flag rules in the layer notes);
    // with DT_CALCRECT rect's right and bottom become the extent and nothing is drawn.
    int DrawText(std::wstring_view text, Rect& rect, unsigned flags);
    int DrawText(std::wstring_view text, const Rect& rect, unsigned flags) {
        Rect r = rect;
        return DrawText(text, r, flags);
    }
    // The extent of a text in the selected font ("\n" breaks lines, "&" is plain).
    Size GetTextExtent(std::wstring_view text) const;
    TextMetrics GetTextMetrics() const;

    // --- Blits (source coordinates in the source image's pixels) ---
    // 1:1 copy; overlapping copies within one image are safe (scrolling).
    void BitBlt(const Rect& dst, const Image& src, Point src_pt);
    // Copy from another context (source point in that context's coordinates).
    void BitBlt(const Rect& dst, const DrawContext& src, Point src_pt);
    // Stretches the source rectangle over the destination; mirrored flips it left to right.
    void StretchBlt(const Rect& dst, const Image& src, const Rect& src_rect,
                    StretchFilter filter = StretchFilter::Nearest, bool mirrored = false);
    // Copies the pixels that are not the key colour, stretched nearest when sizes differ
    // (fully transparent pixels of an ARGB32 source are skipped too).
    void TransparentBlt(const Rect& dst, const Image& src, const Rect& src_rect, Colour key,
                        bool mirrored = false);
    // Blends a premultiplied ARGB32 (or opaque RGB24) source with a constant alpha on top.
    void AlphaBlend(const Rect& dst, const Image& src, const Rect& src_rect,
                    uint8_t constant_alpha = 255);

    // --- Access for the layer's own drawing (anti-aliased graphics, pictures) ---
    // The Cairo context of this drawing context: device units = context coordinates,
    // clipped to the clip in force, aliasing and operator left to the caller (who saves
    // and restores the Cairo state). Null for the measuring context.
    cairo_t* Cairo();
    // Flushes Cairo's pending work before direct pixel access, and back.
    void BeginDirect();
    void EndDirect();

    struct Impl;

  private:
    std::unique_ptr<Impl> d_;
};

// Saves a context's state for a scope and restores it on exit.
class SavedState {
  public:
    explicit SavedState(DrawContext& dc) : dc_(dc), level_(dc.SaveDC()) {}
    ~SavedState() { dc_.RestoreDC(level_); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

  private:
    DrawContext& dc_;
    int level_;
};

}  // namespace gfx
