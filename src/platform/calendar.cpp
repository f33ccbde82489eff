/*
 * Converts between calendar fields and one count of 100-ns units by splitting both at the day.
 * Whole days go through days_from_civil and civil_from_days, shifted from 1970 to 1601, while the
 * time of day is plain arithmetic. Range checks come first, so a refused input leaves the output
 * untouched.
 */
#include "platform/calendar.h"

namespace platform {

namespace {

constexpr uint64_t kUnitsPerMillisecond = 10000;
constexpr uint64_t kUnitsPerSecond = 10000000;
constexpr uint64_t kUnitsPerDay = kUnitsPerSecond * kSecondsPerDay;

}  // namespace

bool calendar_to_filetime(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                          int64_t second, int64_t milliseconds, uint64_t& out) {
    if (year < 1601 || year > 30827)
        return false;
    if (month < 1 || month > 12)
        return false;
    if (day < 1 || day > days_in_month(year, month))
        return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    if (milliseconds < 0 || milliseconds > 999)
        return false;

    // 1601-01-01 gives -134774 + 134774 = 0, the lowest day the year check lets through, so the
    // unsigned casts below never see a negative number.
    const int64_t days =
        days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        kDaysFrom1601To1970;
    const int64_t seconds = (hour * 60 + minute) * 60 + second;
    out = static_cast<uint64_t>(days) * kUnitsPerDay +
          static_cast<uint64_t>(seconds) * kUnitsPerSecond +
          static_cast<uint64_t>(milliseconds) * kUnitsPerMillisecond;
    return true;
}

bool system_time_to_filetime(const SystemTime& st, uint64_t& out) {
    return calendar_to_filetime(st.year, st.month, st.day, st.hour, st.minute, st.second,
                                st.milliseconds, out);
}

bool filetime_to_system_time(uint64_t filetime, SystemTime& out) {
    // This limit also keeps the year at 30828 or less, which fits the 16-bit field.
    if (filetime > kFiletimeMaxConvertible)
        return false;
    const uint64_t days = filetime / kUnitsPerDay;
    const uint64_t in_day = filetime % kUnitsPerDay;
    const CivilDate date = civil_from_days(static_cast<int64_t>(days) - kDaysFrom1601To1970);
    const uint64_t seconds = in_day / kUnitsPerSecond;

    SystemTime st;
    st.year = static_cast<uint16_t>(date.year);
    st.month = static_cast<uint16_t>(date.month);
    st.day = static_cast<uint16_t>(date.day);
    st.day_of_week = static_cast<uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
    st.hour = static_cast<uint16_t>(seconds / 3600);
    st.minute = static_cast<uint16_t>(seconds / 60 % 60);
    st.second = static_cast<uint16_t>(seconds % 60);
    // The remainder is the fraction of a second in 100-ns units: 1239999 gives 123 ms, and what is
    // below a millisecond is dropped.
    st.milliseconds = static_cast<uint16_t>(in_day % kUnitsPerSecond / kUnitsPerMillisecond);
    out = st;
    return true;
}

}  // namespace platform
