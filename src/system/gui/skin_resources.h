#pragma once
// The skin's drawing resources that the diagram painters and text helpers use: colours
// (Windows colour values, 0x00BBGGRR) and fonts. A plain value: the screen-layout set-up
// fills one for the program and hands it to the painters; tests build their own.
//
// A null font means "the font selected into the context" (fit and graded fonts that are
// null are passed over).

#include <array>

#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"

struct SkinResources {
    gfx::ColorRef axisColour = gfx::rgb(0, 0, 0);
    gfx::ColorRef gridColour = gfx::rgb(0x96, 0x96, 0x96);
    gfx::ColorRef markerColour = gfx::rgb(255, 0, 0);
    gfx::ColorRef backgroundColour = gfx::rgb(255, 255, 255);
    // Texts of diagrams (angle and scale labels).
    gfx::FontPtr diagramFont;
    // Nine graded fonts, smallest first (index 0 to 8).
    std::array<gfx::FontPtr, 9> gradedFonts;
    // Six graded fonts for fitting a text into a box, smallest first (index 0 to 5).
    std::array<gfx::FontPtr, 6> fitFonts;
};
