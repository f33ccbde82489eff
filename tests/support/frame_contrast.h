#pragma once
// How a text reads as drawn: an area of a frame (a captured window) taken apart into its
// ground, the area's most common colour, and its ink, the colour of the glyphs' cores, with
// the contrast ratio of the two (widgets/colour_contrast.h: 4.5 and above reads well).
// Anti-aliasing blends the edges of the glyphs with the ground, so the blends lie between
// ground and ink and the ink is the colour that stands out most; the two pixels that stand
// out most are set aside, so that a stray pixel does not make a text read better than it
// does. An area without ink (text drawn in the ground's colour, or none) gives the ratio 1.

#include "platform/gfx/colour.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace test {

struct InkOnGround {
    gfx::Colour ground;
    gfx::Colour ink;
    int inkPixels = 0;   // of the ink's colour (0: no ink)
    int offGround = 0;   // of any colour but the ground's
    double ratio = 1.0;  // of ink and ground
};

// The area is clipped to the frame.
InkOnGround ink_on_ground(const gfx::Image& frame, const gfx::Rect& area);

}  // namespace test
