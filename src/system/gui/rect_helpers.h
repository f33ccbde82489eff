#pragma once
// Rectangle and point geometry on the drawing layer's rectangles (left, top, right,
// bottom, right and bottom exclusive) and points; every halving truncates towards zero.
// Stateless.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/geometry.h"

namespace utils {

using gfx::Point;
using gfx::Rect;
using gfx::Size;

// The smallest rectangle (min x, min y, max x, max y) holding the points; all 0 for none.
Rect bounding_rect(const std::vector<Point>& points);
// A rectangle of the size centred in the rectangle.
Rect center_in_rect(const Rect& r, Size size);
// left = x - cx / 2, top = y - cy / 2, of the given size.
Rect rect_around(Point centre, Size size);
// Starts at the point and is centred on it vertically.
Rect rect_right_of(Point p, Size size);
// Same size, moved so that left = x - width / 2 and top = y - height / 2.
void move_center_to(Rect& r, Point centre);
Point rect_center(const Rect& r);
int32_t center_x(const Rect& r);
int32_t center_y(const Rect& r);
Point right_edge_middle(const Rect& r);
Rect upper_half(const Rect& r);
Rect lower_half(const Rect& r);
// (top part of height h, the rest below it).
std::pair<Rect, Rect> split_rect_at(const Rect& r, int32_t h);
// The square of the larger side, centred on the rectangle.
Rect square_around(const Rect& r);
// The square of the smaller side, centred on the rectangle.
Rect square_inside(const Rect& r);

// The rectangle that shows a w x h picture in the box with its aspect ratio kept:
// scaled to fill the box in one direction (a smaller picture keeps its size unless
// enlarge is set), centred, or in the bottom-right corner with the corner flag. A
// picture with no width or height gives the empty rectangle at the box's centre.
Rect fit_rect(int32_t w, int32_t h, const Rect& box, bool enlarge, bool corner);

// a lies within b (borders may touch).
bool rect_inside(const Rect& a, const Rect& b);
// The x ranges and the y ranges both overlap or touch.
bool rects_overlap(const Rect& a, const Rect& b);
// a overlaps or touches at least one of the list; false for an empty list.
bool rect_meets_any(const Rect& a, const std::vector<Rect>& list);
// rects_overlap for two boxes given by their coordinate ranges.
bool boxes_overlap(int32_t x1_from, int32_t x1_to, int32_t y1_from, int32_t y1_to, int32_t x2_from,
                   int32_t x2_to, int32_t y2_from, int32_t y2_to);
// The points differ by more than the tolerance in x or in y.
bool points_differ(Point p, Point q, int32_t tolerance);
// Within 5 in x and y, the current point takes the stored value (the display stays
// still); otherwise the stored point takes the current value.
void stabilize_point(Point& current, Point& stored);

}  // namespace utils
