#pragma once
// A table of 30 fonts of one face and weight, smallest first: 8 to 20 points in steps of
// one (entries 0 to 12), then 25 to 105 points in steps of five (entries 13 to 29).
// At() clamps the index, so fitting loops may step past either end.

#include <array>
#include <span>
#include <string>

#include "platform/gfx/font.h"

namespace gfx {

class FontTable {
  public:
    static constexpr int kCount = 30;

    FontTable() = default;
    // Creates the 30 fonts (replacing any held before).
    void Build(const std::wstring& face, int weight);
    // Entry i; below 0 gives entry 0, above 29 entry 29. Null before Build.
    const FontPtr& At(int i) const;
    // All 30 entries, smallest first.
    std::span<const FontPtr> Fonts() const { return fonts_; }
    // The point size of entry i (clamped like At).
    static int PointsAt(int i);

  private:
    std::array<FontPtr, kCount> fonts_;
};

}  // namespace gfx
