/*
 * Finds the smallest rectangle around the pixels that differ from a background, and compares two
 * images pixel by pixel. Both read pixels one at a time and change neither image.
 */
#pragma once
// The box of the pixels that differ from a background colour.

#include <algorithm>

#include "platform/gfx/image.h"

namespace test {

struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool empty = true;
    // Edges 3 and 8 give 11; halving would lose the .5.
    int CentreX2() const { return left + right; }  // twice the centre, exact
    int CentreY2() const { return top + bottom; }
};

inline InkBox ink_box(const gfx::Image& image, gfx::Colour background, gfx::Rect area = {}) {
    // The default area means the whole image; a given one is not clipped.
    if (area.IsEmpty())
        area = image.Bounds();
    InkBox box;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (image.GetPixel(x, y) == background)
                continue;
            if (box.empty) {
                // The first hit seeds the box; growing from zeros would pin left and top at 0.
                box = {x, y, x + 1, y + 1, false};
            } else {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

inline bool same_pixels(const gfx::Image& a, const gfx::Image& b) {
    if (a.GetSize() != b.GetSize())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.GetPixel(x, y) == b.GetPixel(x, y)))
                return false;
    return true;
}

}  // namespace test
