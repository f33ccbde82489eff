#include "system/text_helpers.h"

#include <algorithm>

#include "platform/utf16.h"

namespace utils {

bool is_white_space(wchar_t c) {
    switch (c) {
        case 0x0009:
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0020:
        case 0x0085:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::wstring trim(std::wstring_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_white_space(text[begin]))
        ++begin;
    while (end > begin && is_white_space(text[end - 1]))
        --end;
    return std::wstring(text.substr(begin, end - begin));
}

void append_line(std::wstring& target, std::wstring_view text) {
    if (!target.empty())
        target += L'\n';
    target += text;
}

void split_tokens(std::wstring_view text, std::wstring_view separators,
                  std::vector<std::wstring>& out) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t begin = text.find_first_not_of(separators, pos);
        if (begin == std::wstring_view::npos)
            break;
        std::size_t end = text.find_first_of(separators, begin);
        if (end == std::wstring_view::npos)
            end = text.size();
        out.emplace_back(text.substr(begin, end - begin));
        pos = end;
    }
}

void split_lines_trimmed(std::wstring_view text, std::vector<std::wstring>& out) {
    std::vector<std::wstring> pieces;
    split_tokens(text, L"\n", pieces);
    for (const auto& piece : pieces)
        out.push_back(trim(piece));
}

std::string to_multi_string(std::wstring_view text) {
    std::vector<std::wstring> lines;
    split_lines_trimmed(text, lines);
    std::string bytes;
    for (const auto& line : lines) {
        if (line.empty())
            continue;
        platform::append_utf16le(bytes, line);
        bytes.append(2, '\0');
    }
    bytes.append(2, '\0');
    return bytes;
}

wchar_t fold_case(wchar_t c) {
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        if (c <= 0x137 || (c >= 0x14A && c <= 0x177))
            return (c % 2 == 0) ? c + 1 : c;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 1) ? c + 1 : c;
        if (c == 0x178)
            return 0xFF;
        return c;
    }
    if (c >= 0x386 && c <= 0x3AB) {
        if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
            return c + 0x20;
        if (c == 0x386)
            return 0x3AC;
        if (c >= 0x388 && c <= 0x38A)
            return c + 0x25;
        if (c == 0x38C)
            return 0x3CC;
        if (c == 0x38E || c == 0x38F)
            return c + 0x3F;
        return c;
    }
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    return c;
}

bool less_no_case(std::wstring_view a, std::wstring_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        wchar_t fa = fold_case(a[i]);
        wchar_t fb = fold_case(b[i]);
        if (fa != fb)
            return fa < fb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool equal_no_case(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold_case(a[i]) != fold_case(b[i]))
            return false;
    }
    return true;
}

void sort_texts(std::vector<std::wstring>& list) {
    std::sort(list.begin(), list.end(),
              [](const std::wstring& a, const std::wstring& b) { return less_no_case(a, b); });
}

bool starts_with(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool has_line_feed(std::wstring_view text) {
    return text.find(L'\n') != std::wstring_view::npos;
}

std::wstring quoted(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size() + 2);
    out += L'"';
    out += text;
    out += L'"';
    return out;
}

}  // namespace utils

std::size_t count_leading_digits(std::wstring_view text) {
    std::size_t digits = 0;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            ++digits;
        } else if (c != L'+' && c != L'-' && c != L'.') {
            break;
        }
    }
    return digits;
}
