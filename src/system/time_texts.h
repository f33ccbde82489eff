#pragma once
// Time stamps for logs and file lists, and durations as "hh:mm:ss".
// Stateless; callable from any thread.

#include <cstdint>
#include <string>

#include "core/filetime.h"
#include "platform/calendar.h"

namespace utils {

// "%04d/%02d/%02d %02d:%02d:%02d.%03d": year, month, day, hour, minute, second, ms.
std::wstring format_time_stamp(const platform::SystemTime& time);
// The same of a time stamp's calendar fields, without a change of time zone;
// milliseconds are (t / 10,000) mod 1000. A value that does not convert gives zeros.
std::wstring format_time_stamp(r6600::FILETIME time);
// The same of the current local time.
std::wstring now_time_stamp();

// The same texts as 8-bit strings.
std::string format_time_stamp_narrow(const platform::SystemTime& time);
std::string format_time_stamp_narrow(r6600::FILETIME time);
std::string now_time_stamp_narrow();

// "%04d_%02d_%02d_%02d_%02d_%02d" (2024_03_05_14_07_09): a time stamp's calendar fields
// as a part of a file name (the program log, the raw data dumps). Empty when the value
// does not convert.
std::wstring format_file_name_stamp(r6600::FILETIME time);

// "%02d:%02d:%02d" (hours, minutes, seconds) when the hours are not 0, else
// "%02d:%02d" (minutes, seconds); hours are not limited to 24.
std::wstring format_duration(uint32_t milliseconds);

}  // namespace utils
