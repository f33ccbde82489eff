/*
 * Fills a 256-row colour table by interpolating between fixed anchors, and makes the matching pens
 * and brushes on demand. Get hands out one shared const instance whose constructor computes just
 * the colours, so these can be read without creating drawing objects. EnsureColourMapTools later
 * fills the mutable pen and brush arrays of that same instance.
 */
#include "graphs/spectrogram_palette.h"

#include <cmath>

namespace {

struct Anchor {
    int32_t index;
    gfx::Colour colour;
};

// The telling rows of the map; the rows between two anchors are interpolated.
constexpr Anchor kAnchors[] = {
    {0, {0, 0, 0}},       {32, {0, 0, 112}},     {64, {35, 0, 150}},
    {96, {95, 0, 150}},   {128, {170, 1, 148}},  {160, {225, 91, 35}},
    {192, {249, 161, 0}}, {224, {255, 214, 68}}, {255, {255, 255, 255}},
};

// Linear per 8-bit channel, rounded half up.
uint8_t between(uint8_t a, uint8_t b, int32_t step, int32_t steps) {
    // Halfway from red 0 at row 32 to red 35 at row 64, step 16 of 32 gives 17.5 + 0.5, floored to
    // 18.
    return uint8_t(std::floor(a + (double(b) - double(a)) * step / steps + 0.5));
}

}  // namespace

SpectrogramPalette::SpectrogramPalette() {
    for (size_t k = 0; k + 1 < std::size(kAnchors); ++k) {
        const Anchor& a = kAnchors[k];
        const Anchor& b = kAnchors[k + 1];
        const int32_t steps = b.index - a.index;
        // Both ends are included, so an inner anchor is written twice with the same colour. The
        // anchors must rise strictly from 0 to 255, or rows stay unset or steps becomes 0.
        for (int32_t i = a.index; i <= b.index; ++i) {
            const int32_t s = i - a.index;
            colours_[size_t(i)] = gfx::Colour(between(a.colour.r, b.colour.r, s, steps),
                                              between(a.colour.g, b.colour.g, s, steps),
                                              between(a.colour.b, b.colour.b, s, steps));
        }
    }
}

void EnsureColourMapTools() {
    const SpectrogramPalette& palette = SpectrogramPalette::Get();
    if (palette.toolsBuilt_)
        return;
    palette.toolsBuilt_ = true;
    for (size_t i = 0; i < palette.colours_.size(); ++i) {
        palette.pens_[i] = gfx::Pen::Create(gfx::PenStyle::Solid, 1, palette.colours_[i]);
        palette.brushes_[i] = gfx::Brush::Create(palette.colours_[i]);
    }
}

const SpectrogramPalette& SpectrogramPalette::Get() {
    static const SpectrogramPalette palette;
    return palette;
}
