// Time texts, clock times, paths, rectangles and stream writers.
#include <gtest/gtest.h>

#include <sstream>

#include "core/filetime.h"
#include "platform/clock.h"
#include "system/clock_time.h"
#include "system/path_helpers.h"
#include "system/rect_helpers.h"
#include "system/stream_writers.h"
#include "system/time_texts.h"

namespace {

using utils::Point;
using utils::Rect;
using utils::Size;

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

TEST(RectHelpers, FitRect) {
    const Rect box(0, 0, 400, 400);
    EXPECT_EQ(utils::fit_rect(100, 50, box, true, false), Rect(0, 100, 400, 300));
    EXPECT_EQ(utils::fit_rect(100, 50, box, false, false), Rect(150, 175, 250, 225));
    EXPECT_EQ(utils::fit_rect(100, 50, box, true, true), Rect(0, 200, 400, 400));
    EXPECT_EQ(utils::fit_rect(50, 100, Rect(0, 0, 400, 100), true, false), Rect(175, 0, 225, 100));
    // A picture larger than the box shrinks even without enlarging.
    EXPECT_EQ(utils::fit_rect(800, 200, box, false, false), Rect(0, 150, 400, 250));
    // No width or height: the empty rectangle at the box's centre.
    EXPECT_EQ(utils::fit_rect(0, 50, Rect(10, 20, 30, 60), true, false), Rect(20, 40, 20, 40));
    EXPECT_EQ(utils::fit_rect(100, 0, box, false, true), Rect(200, 200, 200, 200));
    // Products beyond 32 bits keep the aspect ratio.
    EXPECT_EQ(utils::fit_rect(100000, 50000, Rect(0, 0, 100000, 100000), true, false),
              Rect(0, 25000, 100000, 75000));
}

TEST(RectHelpers, Geometry) {
    EXPECT_EQ(utils::bounding_rect({}), Rect(0, 0, 0, 0));
    EXPECT_EQ(utils::bounding_rect({{5, -1}, {2, 7}, {3, 3}}), Rect(2, -1, 5, 7));
    EXPECT_EQ(utils::center_in_rect(Rect(0, 0, 11, 11), {4, 3}), Rect(3, 4, 7, 7));
    EXPECT_EQ(utils::rect_around({10, 10}, {5, 4}), Rect(8, 8, 13, 12));
    EXPECT_EQ(utils::rect_right_of({10, 10}, {5, 4}), Rect(10, 8, 15, 12));
    Rect moved(0, 0, 10, 4);
    utils::move_center_to(moved, {100, 50});
    EXPECT_EQ(moved, Rect(95, 48, 105, 52));
    EXPECT_EQ(utils::rect_center(Rect(-3, 0, 0, 3)), Point(-1, 1));
    EXPECT_EQ(utils::center_x(Rect(-3, 0, 0, 3)), -2);  // left + width / 2
    EXPECT_EQ(utils::center_y(Rect(0, 1, 0, 4)), 2);
    EXPECT_EQ(utils::right_edge_middle(Rect(0, 0, 8, 5)), Point(8, 2));
    EXPECT_EQ(utils::upper_half(Rect(0, 0, 8, 5)), Rect(0, 0, 8, 2));
    EXPECT_EQ(utils::lower_half(Rect(0, 0, 8, 5)), Rect(0, 2, 8, 5));
    EXPECT_EQ(utils::split_rect_at(Rect(0, 10, 8, 50), 15),
              std::make_pair(Rect(0, 10, 8, 25), Rect(0, 25, 8, 50)));
    EXPECT_EQ(utils::square_around(Rect(0, 0, 10, 4)), Rect(0, -3, 10, 7));
    EXPECT_EQ(utils::square_around(Rect(0, 0, 4, 10)), Rect(-3, 0, 7, 10));
    EXPECT_EQ(utils::square_inside(Rect(0, 0, 10, 4)), Rect(3, 0, 7, 4));
    EXPECT_EQ(utils::square_inside(Rect(0, 0, 4, 10)), Rect(0, 3, 4, 7));
    EXPECT_EQ(utils::square_inside(Rect(1, 1, 5, 5)), Rect(1, 1, 5, 5));

    EXPECT_TRUE(utils::rect_inside(Rect(0, 0, 5, 5), Rect(0, 0, 5, 5)));
    EXPECT_FALSE(utils::rect_inside(Rect(0, 0, 6, 5), Rect(0, 0, 5, 5)));
    EXPECT_TRUE(utils::rects_overlap(Rect(0, 0, 5, 5), Rect(5, 5, 9, 9)));  // borders touch
    EXPECT_FALSE(utils::rects_overlap(Rect(0, 0, 5, 5), Rect(6, 0, 9, 5)));
    EXPECT_FALSE(utils::rect_meets_any(Rect(0, 0, 5, 5), {}));
    EXPECT_TRUE(utils::rect_meets_any(Rect(0, 0, 5, 5), {Rect(7, 7, 8, 8), Rect(2, 2, 3, 3)}));
    EXPECT_TRUE(utils::boxes_overlap(0, 5, 0, 5, 5, 9, 0, 5));
    EXPECT_FALSE(utils::boxes_overlap(0, 5, 0, 5, 0, 5, 6, 9));
    EXPECT_TRUE(utils::points_differ({0, 0}, {0, 6}, 5));
    EXPECT_FALSE(utils::points_differ({0, 0}, {5, -5}, 5));

    Point current(10, 10), stored(14, 15);
    utils::stabilize_point(current, stored);
    EXPECT_EQ(current, Point(14, 15));
    current = {10, 10};
    stored = {16, 10};
    utils::stabilize_point(current, stored);
    EXPECT_EQ(stored, Point(10, 10));
    EXPECT_EQ(current, Point(10, 10));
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
