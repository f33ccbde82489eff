/*
 * Checks that the program start stamp is taken a single time and that the CSV title has its fixed
 * text.
 */
#include <gtest/gtest.h>

#include "core/static_defaults.h"
#include "platform/clock.h"

namespace {

TEST(StaticDefaults, StartStampIsTakenOnceAndCsvTitle) {
    const r6600::ProgramStartTime& first = r6600::program_start_time();
    const auto local = first.localTime;
    const auto bias = first.biasMinutes;
    EXPECT_NE(local, 0u);

    // Later calls return the first stamp, whatever the clock says now.
    platform::ManualClock later(platform::kFiletimeUnixEpoch, 123);
    platform::ScopedClock scoped(later);
    EXPECT_EQ(&r6600::program_start_time(), &first);
    EXPECT_EQ(r6600::program_start_time().localTime, local);
    EXPECT_EQ(r6600::program_start_time().biasMinutes, bias);

    EXPECT_EQ(r6600::csv_date_time_title(), "date / time");
}

}  // namespace
