/*
 * Edits and builds short display texts, mostly in place on the caller's string. The case functions
 * all run through map_first with one shared locale object, and both cut functions share
 * cut_at_first. The error text function turns a result code into a key and an English text and
 * leaves the wording to section_text.
 */
#include "system/display_text_helpers.h"

#include <locale.h>
#include <algorithm>
#include <cstdint>
#include <clocale>
#include <cwctype>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "system/section_texts.h"

namespace utils {

namespace {

// Case mapping independent of the program's locale, made once; without "C.UTF-8" the
// plain "C" locale maps A to Z only.
locale_t unicode_locale() {
    // The static is initialised once even when several threads arrive together, and the locale is
    // kept until the program ends. Should both attempts fail it is null, and the case functions
    // then return each character unchanged.
    static const locale_t locale = [] {
        const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return unicode != static_cast<locale_t>(0)
                   ? unicode
                   : ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

template <typename Map>
void map_first(std::wstring& text, int n, Map map) {
    // Zero and negative n must be caught before the cast, which would turn -1 into a huge count.
    // With n = 3 the text "ab" gives a count of 2.
    const std::size_t count = n > 0 ? std::min(text.size(), static_cast<std::size_t>(n)) : 0;
    for (std::size_t i = 0; i < count; ++i)
        text[i] = map(text[i]);
}

void cut_at_first(std::wstring& text, wchar_t c) {
    const std::size_t pos = text.find(c);
    // "a.b.c" becomes "a". ".a.b" stays whole, because only the first match is looked at and it
    // stands at position 0.
    if (pos != std::wstring::npos && pos > 0)
        text.erase(pos);
}

}  // namespace

void append_number_to_list(std::wstring& list, int number) {
    if (!list.empty())
        list += L',';
    list += fmt::format(L"{}", number);
}

std::wstring single_line_text(const std::wstring& text) {
    std::wstring line = text;
    single_line_text_in_place(line);
    return line;
}

// "a\r\nb" becomes "a b", while a lone carriage return joins its neighbours: "a\rb" gives "ab".
// The result is never longer than the input, so the one reservation is enough.
void single_line_text_in_place(std::wstring& text) {
    std::wstring line;
    line.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\r')
            continue;
        line += c == L'\n' ? L' ' : c;
    }
    text = std::move(line);
}

int count_lines(const std::wstring& text) {
    // An empty text therefore counts as one line, and "a\n" as two.
    int lines = 1;
    for (wchar_t c : text)
        lines += c == L'\n' ? 1 : 0;
    return lines;
}

void lower_first(std::wstring& text, int n) {
    locale_t locale = unicode_locale();
    map_first(text, n, [locale](wchar_t c) {
        return locale == static_cast<locale_t>(0)
                   ? c
                   : static_cast<wchar_t>(::towlower_l(static_cast<wint_t>(c), locale));
    });
}

void upper_first(std::wstring& text, int n) {
    locale_t locale = unicode_locale();
    map_first(text, n, [locale](wchar_t c) {
        return locale == static_cast<locale_t>(0)
                   ? c
                   : static_cast<wchar_t>(::towupper_l(static_cast<wint_t>(c), locale));
    });
}

std::wstring lower_case(std::wstring text) {
    // The length is capped before the cast to int, since a larger value could turn negative and
    // map_first would then change nothing.
    lower_first(text, static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX)));
    return text;
}

std::wstring upper_case(std::wstring text) {
    upper_first(text, static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX)));
    return text;
}

void cut_at_first_point(std::wstring& text) {
    cut_at_first(text, L'.');
}

void cut_at_first_underscore(std::wstring& text) {
    cut_at_first(text, L'_');
}

void replace_first_char(std::wstring& text, wchar_t old_char, wchar_t new_char) {
    const std::size_t pos = text.find(old_char);
    if (pos != std::wstring::npos)
        text[pos] = new_char;
}

std::wstring to_next_generation_name(const std::wstring& text) {
    std::wstring name = text;
    // Replaces one character in place, so the length and all later positions hold. In "KT7-KT7"
    // the matches are at 0 and 4, and the digits at 2 and 6 change.
    for (std::size_t pos = name.find(L"KT7"); pos != std::wstring::npos;
         pos = name.find(L"KT7", pos + 3))
        name[pos + 2] = L'9';
    return name;
}

}  // namespace utils

std::wstring bearing_database_error_text(int32_t code) {
    struct Entry {
        const wchar_t* key;
        const wchar_t* english;
    };
    static const Entry kEntries[] = {
        {L"E1", L"Unknown error in bearing database"},
        {L"E2", L"Bearing database could not be found"},
        {L"E3", L"Could not read from bearing database"},
        {L"E4", L"Could not write to bearing database"},
        {L"E5", L"Unvalid bearing database file"},
        {L"E6", L"Uncompatible bearing database file"},
        {L"E7", L"Damaged bearing database file"},
        {L"E8", L"Verification error"},
        {L"E9", L"Verification error (reading)"},
    };
    // The keys run one ahead of the codes: code 0 reads "E1" and code 8 reads "E9". Codes such as
    // -1 or 9 fall back to index 0, which keeps the access inside the table.
    const Entry& entry = kEntries[code >= 0 && code <= 8 ? code : 0];
    return utils::section_text(L"BearingDatabaseError", entry.key, entry.english);
}
