/*
 * Checks the conversions between day numbers, calendar dates and FILETIME ticks. Fixed points are
 * settled at compile time, so a wrong day count or month length stops the build. At run time a
 * calendar counted up day by day is the yardstick for the two day-count functions. The FILETIME
 * conversions are then tried at the ends of their ranges, where a refused call must leave its
 * output as it was.
 */
#include <gtest/gtest.h>

#include "platform/calendar.h"

namespace {

using platform::civil_from_days;
using platform::days_from_civil;

static_assert(days_from_civil(1970, 1, 1) == 0);
static_assert(days_from_civil(1601, 1, 1) == -platform::kDaysFrom1601To1970);
static_assert(platform::is_leap_year(2000) && platform::is_leap_year(2024));
static_assert(!platform::is_leap_year(1900) && !platform::is_leap_year(2023));
static_assert(platform::days_in_month(2024, 2) == 29 && platform::days_in_month(1900, 2) == 28);
static_assert(platform::days_in_month(2023, 13) == 0);

TEST(Calendar, DayCountRoundTripsOverTheWholeFiletimeRange) {
    const int64_t first = days_from_civil(1601, 1, 1);
    const int64_t last = days_from_civil(30828, 12, 31);
    int64_t expected_year = 1601;
    unsigned expected_month = 1, expected_day = 1;
    // About 10.7 million days are walked, so the ASSERT forms matter: the first mismatch ends the
    // test instead of being reported again for the days after it.
    for (int64_t d = first; d <= last; ++d) {
        const platform::CivilDate c = civil_from_days(d);
        ASSERT_EQ(c.year, expected_year) << d;
        ASSERT_EQ(c.month, expected_month) << d;
        ASSERT_EQ(c.day, expected_day) << d;
        ASSERT_EQ(days_from_civil(c.year, c.month, c.day), d);
        // The next calendar day, counted by month lengths.
        if (++expected_day > unsigned(platform::days_in_month(expected_year, expected_month))) {
            expected_day = 1;
            if (++expected_month > 12) {
                expected_month = 1;
                ++expected_year;
            }
        }
    }
}

TEST(Calendar, SystemTimeConversionValidatesLikeWindows) {
    uint64_t ft = 7;
    platform::SystemTime st{1601, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(platform::system_time_to_filetime(st, ft));
    EXPECT_EQ(ft, 0u);

    st = {2024, 3, 6 /* ignored */, 5, 7, 8, 9, 123};
    ASSERT_TRUE(platform::system_time_to_filetime(st, ft));
    // A tick is 100 ns, so 123 ms add 123 * 10000 = 1230000. The weekday 6 passed in does not
    // disturb this, although the date is a Tuesday.
    EXPECT_EQ(ft, 133540960890000000ULL + 1230000);

    const uint64_t before = ft;
    // Each entry has one field out of range for its date. The whole year 30828 is refused in this
    // direction, although ticks that fall in it convert the other way.
    for (const platform::SystemTime& bad : {
             platform::SystemTime{1600, 12, 0, 31, 23, 59, 59, 999},
             platform::SystemTime{30828, 1, 0, 1, 0, 0, 0, 0},
             platform::SystemTime{2023, 2, 0, 29, 0, 0, 0, 0},
             platform::SystemTime{2024, 4, 0, 31, 0, 0, 0, 0},
             platform::SystemTime{2024, 0, 0, 1, 0, 0, 0, 0},
             platform::SystemTime{2024, 13, 0, 1, 0, 0, 0, 0},
             platform::SystemTime{2024, 1, 0, 0, 0, 0, 0, 0},
             platform::SystemTime{2024, 1, 0, 1, 24, 0, 0, 0},
             platform::SystemTime{2024, 1, 0, 1, 0, 60, 0, 0},
             platform::SystemTime{2024, 1, 0, 1, 0, 0, 60, 0},
             platform::SystemTime{2024, 1, 0, 1, 0, 0, 0, 1000},
         }) {
        EXPECT_FALSE(platform::system_time_to_filetime(bad, ft)) << bad.year << "-" << bad.month;
        EXPECT_EQ(ft, before);
    }
    st = {30827, 12, 0, 31, 23, 59, 59, 999};
    EXPECT_TRUE(platform::system_time_to_filetime(st, ft));
}

TEST(Calendar, FiletimeToSystemTimeGivesWeekdayAndStopsAt2Pow63) {
    platform::SystemTime st;
    ASSERT_TRUE(platform::filetime_to_system_time(0, st));
    EXPECT_EQ(st, (platform::SystemTime{1601, 1, 1 /* Monday */, 1, 0, 0, 0, 0}));

    ASSERT_TRUE(platform::filetime_to_system_time(133540960890000000ULL + 4560000, st));
    EXPECT_EQ(st, (platform::SystemTime{2024, 3, 2 /* Tuesday */, 5, 7, 8, 9, 456}));

    ASSERT_TRUE(platform::filetime_to_system_time(platform::kFiletimeMaxConvertible, st));
    // The ticks end in 4775807, which is 477.5807 ms: the part below a millisecond is dropped, not
    // rounded up to 478.
    EXPECT_EQ(st, (platform::SystemTime{30828, 9, 4 /* Thursday */, 14, 2, 48, 5, 477}));

    const platform::SystemTime kept = st;
    EXPECT_FALSE(platform::filetime_to_system_time(platform::kFiletimeMaxConvertible + 1, st));
    EXPECT_FALSE(platform::filetime_to_system_time(~uint64_t{0}, st));
    EXPECT_EQ(st, kept);
}

}  // namespace
