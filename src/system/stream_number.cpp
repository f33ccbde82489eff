#include "system/stream_number.h"

namespace settings_number_detail {

std::size_t skip_space(std::wstring_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && is_classic_space(text[pos]))
        ++pos;
    return pos;
}

}  // namespace settings_number_detail
