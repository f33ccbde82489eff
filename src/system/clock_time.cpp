#include "system/clock_time.h"

#include <charconv>
#include <cmath>
#include <string>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "system/text_helpers.h"

namespace {

constexpr int64_t kMaxMs = 4294967295LL;
// Far beyond any clamped sum, small enough that adding three pieces cannot overflow.
constexpr double kPieceLimitMs = 1e15;

uint32_t clamp_ms(int64_t ms) {
    if (ms < 0)
        return 0;
    if (ms > kMaxMs)
        return static_cast<uint32_t>(kMaxMs);
    return static_cast<uint32_t>(ms);
}

int64_t clamp_piece(int64_t value, int64_t factor) {
    // Pieces beyond the limit are clamped before multiplying so the sum never overflows.
    const int64_t limit = static_cast<int64_t>(kPieceLimitMs) / factor;
    if (value > limit)
        value = limit;
    if (value < -limit)
        value = -limit;
    return value * factor;
}

// A decimal number at the start of the piece (after white space), point as separator;
// 0 when there is none. Never depends on the locale.
double read_number(std::wstring_view piece) {
    std::wstring trimmed = utils::trim(piece);
    std::string ascii;
    for (wchar_t c : trimmed) {
        if (c <= 0 || c >= 0x80)
            break;
        ascii.push_back(static_cast<char>(c));
    }
    const char* first = ascii.data();
    const char* last = ascii.data() + ascii.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // Only digits and a point start a number here (no "inf", "nan" or hexadecimal).
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.'))
        return 0.0;
    double value = 0.0;
    auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

int64_t piece_ms(std::wstring_view piece, double factor) {
    double ms = std::round(read_number(piece) * factor);
    if (ms > kPieceLimitMs)
        ms = kPieceLimitMs;
    if (ms < -kPieceLimitMs)
        ms = -kPieceLimitMs;
    return static_cast<int64_t>(ms);
}

}  // namespace

ClockTime::ClockTime(int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds) {
    ms_ = clamp_ms(clamp_piece(hours, 3600000) + clamp_piece(minutes, 60000) +
                   clamp_piece(seconds, 1000) + clamp_piece(milliseconds, 1));
}

ClockTime::ClockTime(std::wstring_view text) {
    Parse(text);
}

void ClockTime::Parse(std::wstring_view text) {
    static constexpr double kFactors[] = {3600000.0, 60000.0, 1000.0};
    int64_t total = 0;
    std::size_t pos = 0;
    for (double factor : kFactors) {
        std::size_t colon = text.find(L':', pos);
        std::wstring_view piece = text.substr(
            pos, colon == std::wstring_view::npos ? std::wstring_view::npos : colon - pos);
        total += piece_ms(piece, factor);
        if (colon == std::wstring_view::npos)
            break;
        pos = colon + 1;
    }
    ms_ = clamp_ms(total);
}

std::wstring ClockTime::Format(bool omit_zero_hours, bool omit_zero_seconds) const {
    const unsigned hours = ms_ / 3600000;
    const unsigned minutes = ms_ % 3600000 / 60000;
    const unsigned seconds = ms_ % 60000 / 1000;
    if (omit_zero_seconds && seconds == 0)
        return fmt::sprintf(L"%02d:%02d", hours, minutes);
    if (omit_zero_hours && hours == 0)
        return fmt::sprintf(L"%02d:%02d", minutes, seconds);
    return fmt::sprintf(L"%02d:%02d:%02d", hours, minutes, seconds);
}
