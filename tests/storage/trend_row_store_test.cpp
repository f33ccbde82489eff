/*
 * Exercises a store of trend entries, each with a time, a speed and one value per row, and a
 * two-byte record kept as a sized chunk. The store tests set up, append a header, set that entry's
 * row values, then read back times, extremes, marks or a time window. The order matters: SetValue
 * takes no entry index and writes to the entry appended last. Most times are offsets from a fixed
 * time zero, so the expected seconds can be read off directly.
 */
#include "storage/trend_row_store.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "core/data_record_header.h"
#include "core/stream_mem.h"
#include "storage/flag_pair.h"
#include "storage/trend_start_time.h"

namespace r6600 {
namespace {

constexpr FILETIME kSecond = kFiletimeUnitsPerSecond;
constexpr FILETIME kZero = 130000000000000000ull;  // an arbitrary time zero

DataRecordHeader header_at(FILETIME time, double speed = 25.0) {
    DataRecordHeader header;
    header.SetRecordTime(time);
    header.SetSpeed(speed);
    return header;
}

TEST(TrendRowStore, FullStoreKeepsTheNewestEntries) {
    TrendRowStore store;
    // Keeps 1 entry when full, holds 4, has 2 rows. Entries 0 to 3 fill it; the fifth append keeps
    // entry 3 and adds entry 4, so row 0 ends with 3 and 4.
    store.SetupAt(1, 4, 2, kZero);
    for (int i = 0; i < 5; ++i) {
        store.Append(header_at(kZero + i * kSecond, 10.0 + i));
        store.SetValue(0, i);
        store.SetValue(1, -i);
    }
    // The fifth append found the store full and kept only the newest entry before adding.
    ASSERT_EQ(store.GetEntryCount(), 2u);
    EXPECT_EQ(store.GetTime(0), kZero + 3 * kSecond);
    EXPECT_EQ(store.GetTime(1), kZero + 4 * kSecond);
    EXPECT_DOUBLE_EQ(store.GetSeconds(1), 4.0);
    EXPECT_DOUBLE_EQ(store.GetValue(0, 0), 3.0);
    EXPECT_DOUBLE_EQ(store.GetValue(1, 1), -4.0);
    // Extremes cover only what remains.
    EXPECT_DOUBLE_EQ(store.GetRowMinimum(0), 3.0);
    EXPECT_DOUBLE_EQ(store.GetRowMaximum(0), 4.0);
    EXPECT_DOUBLE_EQ(store.GetSpeedMinimum(), 13.0);
    EXPECT_DOUBLE_EQ(store.GetSpeedMaximum(), 14.0);
}

TEST(TrendRowStore, KeepNotBelowCapacityRaisesTheCapacity) {
    TrendRowStore store;
    store.Setup(5, 5, 1);
    // A full store needs room for one new entry beside the kept ones: keeping 5 takes 6 places,
    // keeping 7 takes 8.
    EXPECT_EQ(store.GetCapacity(), 6u);
    store.Setup(7, 3, 1);
    EXPECT_EQ(store.GetCapacity(), 8u);
    // No rows: the store stays empty and ignores appends.
    store.Setup(1, 4, 0);
    EXPECT_EQ(store.GetCapacity(), 0u);
    store.Append(header_at(kZero));
    store.SetValue(0, 1.0);
    EXPECT_EQ(store.GetEntryCount(), 0u);
}

TEST(TrendRowStore, NoValueIsStoredButNotCounted) {
    TrendRowStore store;
    store.SetupAt(0, 8, 1, kZero);
    store.Append(header_at(kZero, DBL_MAX));
    store.SetValue(0, DBL_MAX);
    EXPECT_EQ(store.GetSpeed(0), DBL_MAX);
    EXPECT_EQ(store.GetValue(0, 0), DBL_MAX);
    // Filled with -1 to show that the call writes both limits. Without a counted value it returns
    // true and gives a fallback range; once 2.5 is stored it returns false and gives the real one.
    double minimum = -1.0, maximum = -1.0;
    EXPECT_TRUE(store.GetRowRange(0, minimum, maximum));
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 0.7);
    EXPECT_EQ(store.FirstValidValue(0), DBL_MAX);
    EXPECT_EQ(store.FirstValidValueOrZero(0), 0.0);

    store.Append(header_at(kZero + kSecond, 30.0));
    store.SetValue(0, 2.5);
    store.Append(header_at(kZero + 2 * kSecond, 20.0));
    // The third entry gets no value: it must not read as a stale one.
    EXPECT_EQ(store.GetValue(0, 2), DBL_MAX);
    EXPECT_FALSE(store.GetRowRange(0, minimum, maximum));
    EXPECT_EQ(minimum, 2.5);
    EXPECT_EQ(maximum, 2.5);
    EXPECT_EQ(store.FirstValidValue(0), 2.5);
    EXPECT_EQ(store.GetSpeedMinimum(), 20.0);
    EXPECT_EQ(store.GetSpeedMaximum(), 30.0);
}

TEST(TrendRowStore, TakesTimeZeroFromTheStartTimeAtTheFirstEntry) {
    // The start time is shared by the whole process, so a value left by another test would win
    // over the SetOnce below.
    TrendStartTime::Global().Reset();
    TrendStartTime::Global().SetOnce(kZero);
    TrendStartTime::Global().SetOnce(kZero + 100 * kSecond);  // ignored: already set
    TrendRowStore store;
    // Setup without a time leaves time zero open until the first append.
    store.Setup(0, 4, 1);
    EXPECT_TRUE(store.TakesStartTime());
    store.Append(header_at(kZero + 3 * kSecond));
    EXPECT_FALSE(store.TakesStartTime());
    EXPECT_EQ(store.GetReferenceTime(), kZero);
    EXPECT_DOUBLE_EQ(store.GetSeconds(0), 3.0);
    TrendStartTime::Global().Reset();
    EXPECT_FALSE(TrendStartTime::Global().IsSet());
}

TEST(TrendRowStore, MarksTheNewestEntryOfAGivenTime) {
    TrendRowStore store;
    store.SetupAt(0, 4, 1, kZero);
    store.Mark(kZero);  // no marks yet: nothing
    store.EnableMarks();
    for (FILETIME t : {kZero, kZero + kSecond, kZero + kSecond})
        store.Append(header_at(t));
    // Entries 1 and 2 share this time and the later one gets the mark. The next call matches no
    // entry and changes nothing.
    store.Mark(kZero + kSecond);
    store.Mark(kZero + 9 * kSecond);
    EXPECT_FALSE(store.IsMarked(0));
    EXPECT_FALSE(store.IsMarked(1));
    EXPECT_TRUE(store.IsMarked(2));
    store.DropFront(2);
    EXPECT_TRUE(store.IsMarked(0));
}

TEST(TrendRowStore, WholeTrendWindow) {
    TrendRowStore store;
    store.SetupAt(0, 4, 1, kZero);
    FILETIME start = 0, end = 0;
    double startSeconds = -1, endSeconds = -1;
    store.GetTimeWindow(start, end, startSeconds, endSeconds, 0);  // empty: unchanged
    EXPECT_EQ(end, 0u);
    EXPECT_EQ(startSeconds, -1);

    store.Append(header_at(kZero + 2 * kSecond));
    store.GetTimeWindow(start, end, startSeconds, endSeconds, 0);
    EXPECT_EQ(start, kZero + 2 * kSecond);
    // A single entry would span no time, so the end is put 10000 units, or 0.001 s, after the
    // start.
    EXPECT_EQ(end, start + 10000);
    EXPECT_DOUBLE_EQ(startSeconds, 2.0);
    EXPECT_DOUBLE_EQ(endSeconds, 2.001);

    store.Append(header_at(kZero + 5 * kSecond));
    // A negative length asks for the whole trend, just as zero does.
    store.GetTimeWindow(start, end, startSeconds, endSeconds, -1);
    EXPECT_EQ(end, kZero + 5 * kSecond);
    EXPECT_DOUBLE_EQ(endSeconds, 5.0);
    EXPECT_EQ(store.GetEntryCount(), 2u);
}

TEST(TrendRowStore, ScrollingWindowAdvancesByThirdsAndDropsOldEntries) {
    TrendRowStore store;
    store.SetupAt(0, 64, 1, kZero);
    for (int s = 0; s <= 31; ++s) {
        store.Append(header_at(kZero + s * kSecond));
        store.SetValue(0, s);
    }
    FILETIME start = 0, end = 0;
    double startSeconds = 0, endSeconds = 0;
    store.GetTimeWindow(start, end, startSeconds, endSeconds, 30 * kSecond);
    // A third of 30 s is 10 s. The end goes to 40 s, the first such step past the newest entry at
    // 31 s; entries 0 to 9 fall before the start and are dropped, leaving 22 of 32.
    EXPECT_EQ(start, kZero + 10 * kSecond);
    EXPECT_EQ(end, kZero + 40 * kSecond);
    EXPECT_DOUBLE_EQ(startSeconds, 10.0);
    EXPECT_DOUBLE_EQ(endSeconds, 40.0);
    ASSERT_EQ(store.GetEntryCount(), 22u);
    EXPECT_EQ(store.GetTime(0), kZero + 10 * kSecond);
    double minimum = 0, maximum = 0;
    store.GetRowRange(0, minimum, maximum);
    EXPECT_EQ(minimum, 10.0);

    // A stale window far behind the data catches up in one call.
    store.Append(header_at(kZero + 100000 * kSecond));
    store.GetTimeWindow(start, end, startSeconds, endSeconds, 30 * kSecond);
    // From 40 s this is 9996 steps of 10 s. The end may equal the newest time, so it goes no
    // further.
    EXPECT_EQ(end, kZero + 100000 * kSecond);
    EXPECT_EQ(start, kZero + 99970 * kSecond);
    EXPECT_EQ(store.GetEntryCount(), 1u);
}

TEST(TrendRowStore, WindowShorterThanThreeUnitsStillAdvances) {
    // A third of 1 or 2 units is 0 in whole numbers, and a step of 0 would never reach the entry
    // at 7.
    for (int64_t length : {1, 2}) {
        TrendRowStore store;
        store.SetupAt(0, 4, 1, kZero);
        store.Append(header_at(kZero + 7));
        FILETIME start = 0, end = 0;
        double startSeconds = 0, endSeconds = 0;
        store.GetTimeWindow(start, end, startSeconds, endSeconds, length);
        EXPECT_GE(end, kZero + 7) << length;
        EXPECT_EQ(end - start, static_cast<FILETIME>(length));
        EXPECT_EQ(store.GetEntryCount(), 1u);
    }
}

TEST(FlagPair, ChunkFormAndShortChunk) {
    std::vector<uint8_t> bytes;
    StreamMem stream;
    stream.AttachVector(&bytes);
    FlagPair pair{3, 4};
    ASSERT_TRUE(pair.Write(stream));
    // The first four bytes give the chunk size, low byte first, and count themselves: 4 + 2 = 6.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{6, 0, 0, 0, 3, 4}));

    // A chunk of size 5 holds only the first byte; the second keeps its default.
    std::vector<uint8_t> shortChunk{5, 0, 0, 0, 7, 99};
    StreamMem in;
    in.AttachVector(&shortChunk);
    // Starts away from the defaults, so the 10 below shows that a missing byte resets its field
    // instead of leaving the old 1.
    FlagPair read{1, 1};
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(read.first, 7);
    EXPECT_EQ(read.second, 10);
    EXPECT_EQ(in.Tell(), 5);

    // Data that ends inside the chunk.
    std::vector<uint8_t> cut{6, 0, 0, 0, 7};
    StreamMem cutStream;
    cutStream.AttachVector(&cut);
    EXPECT_FALSE(read.Read(cutStream));
    EXPECT_EQ(cutStream.lastError, StructSizeError);
    EXPECT_TRUE(FlagPair().Equals(FlagPair{0, 10}));
    EXPECT_FALSE(FlagPair().Equals(FlagPair{0, 11}));
}

}  // namespace
}  // namespace r6600
