#pragma once
// Civil calendar <-> FILETIME, in place of SystemTimeToFileTime and FileTimeToSystemTime.
//
// A FILETIME is a count of 100-ns units since 1601-01-01 00:00:00 in the proleptic
// Gregorian calendar; this layer knows no time zones (local or UTC is the caller's
// business). The conversions validate exactly as the Windows calls did:
// - calendar -> FILETIME accepts years 1601 to 30827, months 1 to 12, days 1 to the
//   real length of the month (leap years included), hour < 24, minute < 60, second < 60,
//   milliseconds < 1000; the day of the week is ignored;
// - FILETIME -> calendar accepts values below 2^63 (up to 30828-09-14 02:48:05.4775807)
//   and gives the day of the week (0 = Sunday).
// Pure functions, callable from any thread.

#include <cstdint>

namespace platform {

// The fields of a Windows SYSTEMTIME, in its order and widths.
struct SystemTime {
    uint16_t year = 0;
    uint16_t month = 0;        // 1 to 12
    uint16_t day_of_week = 0;  // 0 = Sunday
    uint16_t day = 0;          // 1 to 31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;

    bool operator==(const SystemTime&) const = default;
};

constexpr int64_t kSecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134774;
// Latest FILETIME that converts to calendar fields (2^63 - 1).
constexpr uint64_t kFiletimeMaxConvertible = 0x7FFFFFFFFFFFFFFFULL;

constexpr bool is_leap_year(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days in the month (1 to 12) of the year; 0 for a month outside 1 to 12.
constexpr int days_in_month(int64_t year, int64_t month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian; negative before 1970).
// The date is not validated: month 1 to 12 and day 1 to 31 are assumed.
constexpr int64_t days_from_civil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yoe = static_cast<unsigned>(year - era * 400);  // 0 to 399
    const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;  // 0 to 146096
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct CivilDate {
    int64_t year;
    unsigned month;  // 1 to 12
    unsigned day;    // 1 to 31
};

// The civil date of a day count from 1970-01-01 (the inverse of days_from_civil).
constexpr CivilDate civil_from_days(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);                 // 0 to 146096
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0 to 399
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // 0 to 365
    const unsigned mp = (5 * doy + 2) / 153;                                     // 0 to 11
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int64_t>(yoe) + era * 400 + (month <= 2), month, day};
}

// Validates the fields as SystemTimeToFileTime does and gives the FILETIME count.
// On failure `out` is left unchanged and false returned.
bool calendar_to_filetime(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                          int64_t second, int64_t milliseconds, uint64_t& out);

// SystemTimeToFileTime.
bool system_time_to_filetime(const SystemTime& st, uint64_t& out);

// FileTimeToSystemTime: false for a value >= 2^63 (then `out` is left unchanged).
bool filetime_to_system_time(uint64_t filetime, SystemTime& out);

}  // namespace platform
