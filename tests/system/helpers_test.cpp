// Time texts, clock times, paths and stream writers.
#include <gtest/gtest.h>

#include <sstream>

#include "core/filetime.h"
#include "platform/clock.h"
#include "system/clock_time.h"
#include "system/path_helpers.h"
#include "system/stream_writers.h"
#include "system/time_texts.h"

namespace {

// 2024-03-05 07:08:09.004 as a FILETIME (no time zone).
r6600::FILETIME march_5_2024() {
    r6600::FILETIME t = 0;
    EXPECT_TRUE(r6600::fields_to_filetime({2024, 3, 5, 7, 8, 9}, t));
    return t + 4 * r6600::kFiletimeUnitsPerMillisecond + 9999;  // sub-ms units are dropped
}

TEST(TimeTexts, StampsAndDurations) {
    EXPECT_EQ(utils::format_time_stamp(march_5_2024()), L"2024/03/05 07:08:09.004");
    EXPECT_EQ(utils::format_time_stamp_narrow(march_5_2024()), "2024/03/05 07:08:09.004");
    platform::SystemTime st;
    st.year = 2023;
    st.month = 12;
    st.day = 31;
    st.hour = 23;
    st.minute = 59;
    st.second = 58;
    st.milliseconds = 999;
    EXPECT_EQ(utils::format_time_stamp(st), L"2023/12/31 23:59:58.999");
    EXPECT_EQ(utils::format_time_stamp_narrow(st), "2023/12/31 23:59:58.999");
    // A value without calendar fields gives zeros.
    EXPECT_EQ(utils::format_time_stamp(~r6600::FILETIME{0}), L"0000/00/00 00:00:00.000");

    platform::ManualClock clock(march_5_2024(), -60);  // local = UTC + 1 h
    platform::ScopedClock use(clock);
    EXPECT_EQ(utils::now_time_stamp(), L"2024/03/05 08:08:09.004");
    EXPECT_EQ(utils::now_time_stamp_narrow(), "2024/03/05 08:08:09.004");

    EXPECT_EQ(utils::format_duration(3600000), L"01:00:00");
    EXPECT_EQ(utils::format_duration(59999), L"00:59");
    EXPECT_EQ(utils::format_duration(100u * 3600000 + 61000), L"100:01:01");
}

TEST(ClockTime, ParsesSumsAndClamps) {
    struct Case {
        const wchar_t* text;
        uint32_t ms;
    };
    const Case cases[] = {
        {L"1:30", 5400000},
        {L"1:30:15", 5415000},
        {L"1.5", 5400000},
        {L"0:0:1.0006", 1001},
        {L"::2", 2000},
        {L"x:5", 300000},
        {L"", 0},
        {L" 2 : 3 ", 7380000},
        {L"1:2:3:4", 3723000},
        {L"-1:30", 0},
        {L"1193:2:47.295", 4294967295u},
        {L"1193:2:47.296", 4294967295u},
        {L"inf", 0},
        {L"1e3", 3600000},
        {L"+.5", 1800000},
        {L"99999999999999999999", 4294967295u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockTime(c.text).Milliseconds(), c.ms) << c.text;

    EXPECT_EQ(ClockTime(1, 2, 3, 4).Milliseconds(), 3723004u);
    EXPECT_EQ(ClockTime(0, 0, -1, 0).Milliseconds(), 0u);             // no wrap below 0
    EXPECT_EQ(ClockTime(1194, 0, 0, 0).Milliseconds(), 4294967295u);  // no wrap above
    EXPECT_EQ(ClockTime(2, 0, -30, 0).Milliseconds(), 7170000u);
    EXPECT_EQ(ClockTime(0, 0, 90, 0).Seconds(), 90u);
}

TEST(ClockTime, Formats) {
    const ClockTime ninety_s(0, 0, 90, 0);
    EXPECT_EQ(ninety_s.Format(true, true), L"01:30");  // seconds are not 0, hours are
    EXPECT_EQ(ninety_s.Format(false, false), L"00:01:30");
    const ClockTime half_past_one(1, 30, 0, 0);
    EXPECT_EQ(half_past_one.Format(true, true), L"01:30");  // hours and minutes
    EXPECT_EQ(half_past_one.Format(true, false), L"01:30:00");
    EXPECT_EQ(ClockTime(0, 0, 0, 0).Format(true, false), L"00:00");
}

TEST(PathHelpers, Examples) {
    EXPECT_EQ(utils::file_name_of(L"/pics/b.txt"), L"b.txt");
    EXPECT_EQ(utils::file_name_of(L"b.txt"), L"b.txt");
    EXPECT_EQ(utils::file_name_of(L"/pics/"), L"");
    EXPECT_EQ(utils::directory_of(L"/pics/b.txt"), L"/pics");
    EXPECT_EQ(utils::directory_of(L"b.txt"), L"");
    EXPECT_EQ(utils::split_path(L"/pics/b.txt"),
              std::make_pair(std::wstring(L"/pics"), std::wstring(L"/b.txt")));
    EXPECT_EQ(utils::split_path(L"b.txt"), std::make_pair(std::wstring(), std::wstring(L"b.txt")));

    using Pair = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(utils::split_extension(L"x.y.z"), Pair(L"x.y", L".z"));
    EXPECT_EQ(utils::split_extension(L".profile"), Pair(L".profile", L""));
    EXPECT_EQ(utils::split_extension(L"..x"), Pair(L"..x", L""));
    EXPECT_EQ(utils::split_extension(L"noext"), Pair(L"noext", L""));
    EXPECT_EQ(utils::split_extension(L"dir.x/name"), Pair(L"dir", L".x/name"));

    EXPECT_EQ(utils::extension_of(L"/a/b.tar.gz"), L".gz");
    EXPECT_EQ(utils::extension_of(L".profile"), L".profile");
    EXPECT_EQ(utils::extension_of(L"b"), L"");
    EXPECT_EQ(utils::remove_extension(L"/a/b.txt"), L"/a/b");
    EXPECT_EQ(utils::remove_extension(L"b"), L"b");
    EXPECT_EQ(utils::file_stem_of(L"/a.d/b.txt"), L"b");
    EXPECT_EQ(utils::file_stem_of(L"/a.d/b"), L"b");
    EXPECT_EQ(utils::replace_extension(L"/p/b.txt", L".png"), L"/p/b.png");
    EXPECT_EQ(utils::replace_extension(L".profile", L".cfg"), L".profile.cfg");

    for (const wchar_t* name : {L"a.txt", L"a", L"a."})
        EXPECT_EQ(utils::change_extension(name, L"png"), L"a.png") << name;
    std::wstring in_place = L"/p/x.cfg";
    utils::change_extension_in_place(in_place, L"bak");
    EXPECT_EQ(in_place, L"/p/x.bak");

    EXPECT_EQ(utils::join_path(L"/pics/", L"b"), L"/pics/b");
    EXPECT_EQ(utils::join_path(L"/pics", L"b"), L"/pics/b");
    EXPECT_EQ(utils::join_path(L"", L"b"), L"b");
    EXPECT_EQ(utils::join_path3(L"/a", L"b", L"c.txt"), L"/a/b/c.txt");
}

TEST(StreamWriters, WritesNamesAndTimes) {
    std::ostringstream out;
    utils::write_name_with_unit(out, L"Speed", L"rpm");
    out << ';';
    utils::write_name_with_unit(out, L"\u0158", L"");
    out << ';';
    utils::write_file_time(out, march_5_2024());
    out << ';';
    out << 7 << ';' << utils::FillWidth('*', 3) << 7;
    EXPECT_EQ(out.str(), "Speed[rpm];\xC5\x98;2024-03-05 07:08:09.004;7;**7");
}

}  // namespace
