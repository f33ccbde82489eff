/*
 * Checks the small helper functions of the user interface, mostly with tables of inputs and
 * expected results that run through one loop per function. The tables concentrate on the edges:
 * values outside their range, empty text, rounding of negative numbers and unreadable disks. Most
 * helpers are plain functions that need no setup. The disk figures are read through a source that
 * the test installs for its own duration, and the window and key checks need a running headless
 * harness, which is made before the windows.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "platform/disk_space.h"
#include "platform/ui/stock_controls.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui_headless/harness.h"
#include "widgets/gui_utilities.h"

namespace {

using widgets::split_text;

TEST(GuiUtilities, AngleHoursAndDates) {
    struct AngleCase {
        double in, out;
    };
    // Angles are brought into the range above -180 up to and including 180, so -180 becomes 180
    // and 181 becomes 181 - 360 = -179. DBL_MAX comes back unchanged.
    for (const AngleCase& c : {AngleCase{540, 180},
                               {-540, 180},
                               {-180, 180},
                               {181, -179},
                               {180, 180},
                               {-179.5, -179.5},
                               {DBL_MAX, DBL_MAX}})
        EXPECT_EQ(widgets::normalize_angle_180(c.in), c.out) << c.in;

    struct HourCase {
        int hour;
        bool pm;
        int out;
    };
    // Hours outside 1 to 12 are first brought into that range: 0 pm counts as 1 pm and gives 13,
    // and 15 am counts as 12 am and gives 0.
    for (const HourCase& c : {HourCase{12, false, 0},
                              {12, true, 12},
                              {0, true, 13},
                              {0, false, 1},
                              {11, true, 23},
                              {15, false, 0}}) {
        platform::SystemTime t;
        t.hour = uint16_t(c.hour);
        widgets::hour12_to_hour24(t, c.pm);
        EXPECT_EQ(t.hour, c.out) << c.hour << (c.pm ? " pm" : " am");
    }
    // In this table pm is an expected result, not an input. Hour 0 is 12 am, and 30 is limited to
    // 23, which is 11 pm.
    for (const HourCase& c :
         {HourCase{0, false, 12}, {12, true, 12}, {13, true, 1}, {30, true, 11}, {9, false, 9}}) {
        platform::SystemTime t;
        t.hour = uint16_t(c.hour);
        bool pm = false;
        widgets::hour24_to_hour12(t, pm);
        EXPECT_EQ(t.hour, c.out) << c.hour;
        EXPECT_EQ(pm, c.pm) << c.hour;
    }

    // The reference supplies the month when the given one is not valid: month 13 becomes 7.
    platform::SystemTime reference;
    reference.month = 7;
    struct DateCase {
        int year, month, day, hour;
        bool h24;
        int outMonth, outDay, outHour;
    };
    // The day limit depends on the month and the leap year: 2024 and 2000 have a 29 February, 2100
    // has not. The hour is limited to 23 in the 24-hour form and to 1 to 12 otherwise, so 25 gives
    // 23, 0 gives 1 and 13 gives 12.
    for (const DateCase& c : {DateCase{2024, 2, 31, 10, true, 2, 29, 10},
                              {2100, 2, 31, 10, true, 2, 28, 10},
                              {2000, 2, 30, 25, true, 2, 29, 23},
                              {2023, 13, 0, 0, false, 7, 1, 1},
                              {2023, 4, 31, 13, false, 4, 30, 12}}) {
        platform::SystemTime t;
        t.year = uint16_t(c.year);
        t.month = uint16_t(c.month);
        t.day = uint16_t(c.day);
        t.hour = uint16_t(c.hour);
        // Out of range in every case, so both must come back as 59.
        t.minute = 75;
        t.second = 60;
        widgets::clamp_date_time(t, reference, c.h24);
        EXPECT_EQ(t.month, c.outMonth) << c.year;
        EXPECT_EQ(t.day, c.outDay) << c.year;
        EXPECT_EQ(t.hour, c.outHour) << c.year;
        EXPECT_EQ(t.minute, 59);
        EXPECT_EQ(t.second, 59);
    }
}

TEST(GuiUtilities, SplitText) {
    struct Case {
        const wchar_t* text;
        const wchar_t* separator;
        bool keepEmpty;
        std::vector<std::wstring> pieces;
    };
    // Leading blanks are removed from a piece before it is tested for being empty. With keepEmpty
    // an empty piece stays, but nothing is added after a closing separator: "a;b;" gives two
    // pieces, while "a; " gives a second, empty one. A null or empty separator leaves the text
    // whole.
    const Case cases[] = {
        {L"a;;b", L";", false, {L"a", L"b"}},
        {L"a;;b", L";", true, {L"a", L"", L"b"}},
        {L"a;b;", L";", false, {L"a", L"b"}},
        {L"a;b;", L";", true, {L"a", L"b"}},
        {L"a; ", L";", true, {L"a", L""}},
        {L"x::y:: z", L"::", false, {L"x", L"y", L"z"}},
        {L"  a;b", nullptr, false, {L"a;b"}},
        {L"  a;b", L"", false, {L"a;b"}},
        {L"", L";", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> out;
        split_text(c.text, c.separator, out, c.keepEmpty);
        EXPECT_EQ(out, c.pieces) << std::wstring(c.text);
    }
}

TEST(GuiUtilities, NumbersAndCentring) {
    EXPECT_EQ(widgets::centre_start(0, 100, 20), 40);
    // 10 + (21 - 10 - 5) / 2 = 13.
    EXPECT_EQ(widgets::centre_start(10, 21, 5), 13);
    EXPECT_EQ(widgets::rect_centre_x({10, 0, 21, 0}), 15);
    // The centre is rounded down, not towards zero: -9 / 2 gives -5.
    EXPECT_EQ(widgets::rect_centre_y({0, -9, 0, 0}), -5);
    // Zero and negative numbers count as one digit.
    for (auto [in, out] :
         {std::pair{-5, 1}, {0, 1}, {1, 1}, {9, 1}, {10, 2}, {999, 3}, {1000, 4}, {2147483647, 10}})
        EXPECT_EQ(widgets::decimal_digits(in), out) << in;
    double slope = 0, offset = 0;
    // The arguments are both x values and then both y values: the points are (1, 2) and (3, 6), so
    // the slope is 4 / 2 = 2 and the offset 2 - 2 x 1 = 0.
    widgets::line_through_points(1, 3, 2, 6, slope, offset);
    EXPECT_EQ(slope, 2.0);
    EXPECT_EQ(offset, 0.0);
}

TEST(GuiUtilities, DiskFiguresOfAnUnreadableVolumeAreZero) {
    platform::FixedDiskSpace space(0, 0);
    platform::ScopedDiskSpaceSource scoped(space);
    // Start at 1 so that a zero afterwards must have been written by the call.
    double total = 1, free = 1, used = 1, freePercent = 1, usedPercent = 1;
    EXPECT_EQ(widgets::disk_used_percent(L"/"), 0);
    widgets::disk_usage(L"/", total, free, used, freePercent, usedPercent);
    EXPECT_EQ(total, 0.0);
    EXPECT_EQ(freePercent, 0.0);
    EXPECT_EQ(usedPercent, 0.0);

    space.SetFailing();
    EXPECT_EQ(widgets::disk_used_percent(L"/"), 0);

    // 1 GiB free of 4: 75 % used; 1/3 free gives 100 - 33.
    space.Set(1ULL << 30, 4ULL << 30);
    EXPECT_EQ(widgets::disk_used_percent(L"/"), 75);
    widgets::disk_usage(L"/", total, free, used, freePercent, usedPercent);
    // Sizes are returned in GiB, not bytes.
    EXPECT_EQ(total, 4.0);
    EXPECT_EQ(free, 1.0);
    EXPECT_EQ(used, 3.0);
    EXPECT_EQ(freePercent, 25.0);
    EXPECT_EQ(usedPercent, 75.0);
    space.Set(1, 3);
    EXPECT_EQ(widgets::disk_used_percent(L"/"), 67);
}

TEST(GuiUtilities, KeyToggleAndEditClass) {
    ui::Harness harness;
    ui::TopLevelWindow top;
    ASSERT_TRUE(top.CreateTopLevel(L"t", {0, 0, 100, 100}, false));
    ui::Window edit, label;
    ASSERT_TRUE(edit.Create(ui::kEditClass, L"", ui::WS_VISIBLE, {0, 0, 10, 10}, &top, 1));
    ASSERT_TRUE(label.Create(ui::kStaticClass, L"", ui::WS_VISIBLE, {0, 0, 10, 10}, &top, 2));
    EXPECT_TRUE(widgets::is_edit_window(edit.Handle()));
    EXPECT_FALSE(widgets::is_edit_window(label.Handle()));
    // A zero handle is answered with false.
    EXPECT_FALSE(widgets::is_edit_window(0));

    // This is the lock state, not whether the key is down: each full key press flips it.
    EXPECT_FALSE(widgets::is_key_toggled(ui::VK_CAPITAL));
    harness.Key(ui::VK_CAPITAL);
    EXPECT_TRUE(widgets::is_key_toggled(ui::VK_CAPITAL));
    harness.Key(ui::VK_CAPITAL);
    EXPECT_FALSE(widgets::is_key_toggled(ui::VK_CAPITAL));
}

}  // namespace
