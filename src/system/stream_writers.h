#pragma once
// Writers that put a labelled name or a time stamp into a narrow (8-bit) output stream,
// used by the CSV export and the log writer. Stateless.

#include <ostream>
#include <string>

#include "core/filetime.h"
#include "platform/calendar.h"

namespace utils {

// The name in UTF-8; when the unit is not empty, "[", the unit in UTF-8 and "]":
// Speed[rpm].
void write_name_with_unit(std::ostream& out, const std::wstring& name, const std::wstring& unit);

// The time stamp's calendar fields without a change of time zone, with milliseconds:
// 2024-01-31 09:05:07.042. A value that does not convert writes zeros.
void write_file_time(std::ostream& out, r6600::FILETIME time);
// The same text from calendar fields.
void write_system_time(std::ostream& out, const platform::SystemTime& time);

// Sets the stream's fill character and field width at once: out << FillWidth('0', 2) << 7.
struct FillWidth {
    char fill;
    std::streamsize width;
    FillWidth(char fill_character, std::streamsize field_width)
        : fill(fill_character), width(field_width) {}
};

std::ostream& operator<<(std::ostream& out, const FillWidth& manipulator);

}  // namespace utils
