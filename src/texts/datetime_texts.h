#pragma once
// Dates, clock times, durations, time-axis labels and file-name stamps.
//
// Dates and clock times follow the setting "date format" (section "globals"): 0
// day.month.year, 1 year/month/day, 2 month/day/year with 12-hour clock times ("07:05a.m.",
// no blank before the marker). Other values behave like 0 here. A year below 100 is taken
// as 2000 + year. File times are turned into calendar fields without any time-zone change.
// The file-name stamps do not depend on the settings.
//
// A time span is a signed 64-bit count of 100-ns intervals; it is split with integer
// division toward zero. Stateless; callable from any thread.

#include <cstdint>
#include <string>

#include "core/filetime.h"
#include "platform/calendar.h"

// --- Dates and date-times ----------------------------------------------------------
std::wstring format_date(int32_t year, int32_t month, int32_t day);
std::wstring format_date_fields(const platform::SystemTime& st);
std::wstring format_filetime_date(r6600::FILETIME t);
// "%s %s" of the date and format_clock_hms.
std::wstring format_datetime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second);
std::wstring format_filetime(r6600::FILETIME t);
std::wstring format_datetime_fields(const platform::SystemTime& st);
// year, month, day, hour, minute, second.
std::wstring format_datetime_ints(const int32_t (&fields)[6]);
// A text of 6 or 12 decimal integers separated by "_" (a record or file name stamp): 6 give
// the date-time, 12 give "first (second)". Any other count, or a number that does not fit
// an int, is no stamp: false and `out` unchanged.
bool format_stamp_pair(const std::wstring& text, std::wstring& out);
// The names of the date orders ("dd.mm.yyyy", ...): missing text for null, unknown text for
// a value other than 0 to 2.
std::wstring date_format_pattern_text(const int32_t* format);
// "p.m." for 1, else "a.m."; missing text for null.
std::wstring half_day_text(const int32_t* half_day);

// --- Clock times (12-hour form with date format 2) ---------------------------------
std::wstring format_clock_h(int32_t hour);
std::wstring format_clock_hm(int32_t hour, int32_t minute);
std::wstring format_clock_hms(int32_t hour, int32_t minute, int32_t second);
std::wstring format_clock_hms_ms(int32_t hour, int32_t minute, int32_t second, int32_t millisecond);
std::wstring format_filetime_clock(r6600::FILETIME t);
std::wstring format_clock_fields(const platform::SystemTime& st);

// --- Durations (hours not limited to 24) --------------------------------------------
std::wstring format_duration_hms(int64_t span);     // "01:02:03"
std::wstring format_duration_hms_ms(int64_t span);  // "01:02:03.500"
// With the unit letters of section "Common": "01h02m03.500s", "01m03.500s", "03.500s".
std::wstring format_duration_units_ms(int64_t span);
// "01h02m03s", "01m03s", "03s".
std::wstring format_duration_units(int64_t span);
// Seconds of the day as "hh:mm", or "hh:mm:ss" when the seconds are not 0.
std::wstring format_clock_seconds(uint32_t seconds);
// A clock text ("h:m:s", see ClockTime) as whole seconds.
uint32_t parse_clock_seconds(const std::wstring& text);

// --- Time-axis labels -------------------------------------------------------------
// 0 below 1 s, 1 below 60 s, 2 below 3600 s, 3 otherwise.
int32_t time_axis_level(double span_seconds);
// The axis value x (seconds) at a level and a resolution (0 ms, 1 s, 2 min, other h).
std::wstring format_time_axis_value(double seconds, int32_t level, int32_t resolution);
// The label of a time stamp by kind 0 to 6 (second.ms ... year); unknown text otherwise.
std::wstring format_time_axis_label(r6600::FILETIME t, int32_t kind);

// --- File-name stamps --------------------------------------------------------------
// "yyyy_mm_dd_hh_mm_ss_mmm" of the file time.
std::wstring format_file_stamp(r6600::FILETIME t);
void format_file_stamp_into(std::wstring& out, r6600::FILETIME t);
// "%s_%03d" of the data-type name cleaned of . / \ | ? * < > : and " and the number.
std::wstring format_data_file_name(const int32_t* type, int32_t number);
// "%s_%d_%s" of the data-type name cleaned of the same characters but the point, the
// number and format_file_stamp.
std::wstring format_data_file_name_stamped(const int32_t* type, int32_t number, r6600::FILETIME t);
// "%s_%hd_%02hd_%02hd_%02hd_%02hd_%02hd" of the text and the current local time.
std::wstring format_local_stamp(const std::wstring& text);
