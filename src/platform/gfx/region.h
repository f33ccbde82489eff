#pragma once
// A set of pixels: a rectangle, a list of rectangles or a polygon.
//
// Every region is held as a canonical list of disjoint rectangles, sorted in bands from
// top to bottom and left to right within a band (vertically adjacent bands with the same
// spans are merged), so equal pixel sets compare equal whatever built them. A polygon
// region holds the pixels whose centres (x + 0.5, y + 0.5) lie inside the polygon by the
// chosen fill rule, as a polygon fill of the same points paints them.
//
// Values are plain copyable data; operations never touch shared state, so regions may be
// built on any thread.

#include <span>
#include <vector>

#include "platform/gfx/geometry.h"

namespace gfx {

enum class FillRule { Alternate, Winding };

class Region {
  public:
    // The empty region.
    Region() = default;
    explicit Region(const Rect& r);

    // The union of the rectangles (they may overlap).
    static Region FromRects(std::span<const Rect> rects);
    static Region FromPolygon(std::span<const Point> points, FillRule rule = FillRule::Winding);

    bool IsEmpty() const { return rects_.empty(); }
    // True when the region is exactly one rectangle.
    bool IsRect() const { return rects_.size() == 1; }
    // The disjoint rectangles, banded top to bottom, left to right.
    const std::vector<Rect>& Rects() const { return rects_; }
    Rect BoundingBox() const { return bounds_; }

    bool Contains(Point p) const;
    bool Contains(int x, int y) const { return Contains(Point{x, y}); }
    // True when some pixel of the rectangle is in the region.
    bool Intersects(const Rect& r) const;

    Region Union(const Region& o) const;
    Region Intersect(const Region& o) const;
    Region Intersect(const Rect& r) const { return Intersect(Region(r)); }
    Region Subtract(const Region& o) const;
    Region Subtract(const Rect& r) const { return Subtract(Region(r)); }

    void Offset(int dx, int dy);
    void Offset(Point d) { Offset(d.x, d.y); }
    Region Offsetted(Point d) const {
        Region r = *this;
        r.Offset(d);
        return r;
    }

    bool operator==(const Region& o) const { return rects_ == o.rects_; }

  private:
    friend class RegionBuilder;
    std::vector<Rect> rects_;
    Rect bounds_;
};

}  // namespace gfx
