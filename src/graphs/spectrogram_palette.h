#pragma once
// SpectrogramPalette: the 256-entry heat colour map of the spectrograph (level index 0 the
// lowest, 255 the reference), from black through blue, violet, magenta, orange and yellow
// to white, with one solid one-pixel pen and one solid brush per entry. The colours are
// built on first use; the pens and brushes by EnsureColourMapTools, which the first Pen or
// Brush calls and which the plot code may call ahead of drawing. Both are kept for the
// life of the program.
//
// UI thread only (the pens and brushes are the drawing layer's objects).

#include <array>
#include <cstdint>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/pen.h"

// Builds the palette's 256 pens and brushes the first time; later calls do nothing.
void EnsureColourMapTools();

class SpectrogramPalette {
  public:
    static constexpr int32_t kEntries = 256;

    static const SpectrogramPalette& Get();

    // Indices outside 0..255 are clamped.
    gfx::Colour Colour(int32_t index) const { return colours_[clamp(index)]; }
    const gfx::PenPtr& Pen(int32_t index) const {
        EnsureColourMapTools();
        return pens_[clamp(index)];
    }
    const gfx::BrushPtr& Brush(int32_t index) const {
        EnsureColourMapTools();
        return brushes_[clamp(index)];
    }

  private:
    friend void EnsureColourMapTools();
    SpectrogramPalette();
    static size_t clamp(int32_t index) {
        return size_t(index < 0 ? 0 : index > kEntries - 1 ? kEntries - 1 : index);
    }

    std::array<gfx::Colour, kEntries> colours_{};
    // Built by EnsureColourMapTools.
    mutable bool toolsBuilt_ = false;
    mutable std::array<gfx::PenPtr, kEntries> pens_{};
    mutable std::array<gfx::BrushPtr, kEntries> brushes_{};
};
