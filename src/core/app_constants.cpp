/*
 * Looks up key and brand names within their tables' bounds and keeps the two changeable layout
 * values as function-local statics, built at the first call.
 */
#include "core/app_constants.h"

namespace r6600 {

std::wstring_view key_name(std::size_t index) {
    return index < kKeyNames.size() ? kKeyNames[index] : std::wstring_view();
}

ScreenArea& screen_area() {
    static ScreenArea area;
    return area;
}

int32_t& content_top() {
    static int32_t top = 2;
    return top;
}

// An unknown name and "None" both give 0.
uint8_t brand_id_of(std::string_view name) {
    for (std::size_t id = 0; id < kBrandNames.size(); ++id) {
        if (kBrandNames[id] == name)
            return static_cast<uint8_t>(id);
    }
    return 0;
}

}  // namespace r6600
