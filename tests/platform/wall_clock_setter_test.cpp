// Setting the clock from a local time: the zone rules of the time itself decide the UTC
// time, and the back end gets it (tests never set the real clock).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/wall_clock_setter.h"
#include "support/test_support.h"

namespace {

platform::SystemTime local(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                           uint16_t minute) {
    platform::SystemTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    return t;
}

TEST(WallClockSetter, LocalTimeBecomesUtcByTheZoneRulesOfThatTime) {
    const test::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        platform::SystemTime local;
        int64_t utcSeconds;
    };
    const Case cases[] = {
        {local(2024, 7, 1, 12, 0), 1719828000},   // summer time: 10:00 UTC
        {local(2024, 1, 15, 12, 0), 1705316400},  // winter time: 11:00 UTC
    };
    for (const Case& c : cases) {
        int64_t received = 0;
        const platform::WallClockBackend previous =
            platform::set_wall_clock_backend([&](int64_t usec) {
                received = usec;
                return 0;
            });
        EXPECT_EQ(platform::set_local_wall_clock(c.local), 0);
        platform::set_wall_clock_backend(previous);
        EXPECT_EQ(received, c.utcSeconds * 1000000) << c.local.month;
    }
}

TEST(WallClockSetter, TheBackEndsFailureComesBackAsItsErrno) {
    const platform::WallClockBackend previous =
        platform::set_wall_clock_backend([](int64_t) { return EPERM; });
    EXPECT_EQ(platform::set_local_wall_clock(local(2024, 3, 31, 1, 30)), EPERM);
    platform::set_wall_clock_backend(previous);
}

}  // namespace
