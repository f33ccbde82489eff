/*
 * Reads the current time from platform::clock() and does the rounding, splitting, arithmetic and
 * calendar conversion of 100-ns time stamps. The clock readers share one helper that cuts the
 * reading to whole milliseconds, and the value-returning forms call their out-parameter overloads.
 * Text takes the path from stamp to calendar fields to stream, and the writer relies on the fields
 * being zeroed when the conversion fails.
 */
#include "core/filetime.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>

#include "platform/clock.h"

namespace r6600 {

namespace {

// The Windows calls give whole milliseconds.
FILETIME whole_milliseconds(FILETIME t) {
    // 12,345 units (1.2345 ms) become 10,000.
    return t - t % kFiletimeUnitsPerMillisecond;
}

}  // namespace

bool local_time_now(FILETIME& out) {
    out = whole_milliseconds(platform::clock().local_filetime());
    return true;
}

FILETIME local_time_now() {
    FILETIME t = 0;
    local_time_now(t);
    return t;
}

void local_time_now_bias(FILETIME& out, int32_t& bias_minutes) {
    int32_t bias = 0;
    out = whole_milliseconds(platform::clock().local_filetime(&bias));
    bias_minutes = bias;
}

void utc_time_now(FILETIME& out) {
    out = whole_milliseconds(platform::clock().utc_filetime());
}

FILETIME utc_time_now() {
    FILETIME t = 0;
    utc_time_now(t);
    return t;
}

FILETIME filetime_add_seconds(double seconds, FILETIME t) {
    // A double counts exactly only up to 2^53 units, about 28 years, so longer offsets can be off
    // by some units.
    const double units = seconds * static_cast<double>(kFiletimeUnitsPerSecond);
    int64_t offset = 0;
    // The range tests must come before the cast, because converting a NaN or an out-of-range
    // double to int64_t is undefined. The upper test is >= since 2^63 itself does not fit; the
    // lower is < since -2^63 does.
    if (std::isnan(units)) {
        offset = 0;
    } else if (units >= 9223372036854775808.0) {  // 2^63
        offset = std::numeric_limits<int64_t>::max();
    } else if (units < -9223372036854775808.0) {
        offset = std::numeric_limits<int64_t>::min();
    } else {
        offset = static_cast<int64_t>(units);  // truncates toward zero
    }
    // A negative offset becomes a large unsigned number and the wrapping addition then subtracts:
    // -1 second on 30,000,000 gives 20,000,000.
    return t + static_cast<FILETIME>(offset);
}

double filetime_seconds_between(FILETIME a, FILETIME b) {
    // Subtracting as integers first keeps every unit of a small difference; present-day stamps are
    // above 2^53 and would be rounded if each were converted to double.
    return static_cast<double>(filetime_diff(a, b)) / static_cast<double>(kFiletimeUnitsPerSecond);
}

double filetime_seconds(FILETIME t) {
    return static_cast<double>(t) / static_cast<double>(kFiletimeUnitsPerSecond);
}

FILETIME filetime_floor(FILETIME t, int64_t step) {
    // Step 0 would divide by zero; step -1 could overflow (INT64_MIN / -1) and leaves
    // every value as it is anyway.
    if (step == 0 || step == -1)
        return t;
    // Values from 2^63 up turn negative here, which is why the division moves them toward zero.
    // The sign of the step does not matter: 25 with step 10 or -10 gives 20.
    const auto s = static_cast<int64_t>(t);
    return static_cast<FILETIME>(s / step * step);
}

FILETIME filetime_floor_unsigned(FILETIME t, FILETIME step) {
    if (step == 0)
        return t;
    return t - t % step;
}

FILETIME filetime_margin(FILETIME a, FILETIME b) {
    if (a >= b)
        return 0;
    // Cannot wrap, as a < b here. A span of 250 gives 2 * 5 + 50 * 5 / 100 = 12, the half unit
    // dropped; spans below 20 give 0.
    const FILETIME span = b - a;
    // span x 5 / 100 without overflowing the product.
    return span / 100 * 5 + span % 100 * 5 / 100;
}

void filetime_widen(FILETIME a, FILETIME b, FILETIME& widened_a, FILETIME& widened_b) {
    // Computed once from the original ends, so both move by the same amount: 1000 and 2000 become
    // 950 and 2050.
    const FILETIME margin = filetime_margin(a, b);
    widened_a = a - margin;
    widened_b = b + margin;
}

TimeSpanParts split_time_span_ms(int64_t units) {
    // The divisor is cast to signed because dividing by the unsigned constant would turn a
    // negative count into a huge positive one. 37,230,040,000 units are 3,723,004 ms, which split
    // into 1 h, 2 min, 3 s and 4 ms.
    const int64_t total_ms = units / static_cast<int64_t>(kFiletimeUnitsPerMillisecond);
    const int64_t total_seconds = total_ms / 1000;
    const int64_t total_minutes = total_seconds / 60;
    TimeSpanParts parts;
    // Even the largest int64_t count is only about 256 million hours, so the narrowing loses
    // nothing.
    parts.hours = static_cast<int32_t>(total_minutes / 60);
    parts.minutes = static_cast<int32_t>(total_minutes % 60);
    parts.seconds = static_cast<int32_t>(total_seconds % 60);
    parts.milliseconds = static_cast<int32_t>(total_ms % 1000);
    return parts;
}

TimeSpanParts split_time_span(int64_t units) {
    // The fraction of a second is dropped toward zero: -15,000,000 units give -1 second. The
    // milliseconds part keeps its default 0.
    const int64_t total_seconds = units / static_cast<int64_t>(kFiletimeUnitsPerSecond);
    const int64_t total_minutes = total_seconds / 60;
    TimeSpanParts parts;
    parts.hours = static_cast<int32_t>(total_minutes / 60);
    parts.minutes = static_cast<int32_t>(total_minutes % 60);
    parts.seconds = static_cast<int32_t>(total_seconds % 60);
    return parts;
}

bool filetime_to_fields(FILETIME t, DateTimeFields& out) {
    platform::SystemTime st;
    if (!platform::filetime_to_system_time(t, st)) {
        // Clears whatever the caller had in the fields; write_filetime ignores the result and
        // depends on these zeros.
        out = DateTimeFields{};
        return false;
    }
    out = fields_from_systemtime(st);
    return true;
}

bool fields_to_filetime(const DateTimeFields& fields, FILETIME& out) {
    // Validated on the full 32-bit fields, so no value passes by wrapping to 16 bits.
    return platform::calendar_to_filetime(fields.year, fields.month, fields.day, fields.hour,
                                          fields.minute, fields.second, 0, out);
}

DateTimeFields fields_from_systemtime(const platform::SystemTime& st) {
    DateTimeFields f;
    f.year = st.year;
    f.month = st.month;
    f.day = st.day;
    f.hour = st.hour;
    f.minute = st.minute;
    f.second = st.second;
    return f;
}

platform::SystemTime fields_to_systemtime(const DateTimeFields& fields) {
    platform::SystemTime st;
    // The casts check nothing: a year of 65537 becomes 1 and a month of -1 becomes 65535. For that
    // reason fields_to_filetime passes the 32-bit fields on directly instead of going through this
    // function.
    st.year = static_cast<uint16_t>(fields.year);
    st.month = static_cast<uint16_t>(fields.month);
    st.day = static_cast<uint16_t>(fields.day);
    st.hour = static_cast<uint16_t>(fields.hour);
    st.minute = static_cast<uint16_t>(fields.minute);
    st.second = static_cast<uint16_t>(fields.second);
    return st;
}

std::ostream& write_fields(const DateTimeFields& fields, std::ostream& out) {
    // std::dec and std::right stay set on a stream, so the caller's flags are saved and put back.
    // The width applies to one output only and is therefore repeated before each number.
    const std::ios_base::fmtflags flags = out.flags();
    out << std::dec << std::right << std::setfill('0') << std::setw(4) << fields.year << '-'
        << std::setw(2) << fields.month << '-' << std::setw(2) << fields.day << ' ' << std::setw(2)
        << fields.hour << ':' << std::setw(2) << fields.minute << ':' << std::setw(2)
        << fields.second;
    out.flags(flags);
    out.fill(' ');
    return out;
}

std::ostream& write_filetime(FILETIME t, std::ostream& out) {
    DateTimeFields fields;
    filetime_to_fields(t, fields);  // a value that does not convert gives zero fields
    return write_fields(fields, out);
}

}  // namespace r6600
