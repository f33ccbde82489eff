#include "system/gui/value_text_hooks.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace utils {

namespace {

std::atomic<PhaseRangeReader> g_phase_range{nullptr};
std::atomic<NumberTextFormatter> g_number_text{nullptr};
std::atomic<FixedTextFormatter> g_fixed_text{nullptr};

// Removes trailing "0" characters and then a trailing "." of a text with a point.
void trim_number(std::string& s) {
    if (s.find('.') == std::string::npos)
        return;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
}

std::wstring widen(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

std::string printf_double(const char* format, int precision, double value) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
    if (n < 0)
        return std::string();
    if (size_t(n) < sizeof buffer)
        return std::string(buffer, size_t(n));
    std::string big(size_t(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, precision, value);
    big.resize(size_t(n));
    return big;
}

}  // namespace

PhaseRangeReader set_phase_range_reader(PhaseRangeReader reader) {
    return g_phase_range.exchange(reader);
}

NumberTextFormatter set_number_text_formatter(NumberTextFormatter formatter) {
    return g_number_text.exchange(formatter);
}

FixedTextFormatter set_fixed_text_formatter(FixedTextFormatter formatter) {
    return g_fixed_text.exchange(formatter);
}

int32_t phase_range_setting() {
    const PhaseRangeReader reader = g_phase_range.load();
    return reader ? reader() : 0;
}

std::wstring number_text(double value, int32_t digits, bool trim, bool engineering_small,
                         bool more_small, bool plus) {
    if (const NumberTextFormatter f = g_number_text.load())
        return f(value, digits, trim, engineering_small, more_small, plus);
    // "%g" writes no trailing zeros, so there is nothing to trim.
    (void)trim, (void)engineering_small, (void)more_small;
    return widen(printf_double(plus ? "%+.*g" : "%.*g", std::clamp(digits, 1, 17), value));
}

std::wstring fixed_trimmed_text(double value, int32_t decimals, bool trim) {
    if (const FixedTextFormatter f = g_fixed_text.load())
        return f(value, decimals, trim);
    if (trim && decimals <= 0)
        decimals = 1;
    std::string s = printf_double("%.*f", std::clamp(decimals, 0, 340), value);
    if (trim)
        trim_number(s);
    return widen(s);
}

}  // namespace utils
