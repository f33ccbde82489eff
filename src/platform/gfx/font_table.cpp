/*
 * Turns a table position into a point size, and that into a font of the matching pixel height.
 */
#include "platform/gfx/font_table.h"

#include <algorithm>

namespace gfx {

int FontTable::PointsAt(int i) {
    i = std::clamp(i, 0, kCount - 1);
    // Entry 29 gives 25 + 16 * 5 = 105.
    return i <= 12 ? 8 + i : 25 + (i - 13) * 5;
}

void FontTable::Build(const std::wstring& face, int weight) {
    for (int i = 0; i < kCount; ++i) {
        fonts_[size_t(i)] = Font::Create(face, points_to_height(PointsAt(i)), weight);
    }
}

const FontPtr& FontTable::At(int i) const {
    return fonts_[size_t(std::clamp(i, 0, kCount - 1))];
}

}  // namespace gfx
