/*
 * Checks how dates, clock times, durations and time stamps are written, and how modules, functions
 * and data files are named. The date tests set the global date format, which decides the order of
 * day, month and year and also whether the clock runs to twelve or twenty-four hours. Stamps of
 * the current time are compared with a clock reading taken around the call, and calendar
 * conversions with Python's datetime. The module tests use a fixture of their own that resets the
 * language texts and the theme query after each test.
 */
#include <gtest/gtest.h>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <string>

#include "core/filetime.h"
#include "platform/calendar.h"
#include "platform/utf16.h"
#include "support/test_support.h"
#include "texts/button_texts.h"
#include "texts/data_type_names.h"
#include "texts/datetime_texts.h"
#include "texts/menu_texts.h"
#include "texts/module_names.h"
#include "texts/module_texts.h"
#include "value_settings_fixture.h"

namespace {

class DateTexts : public ValueSettingsTest {};

// Durations count in the 100 ns steps of FILETIME, so a second has ten million of them.
constexpr int64_t kSecond = 10000000;

TEST_F(DateTexts, DatesFollowTheDateFormat) {
    struct Case {
        int32_t format, year;
        const wchar_t* text;
    };
    // Years below 100 are placed in the 2000s, so 24 gives 2024 and 99 gives 2099, while 100 is
    // taken as it is and padded to 0100. The unknown format 7 falls back to the day-first form of
    // format 0.
    const Case cases[] = {{0, 2024, L"05.03.2024"}, {1, 2024, L"2024/03/05"},
                          {2, 2024, L"03/05/2024"}, {0, 24, L"05.03.2024"},
                          {0, 99, L"05.03.2099"},   {0, 100, L"05.03.0100"},
                          {7, 2024, L"05.03.2024"}};
    for (const Case& c : cases) {
        globals().dateFormat = c.format;
        EXPECT_EQ(format_date(c.year, 3, 5), c.text) << c.format << " " << c.year;
    }
    int32_t f = 2;
    EXPECT_EQ(date_format_pattern_text(&f), L"mm/dd/yyyy");
    f = 3;
    // The name of the pattern has no such fallback: an unknown format is reported as unknown.
    EXPECT_EQ(date_format_pattern_text(&f), L"???");
    EXPECT_EQ(date_format_pattern_text(nullptr), L"???");
}

TEST_F(DateTexts, TwelveHourClockOnlyWithMonthDayYear) {
    globals().dateFormat = 2;
    // Midnight and noon are the edge cases: hour 0 becomes 12 a.m. and hour 12 stays 12 p.m.,
    // while 13 becomes 01.
    EXPECT_EQ(format_clock_hm(0, 30), L"12:30a.m.");
    EXPECT_EQ(format_clock_hm(12, 30), L"12:30p.m.");
    EXPECT_EQ(format_clock_hm(13, 30), L"01:30p.m.");
    EXPECT_EQ(format_clock_hms_ms(7, 5, 1, 20), L"07:05:01.020a.m.");
    globals().dateFormat = 0;
    EXPECT_EQ(format_clock_hm(13, 30), L"13:30");
    EXPECT_EQ(format_datetime(2024, 3, 5, 13, 30, 15), L"05.03.2024 13:30:15");
}

TEST_F(DateTexts, DurationsInAllForms) {
    // Multiplying before dividing keeps the half second in integer arithmetic. 3723.5 s is 1 h, 2
    // min and 3.5 s; the forms without milliseconds cut the fraction off and show 03, not 04.
    int64_t span = 37235 * kSecond / 10;  // 3723.5 s
    EXPECT_EQ(format_duration_hms(span), L"01:02:03");
    EXPECT_EQ(format_duration_hms_ms(span), L"01:02:03.500");
    EXPECT_EQ(format_duration_units_ms(span), L"01h02m03.500s");
    EXPECT_EQ(format_duration_units(span), L"01h02m03s");
    // Leading units that are zero are dropped: 63.5 s begins with the minutes and 3.5 s with the
    // seconds.
    EXPECT_EQ(format_duration_units_ms(635 * kSecond / 10), L"01m03.500s");
    EXPECT_EQ(format_duration_units(635 * kSecond / 10), L"01m03s");
    EXPECT_EQ(format_duration_units_ms(35 * kSecond / 10), L"03.500s");
    EXPECT_EQ(format_duration_units(35 * kSecond / 10), L"03s");
    // Hours do not wrap at a day: 90000 s is 25 h.
    EXPECT_EQ(format_duration_hms(90000 * kSecond), L"25:00:00");
    EXPECT_EQ(format_time_axis_value(75.25, 2, 0), L"01m15.250s");
    // The last argument chooses the precision: 0 keeps the milliseconds of 75.25 s, 1 drops them.
    EXPECT_EQ(format_time_axis_value(75.25, 2, 1), L"01m15s");
    // The seconds are written when they are not zero: 07:05 here, 07:05:09 nine seconds later.
    EXPECT_EQ(format_clock_seconds(3600 * 7 + 60 * 5), L"07:05");
    EXPECT_EQ(format_clock_seconds(3600 * 7 + 60 * 5 + 9), L"07:05:09");
    EXPECT_EQ(parse_clock_seconds(L"01:02:03"), 3723u);
}

TEST_F(DateTexts, StampPairsAreParsedWithCheckedNumbers) {
    std::wstring out = L"kept";
    // Six numbers make one stamp; twelve make two, the second in parentheses.
    EXPECT_TRUE(format_stamp_pair(L"2024_3_5_13_30_15", out));
    EXPECT_EQ(out, L"05.03.2024 13:30:15");
    EXPECT_TRUE(format_stamp_pair(L"2024_3_5_13_30_15_2024_3_6_1_2_3", out));
    EXPECT_EQ(out, L"05.03.2024 13:30:15 (06.03.2024 01:02:03)");
    out = L"kept";
    // No numbers, too few fields, a number too large for 32 bits and an empty text must all fail
    // and leave the target untouched.
    for (const wchar_t* bad : {L"abc", L"2024_3_5", L"2024_3_5_13_30_99999999999", L""}) {
        EXPECT_FALSE(format_stamp_pair(bad, out)) << bad;
        EXPECT_EQ(out, L"kept");
    }
}

// A system-time record as date and time, or as its clock time only; the clock follows the
// twelve-hour form of the month/day/year order.
TEST_F(DateTexts, SystemTimeRecordsAsDateTimeAndClock) {
    platform::SystemTime st;
    st.year = 2024, st.month = 3, st.day = 5, st.hour = 13, st.minute = 30, st.second = 15;
    st.day_of_week = 2, st.milliseconds = 999;  // not shown
    globals().dateFormat = 0;
    EXPECT_EQ(format_datetime_fields(st), L"05.03.2024 13:30:15");
    EXPECT_EQ(format_clock_fields(st), L"13:30:15");
    globals().dateFormat = 2;
    // Built from the same moment by the other function, so both ways to a date text must agree
    // under the twelve-hour clock too.
    EXPECT_EQ(format_datetime_fields(st), format_datetime(2024, 3, 5, 13, 30, 15));
    EXPECT_EQ(format_clock_fields(st), L"01:30:15p.m.");
    globals().dateFormat = 0;
}

// The text followed by the local time now as year_month_day_hour_minute_second.
TEST_F(DateTexts, LocalStampIsTheTextAndTheLocalTimeNow) {
    auto stamp_of = [](r6600::FILETIME t) {
        platform::SystemTime st;
        // EXPECT is needed here because ASSERT returns without a value and cannot stand in a
        // lambda that returns a string.
        EXPECT_TRUE(platform::filetime_to_system_time(t, st));
        return fmt::sprintf(L"run 1_%d_%02d_%02d_%02d_%02d_%02d", st.year, st.month, st.day,
                            st.hour, st.minute, st.second);
    };
    // The clock is read before and after the call. If both readings give the same second, the
    // stamp made in between must carry it too; if not, the round proves nothing and is repeated,
    // three times at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::wstring before = stamp_of(r6600::local_time_now());
        const std::wstring stamp = format_local_stamp(L"run 1");
        if (stamp_of(r6600::local_time_now()) != before)
            continue;  // the second changed under the call: once more
        EXPECT_EQ(stamp, before);
        return;
    }
    ADD_FAILURE() << "the clock never stood for one call";
}

TEST_F(DateTexts, DataFileNames) {
    int32_t type = 29;
    // The number after the type name is padded to three digits, so 7 becomes 007.
    EXPECT_EQ(format_data_file_name(&type, 7), L"order spectrum_007");
    type = 35;  // "min/max" loses its slash
    EXPECT_EQ(format_data_file_name(&type, 12), L"minmax_012");
    for (int32_t code : {5, 8, 26, 40})
        EXPECT_EQ(data_type_name_text(&code), L"???");
    EXPECT_EQ(data_type_name_text(nullptr), L"???");
    type = 48;
    EXPECT_EQ(data_type_name_text(&type), L"QVMX spectrum");
}

// The calendar conversion is checked against python's own calendar arithmetic.
TEST_F(DateTexts, FileStampsAgreeWithPython) {
    // Zero is the start of 1601, the third value is the start of 2000, and the last is the final
    // 100 ns step of the year 9999, where Python's datetime range ends. The second has digits
    // below a millisecond, which both sides must cut off and not round.
    const uint64_t values[] = {0ull, 133541874151234567ull, 125911584000000000ull,
                               2650467743999999999ull};
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    const char* const script =
        "import sys\n"
        "from datetime import datetime, timedelta\n"
        "d = datetime(1601, 1, 1) + timedelta(microseconds=int(sys.argv[1]) // 10)\n"
        "print(d.strftime('%Y_%m_%d_%H_%M_%S_') + '%03d' % (d.microsecond // 1000))\n"
        "print(d.strftime('%d.%m.%Y %H:%M:%S'))\n";
    for (uint64_t t : values) {
        // The script prints the file stamp on one line and the readable date on the next.
        // Everything after the first line break is compared as it stands, so the output must come
        // back without a final line break. Copying char by char into a wide string is enough,
        // since the lines hold plain ASCII.
        const std::string out = test::run_python(script, std::to_string(t));
        const std::size_t line_end = out.find('\n');
        ASSERT_NE(line_end, std::string::npos) << out;
        const std::string sa = out.substr(0, line_end);
        const std::string sb = out.substr(line_end + 1);
        EXPECT_EQ(format_file_stamp(t), std::wstring(sa.begin(), sa.end())) << t;
        EXPECT_EQ(format_filetime(t), std::wstring(sb.begin(), sb.end())) << t;
    }
}

// The texts and the theme query are shared by the whole process. Without this reset a test would
// see the words or the query that an earlier one left behind.
class ModuleNames : public ::testing::Test {
  protected:
    void TearDown() override {
        texts::Moduls().ResetToDefaults();
        texts::Buttons().ResetToDefaults();
        set_default_theme_query(nullptr);
    }
};

TEST_F(ModuleNames, KeysAreExactAndDisplayNamesFollowTheTexts) {
    EXPECT_EQ(module_key_name(17), "galery");
    EXPECT_EQ(module_key_name(18), "MCSA");
    EXPECT_EQ(module_key_name(15), "thermal camera");
    EXPECT_EQ(module_key_name(20), "waveform animation");
    EXPECT_EQ(module_key_name(21), "");
    EXPECT_EQ(module_key_name_text(0), L"mainscreen");
    EXPECT_EQ(module_display_name(17), L"Gallery");
    EXPECT_EQ(module_display_name(20), L"");
    EXPECT_EQ(module_display_name(21), L"");
    // A language load replaces the members' texts: names follow, keys do not.
    texts::Moduls().Gallery = L"Galerie";
    texts::Buttons().LogOff = L"Ab\nmelden";
    EXPECT_EQ(module_display_name(17), L"Galerie");
    EXPECT_EQ(module_key_name(17), "galery");
    EXPECT_EQ(function_type_name_line(19), L"Galerie");
    // The text keeps its line break for the button; the one-line form turns it into a space.
    EXPECT_EQ(function_type_name_line(29), L"Ab melden");
}

TEST_F(ModuleNames, FunctionNames) {
    std::wstring name;
    function_type_name(name, 29);
    EXPECT_EQ(name, L"Log\nOff");
    EXPECT_EQ(function_type_name_line(29), L"Log Off");
    function_type_name(name, 14);
    EXPECT_EQ(name, L"Graph Properties");
    EXPECT_EQ(function_type_name_line(32), L"???");
    EXPECT_EQ(function_type_name_line(26), L"Power Off");
    // The query is asked when the name is made: once it answers false, function 26 changes from
    // "Power Off" to "Exit".
    set_default_theme_query([] { return false; });
    EXPECT_EQ(function_type_name_line(26), L"Exit");
}

}  // namespace
