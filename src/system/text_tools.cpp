#include "system/text_tools.h"

#include <algorithm>
#include <climits>

#include "system/text_helpers.h"

namespace utils {

std::wstring join_with_space(const std::wstring& a, const std::wstring& b) {
    return join_with_separator(L" ", a, b);
}

std::wstring join_with_space3(const std::wstring& a, const std::wstring& b, const std::wstring& c) {
    return join_with_space(join_with_space(a, b), c);
}

std::wstring join_with_space4(const std::wstring& a, const std::wstring& b, const std::wstring& c,
                              const std::wstring& d) {
    return join_with_space(join_with_space3(a, b, c), d);
}

std::wstring join_with_space5(const std::wstring& a, const std::wstring& b, const std::wstring& c,
                              const std::wstring& d, const std::wstring& e) {
    return join_with_space(join_with_space4(a, b, c, d), e);
}

std::wstring join_with_separator(const std::wstring& separator, const std::wstring& a,
                                 const std::wstring& b) {
    if (a.empty() || b.empty())
        return a + b;
    return a + separator + b;
}

std::wstring join_with_separator3(const std::wstring& separator, const std::wstring& a,
                                  const std::wstring& b, const std::wstring& c) {
    return join_with_separator(separator, join_with_separator(separator, a, b), c);
}

std::wstring join_with_separator4(const std::wstring& separator, const std::wstring& a,
                                  const std::wstring& b, const std::wstring& c,
                                  const std::wstring& d) {
    return join_with_separator(separator, join_with_separator3(separator, a, b, c), d);
}

std::wstring join_with_separator5(const std::wstring& separator, const std::wstring& a,
                                  const std::wstring& b, const std::wstring& c,
                                  const std::wstring& d, const std::wstring& e) {
    return join_with_separator(separator, join_with_separator4(separator, a, b, c, d), e);
}

std::wstring join(const std::vector<std::wstring>& texts, const std::wstring& separator) {
    std::wstring joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += texts[i];
    }
    return joined;
}

std::wstring with_colon(const std::wstring& text) {
    if (text.empty() || text.back() == L':')
        return text;
    return text + L':';
}

std::wstring text_before(const std::wstring& text, const std::wstring& part) {
    const std::size_t pos = text.find(part);
    return pos == std::wstring::npos ? std::wstring() : text.substr(0, pos);
}

std::wstring text_after(const std::wstring& text, const std::wstring& part) {
    const std::size_t pos = text.find(part);
    return pos == std::wstring::npos ? std::wstring() : text.substr(pos + part.size());
}

std::wstring text_between(const std::wstring& text, const std::wstring& first,
                          const std::wstring& second) {
    return text_before(text_after(text, first), second);
}

std::wstring text_after_last(const std::wstring& text, wchar_t c) {
    const std::size_t pos = text.rfind(c);
    return pos == std::wstring::npos ? text : text.substr(pos + 1);
}

std::vector<std::wstring> split(const std::wstring& text, const std::wstring& separator) {
    if (separator.empty())
        return {text};
    std::vector<std::wstring> pieces;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t pos = text.find(separator, begin);
        if (pos == std::wstring::npos)
            break;
        pieces.push_back(text.substr(begin, pos - begin));
        begin = pos + separator.size();
    }
    pieces.push_back(text.substr(begin));
    return pieces;
}

std::vector<std::wstring> split_fixed(const std::wstring& text, int n) {
    std::vector<std::wstring> pieces;
    if (n < 1)
        return pieces;
    const std::size_t size = static_cast<std::size_t>(n);
    for (std::size_t pos = 0; text.size() - pos >= size; pos += size)
        pieces.push_back(text.substr(pos, size));
    return pieces;
}

void remove_chars(std::wstring& text, const std::wstring& set) {
    std::erase_if(text, [&set](wchar_t c) { return set.find(c) != std::wstring::npos; });
}

std::wstring without_char(const std::wstring& text, wchar_t c) {
    std::wstring copy = text;
    std::erase(copy, c);
    return copy;
}

void trim_in_place(std::wstring& text) {
    text = trim(text);
}

std::wstring trimmed(const std::wstring& text) {
    return trim(text);
}

bool ends_with_char(const std::wstring& text, wchar_t c) {
    return text.empty() || text.back() == c;
}

bool contains_all(const std::wstring& text, const std::vector<std::wstring>& parts) {
    return std::all_of(parts.begin(), parts.end(), [&text](const std::wstring& part) {
        return text.find(part) != std::wstring::npos;
    });
}

std::wstring guid_text(const Guid& guid) {
    const uint8_t* b = guid.Data4;
    return fmt::sprintf(L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1,
                        guid.Data2, guid.Data3, unsigned{b[0]}, unsigned{b[1]}, unsigned{b[2]},
                        unsigned{b[3]}, unsigned{b[4]}, unsigned{b[5]}, unsigned{b[6]},
                        unsigned{b[7]});
}

namespace {

// A wide stream's integer read: white space skipped, an optional sign, the digits up to
// the first other character. False when no digit follows or the value does not fit.
bool read_int(const std::wstring& piece, int32_t& value) {
    std::size_t i = 0;
    while (i < piece.size() && (piece[i] == L' ' || (piece[i] >= L'\t' && piece[i] <= L'\r')))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == L'+' || piece[i] == L'-')) {
        negative = piece[i] == L'-';
        ++i;
    }
    if (i >= piece.size() || piece[i] < L'0' || piece[i] > L'9')
        return false;
    int64_t magnitude = 0;
    for (; i < piece.size() && piece[i] >= L'0' && piece[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (piece[i] - L'0');
        if (magnitude > static_cast<int64_t>(INT32_MAX) + 1)
            return false;
    }
    const int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value < INT32_MIN || signed_value > INT32_MAX)
        return false;
    value = static_cast<int32_t>(signed_value);
    return true;
}

}  // namespace

std::vector<int32_t> parse_int_list(const std::wstring& text, const std::wstring& separators) {
    std::vector<int32_t> numbers;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = text.find_first_of(separators, from);
        const std::wstring piece =
            text.substr(from, end == std::wstring::npos ? std::wstring::npos : end - from);
        int32_t value = 0;
        if (read_int(piece, value))
            numbers.push_back(value);
        if (end == std::wstring::npos)
            break;
        from = end + 1;
    }
    return numbers;
}

}  // namespace utils
