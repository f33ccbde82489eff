#include "system/stream_writers.h"

#include "platform/code_page.h"

namespace utils {

void write_name_with_unit(std::ostream& out, const std::wstring& name, const std::wstring& unit) {
    out << platform::to_utf8(name);
    if (!unit.empty())
        out << '[' << platform::to_utf8(unit) << ']';
}

void write_file_time(std::ostream& out, r6600::FILETIME time) {
    platform::SystemTime st;  // zeros when the value does not convert
    platform::filetime_to_system_time(time, st);
    write_system_time(out, st);
}

void write_system_time(std::ostream& out, const platform::SystemTime& t) {
    const char old_fill = out.fill();
    out << FillWidth('0', 4) << t.year << '-' << FillWidth('0', 2) << t.month << '-'
        << FillWidth('0', 2) << t.day << ' ' << FillWidth('0', 2) << t.hour << ':'
        << FillWidth('0', 2) << t.minute << ':' << FillWidth('0', 2) << t.second << '.'
        << FillWidth('0', 3) << t.milliseconds;
    out.fill(old_fill);
}

std::ostream& operator<<(std::ostream& out, const FillWidth& manipulator) {
    out.fill(manipulator.fill);
    out.width(manipulator.width);
    return out;
}

}  // namespace utils
