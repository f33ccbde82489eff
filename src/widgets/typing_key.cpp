#include "widgets/typing_key.h"

#include <utility>
#include <vector>

#include "core/app_constants.h"
#include "system/display_text_helpers.h"
#include "system/ini_values.h"

void TypingKey::Parse(std::wstring_view text, std::wstring_view excluded) {
    // Cut at every "@"; empty parts (two "@" in a row, an "@" at either end) count for nothing.
    std::vector<std::wstring> parts;
    std::wstring part;
    for (wchar_t c : std::wstring(text) + L'@') {
        if (c != L'@') {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(std::move(part));
            part.clear();
        }
    }
    const auto withheld = [&](wchar_t c) { return excluded.find(c) != std::wstring_view::npos; };
    // A text of another shape (a translation without its caption, say) leaves the key as it
    // was rather than blank, yet without the characters this entry withholds.
    if (parts.size() != 3) {
        std::erase_if(characters, withheld);
        count = int32_t(characters.size());
        return;
    }
    for (std::wstring& p : parts)
        std::erase_if(p, withheld);
    *this = TypingKey();
    value = parse_int_or_default(parts[0], 0);
    caption = parts[0];
    if (!parts[2].empty())
        caption += r6600::kCaptionLineBreak + parts[2];
    characters = parts[1];
    count = int32_t(characters.size());
}

void TypingKey::InitUpper(std::wstring_view text, std::wstring_view excluded) {
    Parse(text, excluded);
    characters = utils::upper_case(std::move(characters));
    caption = utils::upper_case(std::move(caption));
}

void TypingKey::InitLower(std::wstring_view text, std::wstring_view excluded) {
    Parse(text, excluded);
    characters = utils::lower_case(std::move(characters));
    caption = utils::lower_case(std::move(caption));
}

void TypingKey::InitDigit(int32_t n, std::wstring_view extra) {
    *this = TypingKey();
    value = n;
    caption = std::to_wstring(n);
    characters = caption + std::wstring(extra);
    secondCaption = extra;
    count = int32_t(characters.size());
}
