#pragma once
// Integer and floating-point geometry of the drawing layer.
//
// Rect follows Windows' RECT: left and top are inside, right and bottom are one past the
// last pixel, so the width is right - left and a rectangle with right <= left or
// bottom <= top is empty. Contains(Point) is true for left <= x < right, top <= y < bottom.
// Intersect and Union treat empty rectangles as nothing (the result of intersecting
// disjoint rectangles is the empty rectangle {0, 0, 0, 0}).
//
// PointF and RectF carry the float coordinates of anti-aliased drawing (x, y, width,
// height, as the anti-aliased code passes them).

#include <algorithm>

namespace gfx {

struct Point {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Point&) const = default;
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    int cx = 0;
    int cy = 0;
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr Rect() = default;
    constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    static constexpr Rect FromSize(Point origin, Size s) {
        return Rect(origin.x, origin.y, origin.x + s.cx, origin.y + s.cy);
    }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr Size GetSize() const { return {right - left, bottom - top}; }
    constexpr Point TopLeft() const { return {left, top}; }
    constexpr Point BottomRight() const { return {right, bottom}; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr bool Contains(int x, int y) const { return Contains(Point{x, y}); }
    // True when the two rectangles share at least one pixel.
    constexpr bool Intersects(const Rect& o) const {
        return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right && top < o.bottom &&
               o.top < bottom;
    }
    constexpr Rect Intersect(const Rect& o) const {
        Rect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom));
        return r.IsEmpty() ? Rect() : r;
    }
    // Smallest rectangle holding both (an empty one adds nothing).
    constexpr Rect Union(const Rect& o) const {
        if (IsEmpty())
            return o.IsEmpty() ? Rect() : o;
        if (o.IsEmpty())
            return *this;
        return Rect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                    std::max(bottom, o.bottom));
    }
    constexpr Rect Offset(int dx, int dy) const {
        return Rect(left + dx, top + dy, right + dx, bottom + dy);
    }
    constexpr Rect Offset(Point d) const { return Offset(d.x, d.y); }
    constexpr Rect Inflate(int dx, int dy) const {
        return Rect(left - dx, top - dy, right + dx, bottom + dy);
    }
    // Left/right and top/bottom swapped where they are reversed.
    constexpr Rect Normalized() const {
        return Rect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                    std::max(top, bottom));
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct PointF {
    float x = 0;
    float y = 0;
    constexpr bool operator==(const PointF&) const = default;
};

struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    constexpr bool operator==(const RectF&) const = default;
};

}  // namespace gfx
