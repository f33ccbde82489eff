#pragma once
// Fonts: shared immutable descriptions (face, height, weight) with their measurements.
//
// Height follows Windows' LOGFONT: negative = character height (the em size in pixels),
// positive = cell height (the font is scaled so that ascent + descent equals it), 0 = a
// default of 16 pixels cell height. Weight is 400 (normal) or 700 (bold); other values
// round to the nearer of the two. The screen has 96 pixels per inch.
//
// Faces resolve through the layer's own font configuration (see font_system.h): "Arial",
// "MS Sans Serif" and the system font to Liberation Sans, "Calibri" to Carlito, "Roboto
// Condensed" to Roboto Condensed; characters the face lacks come from DejaVu Sans only.
//
// A Font is immutable; it keeps its resolved Pango description, metrics and a bounded
// measuring cache behind a lock, so fonts may be shared and measured from any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace gfx {

constexpr int kScreenDpi = 96;

// Windows' MulDiv: a * b / c computed in 64 bits, rounded half away from zero; -1 when c is 0.
int mul_div(int a, int b, int c);

// The character height (negative LOGFONT height) of a size in points at 96 dpi.
inline int points_to_height(int points) {
    return -mul_div(points, kScreenDpi, 72);
}
// The same for a size in tenths of a point (point fonts).
inline int point_tenths_to_height(int tenths) {
    return -mul_div(tenths, kScreenDpi, 720);
}

// Whole-pixel font metrics, as GDI's TEXTMETRIC reports them.
struct TextMetrics {
    int height = 0;           // ascent + descent: the line height of drawing and measuring
    int ascent = 0;           // baseline below the top of the cell
    int descent = 0;          // cell bottom below the baseline
    int internalLeading = 0;  // height - the character (em) height
    int aveCharWidth = 0;     // advance of 'x'
};

class Font;
using FontPtr = std::shared_ptr<const Font>;

class Font {
  public:
    Font(std::wstring face, int height, int weight = 400);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static FontPtr Create(std::wstring face, int height, int weight = 400);
    // A font of a size in points (character height points x 96 / 72).
    static FontPtr FromPoints(std::wstring face, int points, bool bold = false);
    // A point font in tenths of a point.
    static FontPtr FromPointTenths(std::wstring face, int tenths, bool bold = false);
    // The stock system font: "MS Sans Serif" bold, cell height 16.
    static const FontPtr& System();

    const std::wstring& Face() const { return face_; }
    int Height() const { return height_; }
    int Weight() const { return weight_; }
    bool IsBold() const { return weight_ >= 550; }

    TextMetrics Metrics() const;
    // The size of a text measured as drawing lays it out: the widest line's advance by
    // lines x text height; "\n" breaks lines, "&" is an ordinary character.
    Size Measure(std::wstring_view text) const;
    // The font file that draws the character in this font (tests and diagnostics).
    std::string FileFor(char32_t ch) const;
    // How many characters of the one-line text no installed face can draw (tests and
    // diagnostics).
    int UnknownGlyphs(std::wstring_view text) const;

    // Private state of the text layer (layouts, metrics, measuring cache).
    struct Impl;
    Impl& impl() const { return *impl_; }

  private:
    std::wstring face_;
    int height_;
    int weight_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
