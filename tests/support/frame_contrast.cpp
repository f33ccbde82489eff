#include "support/frame_contrast.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "widgets/colour_contrast.h"

namespace test {

namespace {

// Pixels of a glyph's core that the ink needs at least.
constexpr int kInkCore = 3;

}  // namespace

InkOnGround ink_on_ground(const gfx::Image& frame, const gfx::Rect& area) {
    std::map<uint32_t, int> colours;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, frame.Height()); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, frame.Width()); ++x)
            ++colours[frame.GetPixel(x, y).Pixel()];
    InkOnGround out;
    if (colours.empty())
        return out;
    uint32_t ground = 0;
    int most = -1;
    int all = 0;
    for (const auto& [colour, n] : colours) {
        all += n;
        if (n > most) {
            most = n;
            ground = colour;
        }
    }
    out.ground = gfx::Colour::FromPixel(ground);
    out.offGround = all - most;
    // The other colours, those that stand out most first: the ink is the colour of the
    // kInkCore-th pixel, so that a stray pixel or two do not make a text read better.
    std::vector<std::pair<double, uint32_t>> others;
    for (const auto& [colour, n] : colours)
        if (colour != ground)
            others.emplace_back(widgets::contrast_ratio(gfx::Colour::FromPixel(colour), out.ground),
                                colour);
    std::sort(others.rbegin(), others.rend());
    int counted = 0;
    for (const auto& [ratio, colour] : others) {
        counted += colours[colour];
        if (counted >= kInkCore) {
            out.ink = gfx::Colour::FromPixel(colour);
            out.inkPixels = colours[colour];
            out.ratio = ratio;
            break;
        }
    }
    return out;
}

}  // namespace test
