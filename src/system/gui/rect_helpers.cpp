/*
 * Computes rectangles and points from other ones in integer arithmetic, without any shared state.
 * The centring functions find a middle first and then subtract half the size from it, so an odd
 * size has its spare pixel on the right or at the bottom. The overlap tests all come down to
 * ranges_overlap, called once for x and once for y. Functions that take a non-const reference
 * change the caller's object in place.
 */
#include "system/gui/rect_helpers.h"

#include <algorithm>
#include <cstdlib>

namespace utils {

namespace {

// Halves and sums in 64 bits, so coordinates near the int32 limits do not overflow.
int32_t mid(int32_t a, int32_t b) {
    // Truncation makes a negative odd sum round upwards: sides -3 and 0 give -1, sides 0 and 3
    // give 1.
    return static_cast<int32_t>((int64_t{a} + b) / 2);
}

bool ranges_overlap(int64_t a_from, int64_t a_to, int64_t b_from, int64_t b_to) {
    // Twice the distance of the centres is compared with the sum of the widths, which avoids
    // halves. 0..10 and 10..20 give 20 >= 20 and overlap; 0..10 and 11..20 give 19 against 21 and
    // do not. The absolute widths allow the ends in either order.
    const int64_t wa = std::llabs(a_to - a_from);
    const int64_t wb = std::llabs(b_to - b_from);
    const int64_t doubled_distance = std::llabs((b_from + b_to) - (a_from + a_to));
    return wa + wb >= doubled_distance;
}

}  // namespace

Rect bounding_rect(const std::vector<Point>& points) {
    if (points.empty())
        return {};
    // Starting from the first point instead of zeros keeps the origin out of the result. A single
    // point gives a rectangle of no width and height.
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

Rect center_in_rect(const Rect& r, Size size) {
    const int32_t left = mid(r.left, r.right) - size.cx / 2;
    const int32_t top = mid(r.top, r.bottom) - size.cy / 2;
    return {left, top, left + size.cx, top + size.cy};
}

Rect rect_around(Point centre, Size size) {
    const int32_t left = centre.x - size.cx / 2;
    const int32_t top = centre.y - size.cy / 2;
    return {left, top, left + size.cx, top + size.cy};
}

Rect rect_right_of(Point p, Size size) {
    const int32_t top = p.y - size.cy / 2;
    return {p.x, top, p.x + size.cx, top + size.cy};
}

void move_center_to(Rect& r, Point centre) {
    // Taken before any side changes, because right and bottom are rebuilt from them.
    const int32_t width = r.Width();
    const int32_t height = r.Height();
    r.left = centre.x - width / 2;
    r.top = centre.y - height / 2;
    r.right = r.left + width;
    r.bottom = r.top + height;
}

Point rect_center(const Rect& r) {
    return {mid(r.left, r.right), mid(r.top, r.bottom)};
}

int32_t center_x(const Rect& r) {
    // Half the width is added to the left side, so a negative position can differ by one from
    // rect_center: sides -3 and 0 give -2 here and -1 there.
    return r.left + r.Width() / 2;
}

int32_t center_y(const Rect& r) {
    return r.top + r.Height() / 2;
}

Point right_edge_middle(const Rect& r) {
    return {r.right, mid(r.top, r.bottom)};
}

Rect upper_half(const Rect& r) {
    return {r.left, r.top, r.right, mid(r.top, r.bottom)};
}

Rect lower_half(const Rect& r) {
    return {r.left, mid(r.top, r.bottom), r.right, r.bottom};
}

std::pair<Rect, Rect> split_rect_at(const Rect& r, int32_t h) {
    // h is not clamped; both parts lie within r only while h is between 0 and the height.
    return {{r.left, r.top, r.right, r.top + h}, {r.left, r.top + h, r.right, r.bottom}};
}

Rect square_around(const Rect& r) {
    Rect out = r;
    const int32_t width = r.Width();
    const int32_t height = r.Height();
    // Only the shorter direction grows, possibly beyond r: 100 x 40 with top 0 gets top 20 - 50 =
    // -30 and bottom 70.
    if (height < width) {
        out.top = mid(r.top, r.bottom) - width / 2;
        out.bottom = out.top + width;
    } else if (width < height) {
        out.left = mid(r.left, r.right) - height / 2;
        out.right = out.left + height;
    }
    return out;
}

Rect square_inside(const Rect& r) {
    Rect out = r;
    const int32_t width = r.Width();
    const int32_t height = r.Height();
    if (height > width) {
        out.top = mid(r.top, r.bottom) - width / 2;
        out.bottom = out.top + width;
    } else if (width > height) {
        out.left = mid(r.left, r.right) - height / 2;
        out.right = out.left + height;
    }
    return out;
}

Rect fit_rect(int32_t w, int32_t h, const Rect& box, bool enlarge, bool corner) {
    // Leaving here also keeps a zero out of the divisions below.
    if (w <= 0 || h <= 0) {
        const Point c = rect_center(box);
        return {c.x, c.y, c.x, c.y};
    }
    // 64-bit products: a large picture must not overflow into a wrong shape.
    int64_t width = box.Width();
    int64_t height = box.Height();
    // The picture keeps its size only when the box is larger in both directions; the fitting below
    // then leaves w x h unchanged.
    if (!enlarge && width > w && height > h) {
        width = w;
        height = h;
    }
    // The height at full box width decides which side limits. In a 100 x 100 box, a 200 x 100
    // picture gives 50 and becomes 100 x 50; a 100 x 200 one gives 200, too high, and is narrowed
    // to 50 x 100.
    const int64_t full_width_height = width * h / w;
    if (full_width_height > height) {
        width = height * w / h;
    } else {
        height = full_width_height;
    }
    int64_t left;
    int64_t top;
    if (corner) {
        left = box.right - width;
        top = box.bottom - height;
    } else {
        left = (int64_t{box.left} + box.right) / 2 - width / 2;
        top = (int64_t{box.top} + box.bottom) / 2 - height / 2;
    }
    return {static_cast<int32_t>(left), static_cast<int32_t>(top),
            static_cast<int32_t>(left + width), static_cast<int32_t>(top + height)};
}

bool rect_inside(const Rect& a, const Rect& b) {
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

bool rects_overlap(const Rect& a, const Rect& b) {
    return ranges_overlap(a.left, a.right, b.left, b.right) &&
           ranges_overlap(a.top, a.bottom, b.top, b.bottom);
}

bool rect_meets_any(const Rect& a, const std::vector<Rect>& list) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Rect& r) { return rects_overlap(a, r); });
}

bool boxes_overlap(int32_t x1_from, int32_t x1_to, int32_t y1_from, int32_t y1_to, int32_t x2_from,
                   int32_t x2_to, int32_t y2_from, int32_t y2_to) {
    return ranges_overlap(x1_from, x1_to, x2_from, x2_to) &&
           ranges_overlap(y1_from, y1_to, y2_from, y2_to);
}

bool points_differ(Point p, Point q, int32_t tolerance) {
    return std::llabs(int64_t{p.x} - q.x) > tolerance || std::llabs(int64_t{p.y} - q.y) > tolerance;
}

void stabilize_point(Point& current, Point& stored) {
    // The comparison is with the stored point, not the previous call, so slow drift cannot creep
    // through: with x stored as 100, 103 and 105 come back as 100, and 106 is taken over.
    if (points_differ(current, stored, 5)) {
        stored = current;
    } else {
        current = stored;
    }
}

}  // namespace utils
