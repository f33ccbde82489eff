#pragma once
// Colours of the drawing layer.
//
// Colour is an opaque 8-bit RGB value. The system's code stores colours as Windows
// COLORREF words (0x00BBGGRR: red in the low byte); FromColorRef and ToColorRef convert
// exactly, ignoring the top byte. Pixel() gives the 32-bit word of a Cairo RGB24 or ARGB32
// pixel (0xAARRGGBB in native order, alpha 0xFF), which is what the frame buffer holds.
//
// Argb is the colour of anti-aliased drawing: 0xAARRGGBB like the value the system's
// anti-aliased code passes, alpha 255 opaque, not premultiplied.

#include <cstdint>

namespace gfx {

using ColorRef = uint32_t;  // 0x00BBGGRR

// The COLORREF of three 8-bit channels.
constexpr ColorRef rgb(uint8_t r, uint8_t g, uint8_t b) {
    return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}

struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    constexpr Colour() = default;
    constexpr Colour(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}

    static constexpr Colour FromColorRef(ColorRef c) {
        return Colour(uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF));
    }
    constexpr ColorRef ToColorRef() const { return rgb(r, g, b); }

    // The native 32-bit pixel word of a Cairo RGB24/ARGB32 surface: 0xFFRRGGBB.
    constexpr uint32_t Pixel() const {
        return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }
    // The colour of an RGB24 pixel word (the unused top byte is ignored).
    static constexpr Colour FromPixel(uint32_t p) {
        return Colour(uint8_t((p >> 16) & 0xFF), uint8_t((p >> 8) & 0xFF), uint8_t(p & 0xFF));
    }

    constexpr bool operator==(const Colour&) const = default;
};

struct Argb {
    uint8_t a = 255;
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    constexpr Argb() = default;
    constexpr Argb(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue)
        : a(alpha), r(red), g(green), b(blue) {}
    constexpr Argb(Colour c, uint8_t alpha = 255) : a(alpha), r(c.r), g(c.g), b(c.b) {}

    // From and to the 0xAARRGGBB word.
    static constexpr Argb FromValue(uint32_t v) {
        return Argb(uint8_t(v >> 24), uint8_t((v >> 16) & 0xFF), uint8_t((v >> 8) & 0xFF),
                    uint8_t(v & 0xFF));
    }
    constexpr uint32_t Value() const {
        return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }
    constexpr Colour Rgb() const { return Colour(r, g, b); }

    constexpr bool operator==(const Argb&) const = default;
};

}  // namespace gfx
