#pragma once
// Time stamps of log lines. Stateless; any thread.

#include <string>

#include "core/filetime.h"

// Replaces the text with the current local time as "%04d/%02d/%02d %02d:%02d:%02d.%03d;"
// (year, month, day, hour, minute, second, milliseconds), or without the millisecond
// part when omit_milliseconds is set. The time is read through the program's clock.
void format_log_timestamp(std::string& out, bool omit_milliseconds);

// The time stamp's calendar fields, without any change of time zone, as
// "%04d/%02d/%02d %02d:%02d:%02d" or with ".%03d" milliseconds added; a value that does
// not convert gives zeros.
std::wstring format_file_time(r6600::FILETIME time, bool omit_milliseconds);
std::string format_file_time_narrow(r6600::FILETIME time, bool omit_milliseconds);
