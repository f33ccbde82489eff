#include "engine/remote/key_path_tree.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <system_error>

#include <fmt/printf.h>

#include "system/value_text_conversions.h"

namespace {

// Code points below U+D800 and supplementary ones keep their order; U+E000 to U+FFFF come
// after every supplementary character, as their single UTF-16 unit sorts above a lead
// surrogate.
uint32_t utf16_rank(wchar_t c) {
    const auto u = static_cast<uint32_t>(c);
    return (u >= 0xD800 && u <= 0xFFFF) ? u + 0x200000 : u;
}

// The classic locale's white space.
bool is_classic_space(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// The value's characters after leading white space, as ASCII up to the first other
// character (a number never holds one). Empty when the value is blank.
std::string number_text(const std::wstring& value) {
    std::size_t i = 0;
    while (i < value.size() && is_classic_space(value[i]))
        ++i;
    std::string out;
    for (; i < value.size() && value[i] > 0 && value[i] < 0x80; ++i)
        out.push_back(static_cast<char>(value[i]));
    if (out.empty() && i < value.size())
        out.push_back('\x7f');  // not blank, not a number
    return out;
}

struct Magnitude {
    bool negative = false;
    uint64_t value = 0;  // saturated at 2^33
    bool any = false;    // at least one digit
};

Magnitude read_magnitude(const std::string& text) {
    Magnitude m;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        m.negative = text[i++] == '-';
    constexpr uint64_t kCap = uint64_t{1} << 33;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        m.any = true;
        m.value = std::min(kCap, m.value * 10 + static_cast<uint64_t>(text[i] - '0'));
    }
    return m;
}

const std::wstring* find_value(const KeyPathTree& tree, std::wstring_view prefix,
                               std::wstring_view name) {
    const auto it = tree.find(MakeKeyPath(prefix, name));
    return it == tree.end() ? nullptr : &it->second;
}

void append_line(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                 std::wstring_view separator, std::wstring_view value) {
    std::wstring line = MakeKeyPath(prefix, name);
    line += separator;
    line += value;
    lines.push_back(std::move(line));
}

std::wstring ascii_to_wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// The tokenizer: skips separators, then takes the text up to the next one.
class Tokenizer {
  public:
    Tokenizer(std::wstring_view text, std::wstring_view separators)
        : text_(text), separators_(separators) {}

    // Empty once exhausted.
    std::wstring Next() {
        while (pos_ < text_.size() && IsSeparator(text_[pos_]))
            ++pos_;
        if (pos_ >= text_.size())
            return {};
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSeparator(text_[pos_]))
            ++pos_;
        std::wstring token(text_.substr(start, pos_ - start));
        if (pos_ < text_.size())
            ++pos_;
        return token;
    }

  private:
    bool IsSeparator(wchar_t c) const { return separators_.find(c) != std::wstring_view::npos; }

    std::wstring_view text_;
    std::wstring_view separators_;
    std::size_t pos_ = 0;
};

}  // namespace

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t ra = utf16_rank(a[i]);
        const uint32_t rb = utf16_rank(b[i]);
        if (ra != rb)
            return ra < rb;
    }
    return a.size() < b.size();
}

std::vector<std::wstring> SplitItems(std::wstring_view text, std::wstring_view separators) {
    std::vector<std::wstring> items;
    Tokenizer tokens(text, separators);
    for (std::wstring item = tokens.Next(); !item.empty(); item = tokens.Next())
        items.push_back(std::move(item));
    return items;
}

KeyPathTree ParseItems(const std::vector<std::wstring>& items, std::wstring_view separators) {
    KeyPathTree tree;
    for (const std::wstring& item : items) {
        Tokenizer tokens(item, separators);
        std::wstring key = tokens.Next();
        tree[std::move(key)] = tokens.Next();
    }
    return tree;
}

SectionMap GroupSections(const std::vector<std::wstring>& lines) {
    SectionMap sections;
    std::wstring current;
    for (const std::wstring& line : lines) {
        if (line.size() >= 3 && line.front() == L'[' && line.back() == L']')
            current = line;
        else
            sections[current].push_back(line);
    }
    return sections;
}

const std::vector<std::wstring>& SectionLines(const SectionMap& sections,
                                              const std::wstring& name) {
    static const std::vector<std::wstring> kNone;
    const auto it = sections.find(name);
    return it == sections.end() ? kNone : it->second;
}

std::wstring MakeKeyPath(std::wstring_view prefix, std::wstring_view name) {
    std::wstring path;
    if (!prefix.empty()) {
        path = prefix;
        path += L'.';
    }
    path += name;
    return path;
}

// --- Readers ------------------------------------------------------------------------------

void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               int32_t& field) {
    const std::wstring* value = find_value(tree, prefix, name);
    if (value == nullptr)
        return;
    const std::string text = number_text(*value);
    if (text.empty())
        return;
    const Magnitude m = read_magnitude(text);
    if (m.negative)
        field = m.value >= uint64_t{1} << 31 ? std::numeric_limits<int32_t>::min()
                                             : -static_cast<int32_t>(m.value);
    else
        field = m.value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                    ? std::numeric_limits<int32_t>::max()
                    : static_cast<int32_t>(m.value);
}

void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               uint32_t& field) {
    const std::wstring* value = find_value(tree, prefix, name);
    if (value == nullptr)
        return;
    const std::string text = number_text(*value);
    if (text.empty())
        return;
    const Magnitude m = read_magnitude(text);
    if (m.value > std::numeric_limits<uint32_t>::max())
        field = std::numeric_limits<uint32_t>::max();
    else if (m.negative)
        field = static_cast<uint32_t>(0u - static_cast<uint32_t>(m.value));
    else
        field = static_cast<uint32_t>(m.value);
}

void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               uint8_t& field) {
    const std::wstring* value = find_value(tree, prefix, name);
    if (value == nullptr || number_text(*value).empty())
        return;
    int8_t low = 0;
    utils::text_to_small_int(*value, low);
    field = static_cast<uint8_t>(low);
}

void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               bool& field) {
    if (find_value(tree, prefix, name) == nullptr)
        return;
    int32_t number = field ? 1 : 0;
    ReadField(tree, prefix, name, number);
    field = number != 0;
}

void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               double& field) {
    const std::wstring* value = find_value(tree, prefix, name);
    if (value == nullptr)
        return;
    const std::string text = number_text(*value);
    if (text.empty())
        return;
    std::size_t i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    // Only digits or a point start a number here (no "inf" or "nan").
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const bool starts = i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.');
    double number = 0.0;
    if (starts) {
        const std::from_chars_result r = std::from_chars(first, last, number);
        if (r.ec == std::errc::result_out_of_range) {
            // Overflow reads as 0; an underflow keeps its subnormal value (or 0).
            static const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
            const std::string part(first, r.ptr);
            const double v = strtod_l(part.c_str(), nullptr, classic);
            number = std::isfinite(v) ? v : 0.0;
        } else if (r.ec != std::errc()) {
            number = 0.0;
        }
    }
    field = negative ? -number : number;
}

void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               std::wstring& field) {
    if (const std::wstring* value = find_value(tree, prefix, name))
        utils::text_copy_in(*value, field);
}

void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               std::string& field) {
    if (const std::wstring* value = find_value(tree, prefix, name))
        utils::wide_to_ansi_string(*value, field);
}

// --- Writers ------------------------------------------------------------------------------

std::string FormatReal(double value) {
    return fmt::sprintf("%g", value);
}

void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, int32_t value) {
    append_line(lines, prefix, name, separator, std::to_wstring(value));
}

void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, uint32_t value) {
    append_line(lines, prefix, name, separator, std::to_wstring(value));
}

void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, uint8_t value) {
    std::wstring text;
    utils::small_unsigned_to_text(value, text);
    append_line(lines, prefix, name, separator, text);
}

void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, bool value) {
    append_line(lines, prefix, name, separator, value ? L"1" : L"0");
}

void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, double value) {
    append_line(lines, prefix, name, separator, ascii_to_wide(FormatReal(value)));
}

void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, const std::wstring& value) {
    std::wstring text;
    utils::text_copy_out(value, text);
    append_line(lines, prefix, name, separator, text);
}

void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, const std::string& value) {
    std::wstring text;
    utils::ansi_to_wide_text(value.c_str(), text);
    append_line(lines, prefix, name, separator, text);
}
