#include "texts/datetime_texts.h"

#include <cctype>
#include <charconv>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument_globals.h"
#include "system/clock_time.h"
#include "texts/common_texts.h"
#include "texts/data_type_names.h"
#include "texts/date_texts.h"
#include "texts/number_texts.h"

namespace {

int32_t date_format() {
    return instrument_globals().dateFormat;
}

bool twelve_hour() {
    return date_format() == 2;
}

struct Fields {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

Fields fields_of(r6600::FILETIME t) {
    r6600::DateTimeFields f;
    r6600::filetime_to_fields(t, f);
    int32_t ms =
        f.year == 0 ? 0 : static_cast<int32_t>((t / r6600::kFiletimeUnitsPerMillisecond) % 1000);
    return {f.year, f.month, f.day, f.hour, f.minute, f.second, ms};
}

// The hour in the 12-hour form and whether it is after noon: 0 shows 12 a.m., 12 shows
// 12 p.m.
int32_t half_day_hour(int32_t hour, bool& pm) {
    pm = hour >= 12;
    if (!pm)
        return hour == 0 ? 12 : hour;
    return hour == 12 ? 12 : hour - 12;
}

std::wstring clock(const wchar_t* pattern, int32_t hour, int32_t minute, int32_t second,
                   int32_t millisecond) {
    std::wstring marker;
    if (twelve_hour()) {
        bool pm = false;
        hour = half_day_hour(hour, pm);
        marker = pm ? L"p.m." : L"a.m.";
    }
    return fmt::sprintf(pattern, hour, minute, second, millisecond) + marker;
}

// Removes every character of `drop` from the text.
std::wstring without(std::wstring text, std::wstring_view drop) {
    std::erase_if(text, [&](wchar_t c) { return drop.find(c) != std::wstring_view::npos; });
    return text;
}

}  // namespace

std::wstring format_date(int32_t year, int32_t month, int32_t day) {
    if (year < 100)
        year += 2000;
    switch (date_format()) {
        case 1:
            return fmt::sprintf(L"%04d/%02d/%02d", year, month, day);
        case 2:
            return fmt::sprintf(L"%02d/%02d/%04d", month, day, year);
        default:
            return fmt::sprintf(L"%02d.%02d.%04d", day, month, year);
    }
}

std::wstring format_date_fields(const platform::SystemTime& st) {
    return format_date(st.year, st.month, st.day);
}

std::wstring format_filetime_date(r6600::FILETIME t) {
    Fields f = fields_of(t);
    return format_date(f.year, f.month, f.day);
}

std::wstring format_datetime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second) {
    return format_date(year, month, day) + L" " + format_clock_hms(hour, minute, second);
}

std::wstring format_filetime(r6600::FILETIME t) {
    Fields f = fields_of(t);
    return format_datetime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

std::wstring format_datetime_fields(const platform::SystemTime& st) {
    return format_datetime(st.year, st.month, st.day, st.hour, st.minute, st.second);
}

std::wstring format_datetime_ints(const int32_t (&f)[6]) {
    return format_datetime(f[0], f[1], f[2], f[3], f[4], f[5]);
}

bool format_stamp_pair(const std::wstring& text, std::wstring& out) {
    // Record and file names come from outside: the numbers are parsed with checked
    // conversion, accepting what "%d_%d_..." accepts (white space and a sign before each
    // number, anything after the last one read); a number beyond the int range is no stamp.
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text)
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
    std::vector<int32_t> numbers;
    size_t pos = 0;
    while (numbers.size() < 12) {
        if (!numbers.empty()) {
            if (pos >= narrow.size() || narrow[pos] != '_')
                break;
            ++pos;
        }
        while (pos < narrow.size() && std::isspace(static_cast<unsigned char>(narrow[pos])))
            ++pos;
        size_t start = pos;
        if (pos < narrow.size() && narrow[pos] == '+')
            ++pos;
        if (pos < narrow.size() && narrow[pos] == '-' && pos == start)
            ++pos;
        size_t digits = pos;
        while (pos < narrow.size() && narrow[pos] >= '0' && narrow[pos] <= '9')
            ++pos;
        if (pos == digits)
            break;
        bool negative = narrow[start] == '-';
        int64_t magnitude = 0;
        auto res = std::from_chars(narrow.data() + digits, narrow.data() + pos, magnitude);
        int64_t value = negative ? -magnitude : magnitude;
        if (res.ec != std::errc() || value > INT32_MAX || value < INT32_MIN)
            return false;
        numbers.push_back(static_cast<int32_t>(value));
    }
    if (numbers.size() == 6) {
        out =
            format_datetime(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
        return true;
    }
    if (numbers.size() == 12) {
        out = fmt::sprintf(
            L"%s (%s)",
            format_datetime(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]),
            format_datetime(numbers[6], numbers[7], numbers[8], numbers[9], numbers[10],
                            numbers[11]));
        return true;
    }
    return false;
}

std::wstring date_format_pattern_text(const int32_t* format) {
    if (format == nullptr)
        return kMissingText;
    auto& d = texts::DateFormat();
    switch (*format) {
        case 0:
            return fmt::sprintf(L"%s.%s.%s", d.DayShortcut, d.MonthShortcut, d.YearShortcut);
        case 1:
            return fmt::sprintf(L"%s/%s/%s", d.YearShortcut, d.MonthShortcut, d.DayShortcut);
        case 2:
            return fmt::sprintf(L"%s/%s/%s", d.MonthShortcut, d.DayShortcut, d.YearShortcut);
        default:
            return kUnknownText;
    }
}

std::wstring half_day_text(const int32_t* half_day) {
    if (half_day == nullptr)
        return kMissingText;
    return *half_day == 1 ? L"p.m." : L"a.m.";
}

std::wstring format_clock_h(int32_t hour) {
    return clock(L"%02d", hour, 0, 0, 0);
}

std::wstring format_clock_hm(int32_t hour, int32_t minute) {
    return clock(L"%02d:%02d", hour, minute, 0, 0);
}

std::wstring format_clock_hms(int32_t hour, int32_t minute, int32_t second) {
    return clock(L"%02d:%02d:%02d", hour, minute, second, 0);
}

std::wstring format_clock_hms_ms(int32_t hour, int32_t minute, int32_t second,
                                 int32_t millisecond) {
    return clock(L"%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
}

std::wstring format_filetime_clock(r6600::FILETIME t) {
    Fields f = fields_of(t);
    return format_clock_hms(f.hour, f.minute, f.second);
}

std::wstring format_clock_fields(const platform::SystemTime& st) {
    return format_clock_hms(st.hour, st.minute, st.second);
}

std::wstring format_duration_hms(int64_t span) {
    r6600::TimeSpanParts p = r6600::split_time_span(span);
    return fmt::sprintf(L"%02d:%02d:%02d", p.hours, p.minutes, p.seconds);
}

std::wstring format_duration_hms_ms(int64_t span) {
    r6600::TimeSpanParts p = r6600::split_time_span_ms(span);
    return fmt::sprintf(L"%02d:%02d:%02d.%03d", p.hours, p.minutes, p.seconds, p.milliseconds);
}

std::wstring format_duration_units_ms(int64_t span) {
    r6600::TimeSpanParts p = r6600::split_time_span_ms(span);
    auto& c = texts::Common();
    if (p.hours != 0)
        return fmt::sprintf(L"%02d%s%02d%s%02d.%03d%s", p.hours, c.hourShortcut, p.minutes,
                            c.minuteShortcut, p.seconds, p.milliseconds, c.secondShortcut);
    if (p.minutes != 0)
        return fmt::sprintf(L"%02d%s%02d.%03d%s", p.minutes, c.minuteShortcut, p.seconds,
                            p.milliseconds, c.secondShortcut);
    return fmt::sprintf(L"%02d.%03d%s", p.seconds, p.milliseconds, c.secondShortcut);
}

std::wstring format_duration_units(int64_t span) {
    r6600::TimeSpanParts p = r6600::split_time_span_ms(span);
    auto& c = texts::Common();
    if (p.hours != 0)
        return fmt::sprintf(L"%02d%s%02d%s%02d%s", p.hours, c.hourShortcut, p.minutes,
                            c.minuteShortcut, p.seconds, c.secondShortcut);
    if (p.minutes != 0)
        return fmt::sprintf(L"%02d%s%02d%s", p.minutes, c.minuteShortcut, p.seconds,
                            c.secondShortcut);
    return fmt::sprintf(L"%02d%s", p.seconds, c.secondShortcut);
}

std::wstring format_clock_seconds(uint32_t seconds) {
    return ClockTime(0, 0, seconds, 0).Format(false, true);
}

uint32_t parse_clock_seconds(const std::wstring& text) {
    return ClockTime(text).Seconds();
}

int32_t time_axis_level(double span_seconds) {
    if (span_seconds < 1.0)
        return 0;
    if (span_seconds < 60.0)
        return 1;
    if (span_seconds < 3600.0)
        return 2;
    return 3;
}

std::wstring format_time_axis_value(double x, int32_t level, int32_t resolution) {
    int32_t s = static_cast<int32_t>(x);
    int32_t h = s / 3600;
    int32_t m = s / 60 - 60 * h;
    int32_t sec = s % 60;
    int32_t ms = static_cast<int32_t>((x - s) * 1000.0);
    auto& c = texts::Common();
    const std::wstring& hl = c.hourShortcut;
    const std::wstring& ml = c.minuteShortcut;
    const std::wstring& sl = c.secondShortcut;
    switch (resolution) {
        case 0:
            if (level <= 1)
                return fmt::sprintf(L"%.3f%s", x, sl);
            if (level == 2)
                return fmt::sprintf(L"%02d%s%02d.%03d%s", m, ml, sec, ms, sl);
            return fmt::sprintf(L"%02d%s%02d%s%02d.%03d%s", h, hl, m, ml, sec, ms, sl);
        case 1:
            if (level <= 1)
                return fmt::sprintf(L"%02d%s", sec, sl);
            if (level == 2)
                return fmt::sprintf(L"%02d%s%02d%s", m, ml, sec, sl);
            return fmt::sprintf(L"%02d%s%02d%s%02d%s", h, hl, m, ml, sec, sl);
        case 2:
            if (level == 2)
                return fmt::sprintf(L"%02d%s", m, ml);
            return fmt::sprintf(L"%02d%s%02d%s", h, hl, m, ml);
        default:
            return fmt::sprintf(L"%02d%s", h, hl);
    }
}

std::wstring format_time_axis_label(r6600::FILETIME t, int32_t kind) {
    Fields f = fields_of(t);
    bool ymd = date_format() == 1;
    switch (kind) {
        case 0:
            return fmt::sprintf(L"%02d.%03d", f.second, f.millisecond);
        case 1:
            return fmt::sprintf(L"%02d:%02d", f.minute, f.second);
        case 2:
            return format_clock_hm(f.hour, f.minute);
        case 3:
            return fmt::sprintf(L"%02d/%s", f.day, format_clock_h(f.hour));
        case 4:
            return ymd ? fmt::sprintf(L"%02d/%02d", f.month, f.day)
                       : fmt::sprintf(L"%02d.%02d", f.day, f.month);
        case 5:
            return ymd ? fmt::sprintf(L"%04d/%02d", f.year, f.month)
                       : fmt::sprintf(L"%02d.%04d", f.month, f.year);
        case 6:
            return fmt::sprintf(L"%04d", f.year);
        default:
            return kUnknownText;
    }
}

std::wstring format_file_stamp(r6600::FILETIME t) {
    Fields f = fields_of(t);
    return fmt::sprintf(L"%04d_%02d_%02d_%02d_%02d_%02d_%03d", f.year, f.month, f.day, f.hour,
                        f.minute, f.second, f.millisecond);
}

void format_file_stamp_into(std::wstring& out, r6600::FILETIME t) {
    out = format_file_stamp(t);
}

std::wstring format_data_file_name(const int32_t* type, int32_t number) {
    return fmt::sprintf(L"%s_%03d", without(data_type_name_text(type), L"./\\|?*<>:\""), number);
}

std::wstring format_data_file_name_stamped(const int32_t* type, int32_t number, r6600::FILETIME t) {
    return fmt::sprintf(L"%s_%d_%s", without(data_type_name_text(type), L"/\\|?*<>:\""), number,
                        format_file_stamp(t));
}

std::wstring format_local_stamp(const std::wstring& text) {
    Fields f = fields_of(r6600::local_time_now());
    return fmt::sprintf(L"%s_%hd_%02hd_%02hd_%02hd_%02hd_%02hd", text, static_cast<int16_t>(f.year),
                        static_cast<int16_t>(f.month), static_cast<int16_t>(f.day),
                        static_cast<int16_t>(f.hour), static_cast<int16_t>(f.minute),
                        static_cast<int16_t>(f.second));
}
