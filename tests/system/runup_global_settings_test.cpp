/*
 * Checks the settings of run-up measurements: the values they start with and return to, the
 * conversions that keep stored numbers within bounds, and the limit on readings. The tests write
 * straight into the fields, so each conversion meets odd values with no check before it. The last
 * test also changes the global CurrentModuleId, on which the limit depends, and puts the old value
 * back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "system/current_module.h"
#include "system/runup_global_settings.h"

namespace {

TEST(RunupGlobalSettings, DefaultsAndReset) {
    RunupGlobalSettings settings;
    EXPECT_EQ(settings.max_memory_size, 1000);
    EXPECT_EQ(settings.time_unit, 0);
    EXPECT_EQ(settings.length, 0);
    EXPECT_EQ(settings.trend_axe, 0);
    EXPECT_EQ(settings.online_trend_minutes, 0);
    EXPECT_EQ(settings.max_readings, -1);

    // The braces fill the fields in declaration order, with max_readings last. Each value differs
    // from its default, so a field that Reset skips shows up below.
    settings = {5, 2, 7, 1, 30, 500};
    settings.Reset();
    EXPECT_EQ(settings.max_memory_size, 1000);
    EXPECT_EQ(settings.time_unit, 0);
    EXPECT_EQ(settings.length, 0);
    EXPECT_EQ(settings.trend_axe, 0);
    EXPECT_EQ(settings.online_trend_minutes, 0);
    EXPECT_EQ(settings.max_readings, 500);  // kept
}

TEST(RunupGlobalSettings, MaxMemoryBytes) {
    // The budget is held between 1 and 10000 MiB. The upper end is 10485760000 bytes, more than 32
    // bits hold, so the product has to be formed in 64 bits.
    const struct {
        int32_t mebibytes;
        uint64_t bytes;
    } cases[] = {
        {0, 1048576},
        {-5, 1048576},  // nonsense from a settings file: the smallest budget
        {1, 1048576},
        {1000, 1000ull * 1048576},
        {10000, 10000ull * 1048576},
        {20000, 10000ull * 1048576},
        {std::numeric_limits<int32_t>::max(), 10000ull * 1048576},
    };
    RunupGlobalSettings settings;
    for (const auto& c : cases) {
        settings.max_memory_size = c.mebibytes;
        EXPECT_EQ(settings.MaxMemoryBytes(), c.bytes) << c.mebibytes;
    }
}

TEST(RunupGlobalSettings, LengthAsFileTime) {
    // Results count steps of 100 ns: a minute is 600000000 of them, so unit 2 with length 2 gives
    // 1200000000. The largest length in minutes, about 1.29e18, still fits and must come out
    // exact.
    const struct {
        int32_t unit;
        int32_t length;
        int64_t units_100ns;
    } cases[] = {
        {2, 2, 1200000000},         // two minutes
        {1, 3, 3 * 36000000000ll},  // hours
        {0, 1, 864000000000ll},     // a day
        {7, 1, 864000000000ll},     // any other unit counts as days
        {0, -1, 0},                 // a negative length counts as 0
        {2, std::numeric_limits<int32_t>::min(), 0},
        {0, 0, 0},
        // 2^31 days do not fit 64 bits: the largest value instead of a wrapped one.
        {0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int64_t>::max()},
        {2, std::numeric_limits<int32_t>::max(), 2147483647ll * 600000000},
    };
    RunupGlobalSettings settings;
    for (const auto& c : cases) {
        settings.time_unit = c.unit;
        settings.length = c.length;
        EXPECT_EQ(settings.LengthAsFileTime(), c.units_100ns) << c.unit << " " << c.length;
    }
}

TEST(RunupGlobalSettings, MaxReadingsReachedOnlyInTheRunupModule) {
    const int32_t previous = CurrentModuleId;
    RunupGlobalSettings settings;
    CurrentModuleId = kModuleRunup;
    EXPECT_FALSE(settings.MaxReadingsReached(1000000));  // -1: no limit
    settings.max_readings = 0;
    EXPECT_FALSE(settings.MaxReadingsReached(1000000));
    settings.max_readings = 100;
    // The limit itself is still allowed; only a count above it answers true.
    EXPECT_FALSE(settings.MaxReadingsReached(100));
    EXPECT_TRUE(settings.MaxReadingsReached(101));
    for (int32_t module : {0, kModuleAnalyser, kModuleRoute, kModuleOctave}) {
        CurrentModuleId = module;
        EXPECT_FALSE(settings.MaxReadingsReached(1000000)) << module;
    }
    // EXPECT checks do not leave the test when they fail, so this line is still reached after a
    // failed one.
    CurrentModuleId = previous;
    EXPECT_EQ(&runup_global_settings(), &runup_global_settings());
}

}  // namespace
