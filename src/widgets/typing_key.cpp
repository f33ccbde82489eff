#include "widgets/typing_key.h"

#include <locale.h>
#include <wctype.h>

#include <vector>

#include "core/app_constants.h"
#include "system/ini_values.h"

namespace {

// The case-mapping locale, made once; without "C.UTF-8" the plain "C" locale maps ASCII
// only.
locale_t case_locale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return loc;
}

void to_upper(std::wstring& text) {
    if (const locale_t loc = case_locale()) {
        for (wchar_t& c : text)
            c = wchar_t(towupper_l(wint_t(c), loc));
    }
}

void to_lower(std::wstring& text) {
    if (const locale_t loc = case_locale()) {
        for (wchar_t& c : text)
            c = wchar_t(towlower_l(wint_t(c), loc));
    }
}

}  // namespace

void TypingKey::Parse(std::wstring_view text, std::wstring_view excluded) {
    *this = TypingKey();
    std::wstring kept;
    for (wchar_t c : text) {
        if (excluded.find(c) == std::wstring_view::npos)
            kept += c;
    }
    std::vector<std::wstring> parts{std::wstring()};
    for (wchar_t c : kept) {
        if (c == L'@')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() != 3)
        return;
    value = parse_int_or_default(parts[0], 0);
    caption = parts[0];
    if (!parts[2].empty())
        caption += r6600::kCaptionLineBreak + parts[2];
    characters = parts[1];
    count = int32_t(characters.size());
}

void TypingKey::InitUpper(std::wstring_view text, std::wstring_view excluded) {
    Parse(text, excluded);
    to_upper(characters);
    to_upper(caption);
}

void TypingKey::InitLower(std::wstring_view text, std::wstring_view excluded) {
    Parse(text, excluded);
    to_lower(characters);
    to_lower(caption);
}

void TypingKey::InitDigit(int32_t n, std::wstring_view extra) {
    *this = TypingKey();
    value = n;
    caption = std::to_wstring(n);
    characters = caption + std::wstring(extra);
    secondCaption = extra;
    count = int32_t(characters.size());
}
