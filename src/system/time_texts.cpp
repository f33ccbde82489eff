#include "system/time_texts.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

namespace utils {

namespace {

// Calendar fields with milliseconds, no change of time zone; zeros when the value does
// not convert.
platform::SystemTime to_system_time(r6600::FILETIME time) {
    platform::SystemTime st;
    platform::filetime_to_system_time(time, st);
    return st;
}

template <typename Char>
std::basic_string<Char> stamp(const Char* format, const platform::SystemTime& t) {
    return fmt::sprintf(format, t.year, t.month, t.day, t.hour, t.minute, t.second, t.milliseconds);
}

constexpr const wchar_t* kWideFormat = L"%04d/%02d/%02d %02d:%02d:%02d.%03d";
constexpr const char* kNarrowFormat = "%04d/%02d/%02d %02d:%02d:%02d.%03d";

}  // namespace

std::wstring format_time_stamp(const platform::SystemTime& time) {
    return stamp(kWideFormat, time);
}

std::wstring format_time_stamp(r6600::FILETIME time) {
    return stamp(kWideFormat, to_system_time(time));
}

std::wstring now_time_stamp() {
    return format_time_stamp(r6600::local_time_now());
}

std::string format_time_stamp_narrow(const platform::SystemTime& time) {
    return stamp(kNarrowFormat, time);
}

std::string format_time_stamp_narrow(r6600::FILETIME time) {
    return stamp(kNarrowFormat, to_system_time(time));
}

std::string now_time_stamp_narrow() {
    return format_time_stamp_narrow(r6600::local_time_now());
}

std::wstring format_file_name_stamp(r6600::FILETIME time) {
    platform::SystemTime t;
    if (!platform::filetime_to_system_time(time, t))
        return {};
    return fmt::sprintf(L"%04d_%02d_%02d_%02d_%02d_%02d", t.year, t.month, t.day, t.hour, t.minute,
                        t.second);
}

std::wstring format_duration(uint32_t milliseconds) {
    const uint32_t hours = milliseconds / 3600000;
    const uint32_t minutes = milliseconds % 3600000 / 60000;
    const uint32_t seconds = milliseconds % 60000 / 1000;
    if (hours != 0)
        return fmt::sprintf(L"%02d:%02d:%02d", hours, minutes, seconds);
    return fmt::sprintf(L"%02d:%02d", minutes, seconds);
}

}  // namespace utils
