/*
 * Checks the contrast ratio of two colours against known figures, then uses that same ratio to
 * judge the colours that readable_colour returns. A returned colour must reach the minimum, barely
 * exceed it, and have moved only towards white or only towards black.
 */
#include <gtest/gtest.h>

#include "widgets/colour_contrast.h"

namespace {

using gfx::Colour;
using widgets::contrast_ratio;
using widgets::readable_colour;

TEST(ColourContrast, RatiosOfKnownPairs) {
    struct Case {
        Colour a, b;
        double ratio;
    };
    // The order of the two colours does not matter, and equal colours give 1. Black and white give
    // the maximum: (1 + 0.05) / (0 + 0.05) = 21.
    for (const Case& c : {Case{Colour(0, 0, 0), Colour(255, 255, 255), 21.0},
                          {Colour(255, 255, 255), Colour(0, 0, 0), 21.0},
                          {Colour(0x77, 0x77, 0x77), Colour(255, 255, 255), 4.478},
                          {Colour(0x76, 0x76, 0x76), Colour(255, 255, 255), 4.542},
                          {Colour(0, 0, 0), Colour(0x28, 0x28, 0x28), 1.424},
                          {Colour(0, 0, 0), Colour(0x19, 0x37, 0x76), 1.849},
                          {Colour(255, 0, 0), Colour(255, 255, 255), 3.998},
                          {Colour(9, 9, 9), Colour(9, 9, 9), 1.0}})
        EXPECT_NEAR(contrast_ratio(c.a, c.b), c.ratio, 0.001)
            << int(c.a.r) << "," << int(c.a.g) << "," << int(c.a.b);
}

// A colour that reads already stays; one that does not is mixed just enough, towards white
// on a dark ground and towards black on a light one, keeping its hue.
TEST(ColourContrast, ReadableColourMixesJustEnough) {
    const Colour dark(0x28, 0x28, 0x28);
    const Colour blue(0x19, 0x37, 0x76);
    const Colour white(255, 255, 255);
    const Colour cyan(0x48, 0xA9, 0xC5);
    EXPECT_EQ(readable_colour(cyan, dark), cyan);
    EXPECT_EQ(readable_colour(white, blue), white);
    struct Case {
        Colour wanted, ground;
        bool lighter;
    };
    for (const Case& c : {Case{Colour(255, 0, 0), dark, true},
                          {Colour(255, 0, 0), blue, true},
                          {Colour(0, 180, 0), blue, true},
                          {Colour(0, 0, 0), dark, true},
                          {Colour(255, 0, 0), white, false},
                          {Colour(255, 255, 0), white, false}}) {
        const Colour got = readable_colour(c.wanted, c.ground);
        const double ratio = contrast_ratio(got, c.ground);
        EXPECT_GE(ratio, widgets::kReadableContrast);
        // The upper bound rules out a jump straight to white or black, which would also pass the
        // minimum.
        EXPECT_LT(ratio, widgets::kReadableContrast + 0.2) << "no more than needed";
        // No channel may move against the direction of the mix. Standing still is allowed, as red
        // at 255 cannot get lighter.
        for (auto [from, to] : {std::pair{c.wanted.r, got.r}, {c.wanted.g, got.g},
                                {c.wanted.b, got.b}})
            EXPECT_TRUE(c.lighter ? to >= from : to <= from) << int(from) << " -> " << int(to);
    }
    // Red stays the strongest channel.
    const Colour red = readable_colour(Colour(255, 0, 0), dark);
    EXPECT_EQ(red.r, 255);
    EXPECT_GT(red.r - red.g, 100);
    // Both channels start at 0 and are mixed by the same share, so they stay equal and the hue
    // stays red.
    EXPECT_EQ(red.g, red.b);
}

// No pair exceeds 21, so a minimum of 30 cannot be met and the mix runs to its end: white on
// black, black on near-white.
TEST(ColourContrast, AMinimumBeyondReachGivesWhiteOrBlack) {
    EXPECT_EQ(readable_colour(Colour(255, 0, 0), Colour(0, 0, 0), 30.0), Colour(255, 255, 255));
    EXPECT_EQ(readable_colour(Colour(255, 0, 0), Colour(250, 250, 250), 30.0), Colour(0, 0, 0));
}

}  // namespace
