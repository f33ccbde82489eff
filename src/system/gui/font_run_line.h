#pragma once
// FontRunLine: a one-line caption made of pieces (runs) in different font sizes, each run
// a text with a size step relative to a base size.
//
// The fonts are the skin's nine graded fonts (index 0 to 8); SetBaseSize gives every run
// the font of index size step + base, clamped to 0 .. 8. Before that a run has no font and
// is measured in the system font.
//
// A plain value; drawing belongs on the UI thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "system/gui/skin_resources.h"

class FontRunLine {
  public:
    struct Run {
        std::wstring text;
        int32_t sizeStep = 0;
        gfx::FontPtr font;  // null until SetBaseSize
    };

    explicit FontRunLine(const SkinResources& skin) : gradedFonts_(skin.gradedFonts) {}

    // Appends a run without a font.
    void Add(const std::wstring& text, int32_t size_step);
    void SetBaseSize(int32_t base);
    // Width: the sum of the runs' widths; height: the largest run height; each run measured
    // in its own font.
    gfx::Size Measure() const;
    // Draws the runs from the rectangle's left edge, each in its font, in one line and
    // vertically centred (prefix characters processed); after each run the left edge moves
    // by the run's width measured without prefix processing. The last run's font stays
    // selected.
    void Draw(gfx::DrawContext& dc, const gfx::Rect& rect) const;
    const Run& At(size_t index) const { return runs_.at(index); }
    size_t Count() const { return runs_.size(); }

  private:
    std::array<gfx::FontPtr, 9> gradedFonts_;
    std::vector<Run> runs_;
};
