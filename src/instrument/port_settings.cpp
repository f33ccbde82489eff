#include "instrument/port_settings.h"

#include <cstdint>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "platform/ini_file.h"

namespace {

// The integer at the start of the value (blanks, an optional sign, digits), as the
// private-profile integer reader takes it; false without digits or beyond int32.
bool read_leading_int(const std::wstring& text, int32_t& out) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    int64_t value = 0;
    bool digits = false;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + (text[i++] - L'0');
        digits = true;
        if (value > INT32_MAX + int64_t{1})
            return false;
    }
    if (!digits)
        return false;
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

void load_int(const std::wstring& file, const std::wstring& section, const wchar_t* key,
              int32_t& value) {
    read_leading_int(platform::read_ini_string(section, key, L"", file), value);
}

}  // namespace

void PortSettings::Load(const std::wstring& settingsFile, const std::wstring& section) {
    load_int(settingsFile, section, L"port", port);
    load_int(settingsFile, section, L"baud", baud);
}

std::wstring PortSettings::Describe() const {
    return fmt::sprintf(L"port=%d, baud=%d", port, baud);
}

MultiplexerSettings& multiplexer_settings() {
    static MultiplexerSettings settings;
    return settings;
}

bool multiplexer_configured() {
    return multiplexer_settings().port.port > 0;
}
