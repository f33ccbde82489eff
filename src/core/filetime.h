#pragma once
// Time stamps.
//
// Every time stamp of the system is a FILETIME: an unsigned 64-bit count of 100-ns units
// since 1601-01-01 00:00:00, stored in records as 8 bytes, low half first. 10,000,000
// units are one second; 0 means "no time stamp". Whether a value is local time or UTC
// depends on where it comes from: measured data is stamped with local time (the local
// calendar fields counted as if they were UTC), optionally with the time-zone bias in
// minutes beside it (UTC = local + bias); the online unit's watchdog uses UTC.
//
// The current time is read through platform::clock(), so tests can install a manual
// clock. Like the Windows calls the system was built on, the current time comes in whole
// milliseconds. All functions are free of state and callable from any thread.

#include <compare>
#include <cstdint>
#include <iosfwd>

#include "platform/calendar.h"

namespace r6600 {

using FILETIME = uint64_t;

constexpr FILETIME kFiletimeUnitsPerSecond = 10000000;
constexpr FILETIME kFiletimeUnitsPerMillisecond = 10000;

// Calendar fields of a time stamp: no milliseconds, no day of the week, no time zone.
struct DateTimeFields {
    int32_t year = 0;
    int32_t month = 0;  // 1 to 12
    int32_t day = 0;    // 1 to 31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    // Equality of all six fields; the orderings are lexicographic over year, month,
    // day, hour, minute, second (the member order).
    bool operator==(const DateTimeFields&) const = default;
    auto operator<=>(const DateTimeFields&) const = default;
};

// --- Current time -----------------------------------------------------------------

// The local wall-clock time (GetLocalTime + SystemTimeToFileTime). Always true.
bool local_time_now(FILETIME& out);
FILETIME local_time_now();

// The local wall-clock time and the time-zone bias in force at that moment, in minutes
// (UTC = local + bias: Prague -60 in winter, -120 in summer; New York 300 / 240).
void local_time_now_bias(FILETIME& out, int32_t& bias_minutes);

// The current UTC time (GetSystemTime + SystemTimeToFileTime).
void utc_time_now(FILETIME& out);
FILETIME utc_time_now();

// --- Comparison (the values compared as one unsigned 64-bit count) ----------------

constexpr bool filetime_equal(FILETIME a, FILETIME b) {
    return a == b;
}
constexpr bool filetime_not_equal(FILETIME a, FILETIME b) {
    return a != b;
}
constexpr bool filetime_less(FILETIME a, FILETIME b) {
    return a < b;
}
constexpr bool filetime_less_equal(FILETIME a, FILETIME b) {
    return a <= b;
}
constexpr bool filetime_greater(FILETIME a, FILETIME b) {
    return a > b;
}
constexpr bool filetime_greater_equal(FILETIME a, FILETIME b) {
    return a >= b;
}
constexpr bool filetime_is_zero(FILETIME t) {
    return t == 0;
}

// --- Arithmetic (wrapping unsigned 64-bit, no checks) -----------------------------

constexpr FILETIME filetime_sub(FILETIME a, FILETIME b) {
    return a - b;
}
constexpr FILETIME filetime_add(FILETIME a, FILETIME b) {
    return a + b;
}
// a - b as a signed count of units (negative when b is later).
constexpr int64_t filetime_diff(FILETIME a, FILETIME b) {
    return static_cast<int64_t>(a - b);
}
constexpr void filetime_add_in_place(FILETIME& a, FILETIME b) {
    a += b;
}
constexpr void filetime_sub_in_place(FILETIME& a, FILETIME b) {
    a -= b;
}

// t + seconds x 10,000,000, truncated toward zero to whole units (50 ns adds nothing).
// A NaN adds nothing; an offset beyond the int64 range is limited to it.
FILETIME filetime_add_seconds(double seconds, FILETIME t);

// (a - b) / 10,000,000 seconds; negative when b is later than a.
double filetime_seconds_between(FILETIME a, FILETIME b);

// t / 10,000,000 seconds.
double filetime_seconds(FILETIME t);

// (t / step) x step in signed 64-bit arithmetic: t rounded down to a multiple of the
// step (toward zero for values at or above 2^63). A step of 0 returns t unchanged.
FILETIME filetime_floor(FILETIME t, int64_t step);

// t - t mod step, unsigned. A step of 0 returns t unchanged.
FILETIME filetime_floor_unsigned(FILETIME t, FILETIME step);

// 5 % of the span b - a when a < b, else 0.
FILETIME filetime_margin(FILETIME a, FILETIME b);

// The interval a..b widened by the margin at each end; a..b unchanged when a >= b.
void filetime_widen(FILETIME a, FILETIME b, FILETIME& widened_a, FILETIME& widened_b);

// A duration split into hours (not limited to 24), minutes, seconds and milliseconds.
// A negative count gives negative parts (integer division toward zero).
struct TimeSpanParts {
    int32_t hours = 0;
    int32_t minutes = 0;       // -59 to 59
    int32_t seconds = 0;       // -59 to 59
    int32_t milliseconds = 0;  // -999 to 999

    bool operator==(const TimeSpanParts&) const = default;
};

// Splits a count of 100-ns units into hours, minutes, seconds and milliseconds.
TimeSpanParts split_time_span_ms(int64_t units);
// The same in whole seconds (milliseconds 0).
TimeSpanParts split_time_span(int64_t units);

// --- Calendar fields (no time-zone conversion) ------------------------------------

// FileTimeToSystemTime: false for a value >= 2^63, and then the fields are all 0.
bool filetime_to_fields(FILETIME t, DateTimeFields& out);

// SystemTimeToFileTime with milliseconds 0: false for invalid fields (years 1601 to
// 30827, real month lengths, hour < 24, minute and second < 60); `out` then unchanged.
bool fields_to_filetime(const DateTimeFields& fields, FILETIME& out);

DateTimeFields fields_from_systemtime(const platform::SystemTime& st);
// Day of the week and milliseconds 0; a field outside 0 to 65535 wraps to 16 bits.
platform::SystemTime fields_to_systemtime(const DateTimeFields& fields);

// --- Text -------------------------------------------------------------------------

// "YYYY-MM-DD hh:mm:ss" of the time stamp's calendar fields (no time-zone conversion):
// the year in at least 4 digits, the other fields in 2 with leading zeros. A value that
// does not convert writes "0000-00-00 00:00:00". The stream's fill character is a blank
// afterwards.
std::ostream& write_filetime(FILETIME t, std::ostream& out);
// The same text for calendar fields.
std::ostream& write_fields(const DateTimeFields& fields, std::ostream& out);

}  // namespace r6600
