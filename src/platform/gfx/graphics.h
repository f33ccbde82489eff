#pragma once
// Anti-aliased drawing on a DrawContext (the subset of GDI+ the program uses).
//
// Coordinates are floats in the context's coordinates with pixel centres on integers (the
// point (2, 3) is the centre of pixel (2, 3)); colours are ARGB; pen widths are floats in
// pixels. Pens are solid or dashed {4, 4} (dash and gap of four pen widths), with flat caps
// and miter joins, and optional filled arrow caps whose width and height are given in pen
// widths. Angles are degrees, 0 at three o'clock, positive clockwise on screen.
//
// A Graphics draws through the context's Cairo context and clip, ignoring its mix mode,
// pen and brush. BeginGroup/EndGroup paint what was drawn between them with one constant
// alpha (overlaps inside the group do not add up). Graphics objects are cheap; create one
// per drawing pass on the thread that owns the context.

#include <span>
#include <vector>

#include "platform/gfx/colour.h"
#include "platform/gfx/geometry.h"

namespace gfx {

class DrawContext;

struct ArrowCap {
    float width = 0;   // in pen widths; 0 = no cap
    float height = 0;  // in pen widths
};

struct AaPen {
    AaPen() = default;
    AaPen(Argb c, float w = 1.0f, bool dash = false) : colour(c), width(w), dashed(dash) {}

    Argb colour;
    float width = 1.0f;
    bool dashed = false;
    ArrowCap startCap;
    ArrowCap endCap;
};

// A path of figures made of lines and elliptical arcs.
class Path {
  public:
    void AddLine(PointF a, PointF b);
    void AddLines(std::span<const PointF> points);
    // The arc of the ellipse in the rectangle, from start over sweep degrees.
    void AddArc(const RectF& r, float start_deg, float sweep_deg);
    // Closes the current figure (a segment back to its first point); the next part starts
    // a new figure.
    void CloseFigure();

    struct Element {
        enum Kind { Line, Arc, Close } kind;
        PointF a, b;  // Line: from a to b
        RectF rect;   // Arc
        float start = 0, sweep = 0;
    };
    const std::vector<Element>& Elements() const { return elements_; }

  private:
    std::vector<Element> elements_;
};

class Graphics {
  public:
    explicit Graphics(DrawContext& dc);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void DrawLine(const AaPen& pen, PointF a, PointF b);
    void DrawLines(const AaPen& pen, std::span<const PointF> points);
    void DrawArc(const AaPen& pen, const RectF& r, float start_deg, float sweep_deg);
    void DrawEllipse(const AaPen& pen, const RectF& r);
    void FillEllipse(Argb colour, const RectF& r);
    void DrawPath(const AaPen& pen, const Path& path);
    void FillPath(Argb colour, const Path& path);

    void BeginGroup();
    // Paints the group with the constant alpha (0..255).
    void EndGroup(uint8_t alpha);

  private:
    DrawContext& dc_;
    int groups_ = 0;
};

}  // namespace gfx
