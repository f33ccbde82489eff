// The colour map's drawing tools: one solid one-pixel pen and one solid brush per colour,
// built once.

#include <gtest/gtest.h>

#include "graphs/spectrogram_palette.h"

namespace {

TEST(SpectrogramPalette, ColourMapToolsAreBuiltOnceInTheColoursOrder) {
    EnsureColourMapTools();
    const SpectrogramPalette& p = SpectrogramPalette::Get();
    const gfx::Pen* firstPen = p.Pen(17).get();
    const gfx::Brush* firstBrush = p.Brush(17).get();
    EnsureColourMapTools();
    EXPECT_EQ(p.Pen(17).get(), firstPen);
    EXPECT_EQ(p.Brush(17).get(), firstBrush);
    for (int32_t i = 0; i < SpectrogramPalette::kEntries; ++i) {
        ASSERT_TRUE(p.Pen(i) && p.Brush(i)) << i;
        EXPECT_EQ(p.Pen(i)->GetColour(), p.Colour(i)) << i;
        EXPECT_EQ(p.Pen(i)->Width(), 1) << i;
        EXPECT_EQ(p.Pen(i)->Style(), gfx::PenStyle::Solid) << i;
        EXPECT_EQ(p.Brush(i)->GetColour(), p.Colour(i)) << i;
    }
}

}  // namespace
