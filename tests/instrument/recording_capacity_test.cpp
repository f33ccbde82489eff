// The space and time a recording may still take of its volume.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/drives.h"
#include "instrument/recording_capacity.h"
#include "platform/disk_space.h"

namespace {

class RecordingCapacity : public ::testing::Test {
  protected:
    // The source is a plain pointer to this fixture's member, so TearDown must reset it before
    // disk_ is destroyed or it would dangle into later tests.
    void SetUp() override { platform::set_disk_space_source(&disk_); }
    void TearDown() override { platform::set_disk_space_source(nullptr); }

    platform::FixedDiskSpace disk_;
};

TEST_F(RecordingCapacity, LeavesTheReserveAndTimesTheRestAtTheSelectionsRate) {
    r6600::BoardChannelSelection two;
    two.acEnabled = {1, 1, 0, 0};
    const auto perSecond = static_cast<uint64_t>(two.EstimateBytesPerSecond());
    struct Case {
        const char* name;
        uint64_t free;
        uint64_t bytes;
        int64_t time;
    };
    // Time counts in steps of 100 ns: 3.5 s of data above the reserve gives 3.5 * 10'000'000 =
    // 35'000'000. At or below the reserve both results are 0; the unsigned difference must not
    // wrap.
    const Case cases[] = {
        {"three and a half seconds", r6600::kFreeSpaceReserve + 7 * perSecond / 2,
         7 * perSecond / 2, 35'000'000},
        {"the reserve alone", r6600::kFreeSpaceReserve, 0, 0},
        {"less than the reserve", r6600::kFreeSpaceReserve / 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disk_.Set(c.free, 100 * c.free + 1);
        // Starting from 1 shows that the expected zeros were really written.
        uint64_t bytes = 1;
        int64_t time = 1;
        EXPECT_TRUE(r6600::recording_capacity(L"/data", two, bytes, time));
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(time, c.time);
    }
}

TEST_F(RecordingCapacity, AnUnreadableVolumeLimitsNothing) {
    disk_.SetFailing();
    uint64_t bytes = 0;
    int64_t time = 0;
    // The call returns false yet still sets both outputs to their maximum, replacing the zeros
    // they start with.
    EXPECT_FALSE(r6600::recording_capacity(L"/data", r6600::BoardChannelSelection{}, bytes, time));
    EXPECT_EQ(bytes, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(time, std::numeric_limits<int64_t>::max());
}

}  // namespace
