/*
 * Holds a default text and an atomic pointer to the text in use, which first points at that
 * default.
 */
#include "core/local_text.h"

#include <utility>

namespace r6600 {

LocalText::LocalText(std::wstring defaultText, const wchar_t* comment)
    : default_(std::move(defaultText)), current_(&default_), comment_(comment) {}

void LocalText::Redirect(const std::wstring* slot) {
    // The release store pairs with the acquire load in Get.
    if (slot != nullptr)
        current_.store(slot, std::memory_order_release);
}

bool LocalText::Matches(const std::wstring& text) const {
    const std::wstring* current = Get();
    if (*current == text)
        return true;
    return current != &default_ && default_ == text;
}

}  // namespace r6600
