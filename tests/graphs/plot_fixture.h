#pragma once
// The plot-area tests' style: fixed fonts, the value-field metrics measured in the label
// font, and one distinct colour per scheme pen, set in the program's drawing style for a
// test and reset afterwards; an image to draw into with helpers to probe its pixels.

#include <gtest/gtest.h>

#include <cstdint>

#include "graphs/plot_style.h"
#include "graphs/signal_window.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace test {

inline constexpr gfx::Colour kBackground{0, 0, 0};
inline constexpr gfx::Colour kCursorColour{255, 255, 255};
inline constexpr gfx::Colour kAxesColour{200, 200, 200};
inline constexpr gfx::Colour kGridColour{80, 80, 80};
inline constexpr gfx::Colour kTriggerColour{255, 255, 0};
inline constexpr gfx::Colour kFaultColour{255, 128, 0};
inline constexpr gfx::Colour kUndefinedColour{255, 0, 0};
inline constexpr gfx::Colour kSignalColour{0, 200, 255};
inline constexpr gfx::Colour kTextColour{250, 250, 250};

class PlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DrawingStyle& s = plot_style();
        s = DrawingStyle();
        const auto font = [](int height, bool bold) {
            return gfx::Font::Create(L"DejaVu Sans", height, bold ? 700 : 400);
        };
        s.Fonts[style::FontLabel] = font(-13, false);
        s.Fonts[style::FontLabelBold] = font(-13, true);
        s.Fonts[style::FontSmallBold] = font(-16, true);
        s.Fonts[style::FontNormal] = font(-19, false);
        s.Fonts[style::FontLarge] = font(-20, false);
        gfx::DrawContext measure;
        measure.SelectFont(s.Fonts[style::FontLabel]);
        const gfx::Size w1 = measure.GetTextExtent(L"+888888.88888");
        const int w2 = measure.GetTextExtent(L"+8888.8").cx;
        s.Metrics.valueFieldMetrics = {5, 5 + w1.cx, 5, 5 + w1.cy, 5 + w2, w1.cy, 0, 0};

        s.GraphColors[0] = kBackground;
        s.GraphColors[2] = kTextColour;
        s.GraphColors[13] = kFaultColour;
        const auto solid = [](int width, gfx::Colour c) {
            return gfx::Pen::Create(gfx::PenStyle::Solid, width, c);
        };
        for (auto& p : s.GraphPens)
            p = solid(1, kCursorColour);
        s.GraphPens[0] = solid(1, kCursorColour);
        s.GraphPens[4] = solid(1, kAxesColour);
        s.GraphPens[5] = gfx::Pen::Create(gfx::PenStyle::Dot, 1, kGridColour);
        s.GraphPens[6] = solid(1, kGridColour);
        s.GraphPens[7] = solid(3, kTriggerColour);
        s.GraphPens[9] = gfx::Pen::Create(gfx::PenStyle::Dot, 1, kFaultColour);
        s.GraphPens[14] = solid(2, kUndefinedColour);
        s.Markers.general.Set(kSignalColour);
        image_.Fill(kBackground);
    }
    void TearDown() override { plot_style() = DrawingStyle(); }

    // Pixels of the colour inside a rectangle (right and bottom excluded).
    int CountColour(const gfx::Rect& r, gfx::Colour c) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += image_.GetPixel(x, y) == c;
        return n;
    }
    int CountNotBackground(const gfx::Rect& r) const {
        return r.Width() * r.Height() - CountColour(r, kBackground);
    }
    bool Drawn(int x, int y) const { return image_.GetPixel(x, y) != kBackground; }

    gfx::Image image_{640, 480};
};

// A solid 1-pixel pen of a colour.
inline gfx::PenPtr pen_of(gfx::Colour c) {
    return gfx::Pen::Create(gfx::PenStyle::Solid, 1, c);
}

}  // namespace test
