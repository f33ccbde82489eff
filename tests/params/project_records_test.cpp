// The project info record and the relay alarm extension of a measurement item.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "core/record_bytes.h"
#include "params/project_info.h"
#include "params/relay_alarm_extension.h"
#include "platform/clock.h"

namespace {

using namespace r6600;
using record_test::Bytes;

// Times count 100 ns steps since 1601 in UTC, the Windows FILETIME scale, so one hour is 3600 *
// 10,000,000 steps.
constexpr uint64_t kUtc20240305 = 133540960890000000ULL;  // 2024-03-05 07:08:09 UTC
constexpr uint64_t kHour = 36000000000ULL;

// Write puts the clock's local time into the record itself as well as into the bytes, so the
// object changes when it is saved. The bias of -60 minutes is subtracted from UTC, which gives
// 08:08:09. The 17 bytes are size 4, flags 1, value 4 and time 8.
TEST(ProjectInfo, WriteStampsTheLocalTimeOverWhatTheCallerSet) {
    platform::ManualClock manual(kUtc20240305, -60);  // local = UTC + 1 h
    platform::ScopedClock scoped(manual);
    ProjectInfo info;
    info.flags = 0x81;
    info.value = -7;
    info.savedAt = 12345;
    const auto bytes = record_test::written(info);
    ASSERT_EQ(bytes.size(), 17u);
    EXPECT_EQ(info.savedAt, kUtc20240305 + kHour);

    ProjectInfo back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(back.flags, 0x81);
    EXPECT_EQ(back.value, -7);
    EXPECT_EQ(back.savedAt, kUtc20240305 + kHour);
}

// Nine bytes are the size, the flags and the value. savedAt starts at 99 so that the zero can only
// come from Read.
TEST(ProjectInfo, NineByteChunkGivesAZeroTime) {
    Bytes chunk;
    chunk.i32(9).u8(3).i32(42).u8(0xEE);  // a byte beyond the chunk is not read
    ProjectInfo back;
    back.savedAt = 99;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, chunk.v, code));
    EXPECT_EQ(back.flags, 3);
    EXPECT_EQ(back.value, 42);
    EXPECT_EQ(back.savedAt, 0u);

    Bytes cut;
    cut.i32(17).u8(3).i32(42).u8(1);  // declares 17 bytes, holds 10
    EXPECT_FALSE(record_test::read_from(back, cut.v, code));
    EXPECT_EQ(code, StructSizeError);
}

// The limits mix ordinary numbers with DBL_MAX and a NaN, the two values that comparison and the
// emptiness check treat specially.
RelayAlarmExtension sample_extension() {
    RelayAlarmExtension e;
    e.AddEntry({3, 1, {1, 0, 1, 0}});
    e.AddEntry({7, 0, {0, 1, 0, 1}});
    e.limits.limits = {1.5, DBL_MAX, std::nan(""), 9.0};
    return e;
}

// An empty extension takes 4 bytes of size, 4 of count and 36 of limits, which are a size word and
// four doubles. Each entry adds 13, so two give 44 + 26 = 70. Equals cannot rely on plain == for
// the limits, because a NaN is unequal to itself.
TEST(RelayAlarmExtension, SizesAndRoundTrip) {
    RelayAlarmExtension empty;
    EXPECT_EQ(record_test::written(empty).size(), 44u);
    EXPECT_FALSE(empty.limits.IsEmpty());  // default limits are 0.0, not "no limit"

    const RelayAlarmExtension e = sample_extension();
    const auto bytes = record_test::written(e);
    ASSERT_EQ(bytes.size(), 44u + 26u);
    EXPECT_EQ(e.GetSerializedSize(), 70);
    RelayAlarmExtension back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_TRUE(back.Equals(e));  // the NaN limits compare equal

    back.entries[1].enable[3] = 0;
    EXPECT_FALSE(back.Equals(e));
    RelayAlarmLimits none;
    none.limits.fill(DBL_MAX);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(RelayAlarmExtension, ShortChunkAddsDefaultEntries) {
    Bytes chunk;
    // The chunk ends right after a count of 2. Read starts from a filled extension, so the default
    // entries and limits show that nothing of the old contents survives.
    chunk.i32(8).i32(2);
    RelayAlarmExtension back = sample_extension();
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, chunk.v, code));
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_TRUE(back.entries[0].Equals(RelayAlarmEntry()));
    EXPECT_TRUE(back.limits.Equals(RelayAlarmLimits()));
}

// A count without its entry bytes is not an error by itself, as the 8-byte chunk above shows, so
// the count needs its own check before the vector grows. At 13 bytes an entry, INT32_MAX entries
// would also overflow a 32-bit byte count.
TEST(RelayAlarmExtension, ImpossibleCountsAreRefusedBeforeAllocating) {
    for (int32_t count : {-1, 100000, INT32_MAX}) {
        Bytes chunk;
        chunk.i32(44).i32(count).i32(36).f64(0).f64(0).f64(0).f64(0);
        RelayAlarmExtension back;
        Ret code = NoError;
        EXPECT_FALSE(record_test::read_from(back, chunk.v, code)) << count;
        EXPECT_EQ(code, StructSizeError) << count;
        EXPECT_TRUE(back.entries.empty());
    }
}

}  // namespace
