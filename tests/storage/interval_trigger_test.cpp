/*
 * Feeds an IntervalTrigger hand-picked local times and written byte counts, then checks when it
 * fires, which fire time it reports and where its next boundary lies. Time reaches the trigger
 * through Start and Tick, data through AddWritten. Order matters: Setup begins a fresh state, the
 * first Start of an enabled trigger fires at once, and Acknowledge has to follow before a later
 * Tick or AddWritten can show a new firing.
 */
#include "storage/interval_trigger.h"

#include <gtest/gtest.h>

#include "core/filetime.h"

namespace {

using r6600::FILETIME;
using r6600::IntervalTrigger;

// A FILETIME counts steps of 100 ns, so ten million of them make a second.
constexpr int64_t kSecond = 10000000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

FILETIME at(int hour, int minute, int second, int day = 5) {
    FILETIME t = 0;
    EXPECT_TRUE(r6600::fields_to_filetime({2024, 3, day, hour, minute, second}, t));
    return t;
}

// Alignment cuts start plus interval down to the unit of the interval. 10:07:30.5 plus 15 minutes
// is 10:22:30.5, cut to the minute 10:22:00; plus 2 hours is 12:07:30, cut to the hour 12:00:00;
// plus 2 days is cut to midnight of the 7th.
TEST(IntervalTrigger, FirstStartFiresAndAlignsTheBoundary) {
    struct Case {
        int64_t interval;
        FILETIME start;
        FILETIME boundary;
    };
    const Case cases[] = {
        {15 * kMinute, at(10, 7, 30) + kSecond / 2, at(10, 22, 0)},
        {2 * kHour, at(10, 7, 30), at(12, 0, 0)},
        // Local midnight: the time stamps hold local wall time.
        {2 * kDay, at(10, 7, 30), at(0, 0, 0, 7)},
    };
    for (const Case& c : cases) {
        IntervalTrigger trigger;
        trigger.Setup(true, 1048576, c.interval, true);
        trigger.Start(c.start);
        EXPECT_TRUE(trigger.IsFired());
        EXPECT_EQ(trigger.GetFireTime(), c.start);
        EXPECT_EQ(trigger.GetNextBoundary(), c.boundary);
        // Only the first start after Setup begins a piece.
        trigger.Acknowledge();
        trigger.Start(c.start + kHour);
        EXPECT_FALSE(trigger.IsFired());
        EXPECT_EQ(trigger.GetNextBoundary(), c.boundary);
    }
}

// Without alignment the seconds of the start stay in the boundary: 10:07:30 plus 15 minutes is
// 10:22:30, not 10:22:00.
TEST(IntervalTrigger, UnalignedStartCountsFromTheStart) {
    IntervalTrigger trigger;
    trigger.Setup(true, 1048576, 15 * kMinute, false);
    trigger.Start(at(10, 7, 30));
    EXPECT_EQ(trigger.GetNextBoundary(), at(10, 22, 30));
}

TEST(IntervalTrigger, TickSkipsMissedBoundaries) {
    IntervalTrigger trigger;
    const int64_t interval = 15 * kMinute;
    trigger.Setup(true, 1048576, interval, true);
    trigger.Start(at(10, 0, 0));
    trigger.Acknowledge();
    const FILETIME boundary = trigger.GetNextBoundary();

    trigger.Tick(boundary - 1);
    EXPECT_FALSE(trigger.IsFired());
    // Gives the byte count a value other than 0, so that the check after the firing really shows a
    // reset.
    trigger.AddWritten(100);
    // The boundary is 10:15 and this tick comes at 11:07:30. The fire time is the latest boundary
    // passed, 11:00, not the time of the tick, and the next boundary is 11:15.
    trigger.Tick(boundary + 3 * interval + interval / 2);
    EXPECT_TRUE(trigger.IsFired());
    EXPECT_EQ(trigger.GetFireTime(), boundary + 3 * interval);
    EXPECT_EQ(trigger.GetNextBoundary(), boundary + 4 * interval);
    EXPECT_EQ(trigger.GetByteCount(), 0u);

    // Fired and not acknowledged: a later boundary changes nothing.
    trigger.Tick(boundary + 10 * interval);
    EXPECT_EQ(trigger.GetFireTime(), boundary + 3 * interval);
}

TEST(IntervalTrigger, ByteAndRecordLimitsFire) {
    IntervalTrigger trigger;
    trigger.Setup(true, 1048576, 0, false);
    trigger.Start(at(9, 0, 0));
    trigger.Acknowledge();
    // With an interval of 0 no tick fires, but the trigger remembers its time. AddWritten takes no
    // time itself, so the firing below reports 9:30.
    trigger.Tick(at(9, 30, 0));
    trigger.AddWritten(1048575);
    EXPECT_FALSE(trigger.IsFired());
    trigger.AddWritten(1);
    EXPECT_TRUE(trigger.IsFired());
    EXPECT_EQ(trigger.GetFireTime(), at(9, 30, 0));
    EXPECT_EQ(trigger.GetByteCount(), 0u);
    EXPECT_EQ(trigger.GetRecordCount(), 0);

    // Fired: nothing is counted until acknowledged.
    trigger.AddWritten(10);
    EXPECT_EQ(trigger.GetByteCount(), 0u);

    // Setup also drops the pending firing. The huge byte limit leaves the record limit as the one
    // that can be reached; the loop stops one record short of it.
    trigger.Setup(true, UINT64_MAX, 0, false);
    for (int32_t i = 1; i < IntervalTrigger::kRecordLimit; ++i)
        trigger.AddWritten(1);
    EXPECT_FALSE(trigger.IsFired());
    trigger.AddWritten(1);
    EXPECT_TRUE(trigger.IsFired());
}

TEST(IntervalTrigger, DisabledTriggerStillCountsWrites) {
    IntervalTrigger trigger;
    trigger.Setup(false, 0, 0, false);
    trigger.Start(at(10, 0, 0));
    EXPECT_FALSE(trigger.IsFired());
    EXPECT_FALSE(trigger.IsEnabled());
    // A byte limit of 0: any record written fires.
    trigger.AddWritten(139);
    EXPECT_TRUE(trigger.IsFired());
}

TEST(IntervalTrigger, OnlySetupClearsTheSaveError) {
    IntervalTrigger trigger;
    trigger.Setup(true, 1, 0, false);
    trigger.SetRunning(true);
    trigger.SetSaveError();
    trigger.Acknowledge();
    EXPECT_TRUE(trigger.HasSaveError());
    EXPECT_TRUE(trigger.IsRunning());
    trigger.Setup(true, 1, 0, false);
    EXPECT_FALSE(trigger.HasSaveError());
    EXPECT_FALSE(trigger.IsRunning());
}

}  // namespace
