#include "system/log_time.h"

#include <fmt/format.h>

#include "platform/calendar.h"
#include "platform/clock.h"

namespace {

std::string format_fields(const platform::SystemTime& t, bool omit_milliseconds) {
    if (omit_milliseconds) {
        return fmt::format("{:04d}/{:02d}/{:02d} {:02d}:{:02d}:{:02d}", t.year, t.month, t.day,
                           t.hour, t.minute, t.second);
    }
    return fmt::format("{:04d}/{:02d}/{:02d} {:02d}:{:02d}:{:02d}.{:03d}", t.year, t.month, t.day,
                       t.hour, t.minute, t.second, t.milliseconds);
}

}  // namespace

void format_log_timestamp(std::string& out, bool omit_milliseconds) {
    platform::SystemTime now;
    if (!platform::filetime_to_system_time(platform::clock().local_filetime(), now))
        now = platform::SystemTime{};
    out = format_fields(now, omit_milliseconds);
    out += ';';
}

std::string format_file_time_narrow(r6600::FILETIME time, bool omit_milliseconds) {
    platform::SystemTime fields;
    if (!platform::filetime_to_system_time(time, fields))
        fields = platform::SystemTime{};
    return format_fields(fields, omit_milliseconds);
}

std::wstring format_file_time(r6600::FILETIME time, bool omit_milliseconds) {
    const std::string narrow = format_file_time_narrow(time, omit_milliseconds);
    return std::wstring(narrow.begin(), narrow.end());  // digits and separators only
}
