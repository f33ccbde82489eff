#include "system/ini_values.h"

#include <cstring>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "system/stream_number.h"

IniSource::IniSource(const std::wstring& path) : file_(&own_) {
    own_.Load(path);
}

std::wstring IniSource::Read(const std::wstring& section, const std::wstring& key) const {
    return file_->Read(section, key, std::wstring());
}

namespace {

// Values other than texts come through a buffer of 256 characters.
constexpr std::size_t kValueChars = 255;

std::wstring read_value(const std::wstring& section, const std::wstring& key,
                        const IniSource& file) {
    std::wstring text = file.Read(section, key);
    if (text.size() > kValueChars)
        text.resize(kValueChars);
    return text;
}

// One "%d" of scanf at pos: blanks, an optional sign, digits. Moves pos past the number.
bool scan_int(std::wstring_view text, std::size_t& pos, int32_t& value) {
    std::size_t start = pos;
    while (start < text.size() && settings_number_detail::is_classic_space(text[start]))
        ++start;
    std::size_t end = start;
    if (end < text.size() && (text[end] == L'+' || text[end] == L'-'))
        ++end;
    const std::size_t digits = end;
    while (end < text.size() && settings_number_detail::is_digit(text[end]))
        ++end;
    if (end == digits)
        return false;
    const auto number = read_stream_integer<int32_t>(text.substr(start, end - start));
    if (!number)
        return false;
    value = *number;
    pos = end;
    return true;
}

std::wstring lowered(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

}  // namespace

bool parse_rgb_text(std::wstring_view text, uint32_t& rgb) {
    int32_t parts[3] = {};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != L';')
                return false;
            ++pos;
        }
        if (!scan_int(text, pos, parts[i]) || parts[i] < 0 || parts[i] > 255)
            return false;
    }
    rgb = static_cast<uint32_t>(parts[0]) | (static_cast<uint32_t>(parts[1]) << 8) |
          (static_cast<uint32_t>(parts[2]) << 16);
    return true;
}

std::wstring rgb_text(uint32_t rgb) {
    return fmt::sprintf(L"%d;%d;%d", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

int32_t parse_int_or_default(const std::wstring& text, int32_t default_value) {
    return read_stream_integer<int32_t>(text).value_or(default_value);
}

void copy_utf8_to_field(std::string_view utf8, char* field, std::size_t size) {
    if (field == nullptr || size == 0)
        return;
    const std::size_t zero = utf8.find('\0');
    if (zero != std::string_view::npos)
        utf8 = utf8.substr(0, zero);
    std::size_t n = utf8.size();
    if (n > size - 1) {
        n = size - 1;
        // Never keep the first bytes of a character without its continuation bytes.
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, utf8.data(), n);
    std::memset(field + n, 0, size - n);
}

bool ini_read_bool(const std::wstring& section, const std::wstring& key, bool default_value,
                   const IniSource& file) {
    const std::wstring text = lowered(read_value(section, key, file));
    if (text == L"on" || text == L"true")
        return true;
    if (text == L"off" || text == L"false")
        return false;
    return default_value;
}

int32_t ini_read_int(const std::wstring& section, const std::wstring& key, int32_t default_value,
                     const IniSource& file) {
    return read_stream_integer<int32_t>(read_value(section, key, file)).value_or(default_value);
}

int32_t ini_read_enum(const std::wstring& section, const std::wstring& key, int32_t default_value,
                      int32_t count, const IniSource& file) {
    const int32_t value = ini_read_int(section, key, default_value, file);
    return value < 0 || value >= count ? 0 : value;
}

namespace {

int hex_digit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

}  // namespace

uint32_t ini_read_hex(const std::wstring& section, const std::wstring& key, uint32_t default_value,
                      const IniSource& file) {
    const std::wstring text = read_value(section, key, file);
    std::size_t pos = settings_number_detail::skip_space(text);
    bool negative = false;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
        negative = text[pos] == L'-';
        ++pos;
    }
    // "0x" is a prefix only when a hexadecimal digit follows; "0xg" is the number 0.
    if (pos + 2 < text.size() && text[pos] == L'0' &&
        (text[pos + 1] == L'x' || text[pos + 1] == L'X') && hex_digit(text[pos + 2]) >= 0)
        pos += 2;
    uint64_t value = 0;
    std::size_t digits = 0;
    for (; pos < text.size() && hex_digit(text[pos]) >= 0; ++pos, ++digits) {
        value = value * 16 + static_cast<uint64_t>(hex_digit(text[pos]));
        if (value > 0xFFFFFFFFull)
            return default_value;
    }
    if (digits == 0)
        return default_value;
    const uint32_t result = static_cast<uint32_t>(value);
    return negative ? 0u - result : result;
}

float ini_read_float(const std::wstring& section, const std::wstring& key, float default_value,
                     const IniSource& file) {
    return read_stream_float<float>(read_value(section, key, file)).value_or(default_value);
}

double ini_read_double(const std::wstring& section, const std::wstring& key, double default_value,
                       const IniSource& file) {
    return read_stream_float<double>(read_value(section, key, file)).value_or(default_value);
}

uint32_t ini_read_colour(const std::wstring& section, const std::wstring& key,
                         uint32_t default_value, const IniSource& file) {
    uint32_t rgb = default_value;
    parse_rgb_text(read_value(section, key, file), rgb);
    return rgb;
}

std::wstring ini_read_text(const std::wstring& section, const std::wstring& key,
                           const std::wstring& default_value, const IniSource& file) {
    std::wstring text = file.Read(section, key);
    return text.empty() ? default_value : text;
}

void ini_read_utf8_text(const std::wstring& section, const std::wstring& key,
                        std::string_view default_utf8, char* field, std::size_t size,
                        const IniSource& file) {
    const std::wstring text = file.Read(section, key);
    if (text.empty())
        copy_utf8_to_field(default_utf8, field, size);
    else
        copy_utf8_to_field(platform::to_utf8(text), field, size);
}

bool ini_write_bool(const std::wstring& section, const std::wstring& key, bool value,
                    const std::wstring& path) {
    return platform::write_ini_string(section, key, value ? L"on" : L"off", path);
}

bool ini_write_int(const std::wstring& section, const std::wstring& key, int32_t value,
                   const std::wstring& path) {
    return platform::write_ini_string(section, key, fmt::sprintf(L"%d", value), path);
}

bool ini_write_hex(const std::wstring& section, const std::wstring& key, uint32_t value,
                   const std::wstring& path) {
    return platform::write_ini_string(section, key, fmt::sprintf(L"%x", value), path);
}

bool ini_write_float(const std::wstring& section, const std::wstring& key, float value,
                     const std::wstring& path) {
    return platform::write_ini_string(section, key, fmt::sprintf(L"%f", static_cast<double>(value)),
                                      path);
}

bool ini_write_double(const std::wstring& section, const std::wstring& key, double value,
                      const std::wstring& path) {
    return platform::write_ini_string(section, key, fmt::sprintf(L"%.32g", value), path);
}

bool ini_write_colour(const std::wstring& section, const std::wstring& key, uint32_t rgb,
                      const std::wstring& path) {
    return platform::write_ini_string(section, key, rgb_text(rgb), path);
}

bool ini_write_utf8_text(const std::wstring& section, const std::wstring& key,
                         std::string_view utf8, const std::wstring& path) {
    const std::size_t zero = utf8.find('\0');
    if (zero != std::string_view::npos)
        utf8 = utf8.substr(0, zero);
    return platform::write_ini_string(section, key, platform::from_utf8(utf8), path);
}
