/*
 * Computes how strongly two colours differ in brightness and, where that is too little, blends the
 * text colour in 255 steps towards white or black until it is enough.
 */
#include "widgets/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

double linear_channel(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t mix_channel(uint8_t from, uint8_t to, int step) {
    // The 127 with the sign of the difference rounds to the nearest value, as integer division
    // cuts towards zero; step 0 gives from and step 255 exactly to.
    return uint8_t(from + ((int(to) - int(from)) * step + (to >= from ? 127 : -127)) / 255);
}

}  // namespace

double relative_luminance(gfx::Colour c) {
    return 0.2126 * linear_channel(c.r) + 0.7152 * linear_channel(c.g) +
           0.0722 * linear_channel(c.b);
}

double contrast_ratio(gfx::Colour a, gfx::Colour b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

gfx::Colour readable_colour(gfx::Colour wanted, gfx::Colour background, double minimum) {
    if (contrast_ratio(wanted, background) >= minimum)
        return wanted;
    const gfx::Colour white(255, 255, 255);
    const gfx::Colour black(0, 0, 0);
    const gfx::Colour target =
        contrast_ratio(white, background) >= contrast_ratio(black, background) ? white : black;
    // The contrast grows with the share of the target: the first of the 255 steps that
    // reaches the minimum.
    int low = 0;
    int high = 255;
    // If the wanted colour lies on the far side of the background, the contrast first falls, but
    // those steps stay below the minimum like the start, so halving still finds one turning point.
    // If no smaller step suffices, low ends at 255, the pure target.
    while (low < high) {
        const int step = (low + high) / 2;
        const gfx::Colour mixed(mix_channel(wanted.r, target.r, step),
                                mix_channel(wanted.g, target.g, step),
                                mix_channel(wanted.b, target.b, step));
        if (contrast_ratio(mixed, background) >= minimum)
            high = step;
        else
            low = step + 1;
    }
    return gfx::Colour(mix_channel(wanted.r, target.r, low), mix_channel(wanted.g, target.g, low),
                       mix_channel(wanted.b, target.b, low));
}

}  // namespace widgets
