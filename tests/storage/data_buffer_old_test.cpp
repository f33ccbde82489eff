// Older payload layouts: the factory's choice by DataType code, sizes and the count rules.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>

#include "core/stream_mem.h"
#include "storage/data_buffer_old.h"

namespace r6600 {
namespace {

// Rows give the size of a fresh layout before a count is set, so 0 means a layout that exists but
// has no bytes yet, unlike the null behind -1. The inner code decides the layout of 35: around 1
// it takes 8 bytes, as 1 does alone.
TEST(DataBufferOld, FactoryPicksTheLayoutByCode) {
    struct Case {
        int32_t type, inner;
        int32_t byteSize;  // -1: no layout
    } cases[] = {
        {1, 0, 8},   {51, 0, 8},   {27, 0, 16},  {10, 0, 16}, {16, 0, 16},  {24, 0, 24},
        {18, 0, 1},  {32, 0, 56},  {23, 0, 79},  {9, 0, 176}, {28, 0, 352}, {2, 0, 0},
        {3, 0, 0},   {13, 0, 0},   {22, 0, 0},   {11, 0, 0},  {19, 0, 24},  {34, 0, 0},
        {35, 4, 0},  {35, 1, 8},   {25, 0, -1},  {26, 7, -1}, {5, 0, -1},   {8, 0, -1},
        {40, 0, -1}, {35, 35, -1}, {35, 25, -1}, {-3, 0, -1},
    };
    for (const Case& c : cases) {
        auto layout = DataBufferOld::Create(c.type, c.inner);
        if (c.byteSize < 0) {
            EXPECT_EQ(layout, nullptr) << c.type << "/" << c.inner;
            continue;
        }
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(layout, nullptr) << c.type;
        EXPECT_EQ(layout->ByteSize(), c.byteSize) << c.type;
    }
    // Several layouts start at size 0, so the table cannot tell them apart; the casts check the
    // class itself.
    EXPECT_NE(dynamic_cast<DataBufferOldTime*>(DataBufferOld::Create(35, 4).get()), nullptr);
    EXPECT_NE(dynamic_cast<DataBufferOldBytes*>(DataBufferOld::Create(35, 34).get()), nullptr);
}

TEST(DataBufferOld, CountsAndSizes) {
    DataBufferOldTime time;
    EXPECT_EQ(time.Data(), nullptr);
    ASSERT_TRUE(time.SetCount(1024));
    EXPECT_EQ(time.ByteSize(), 9216);
    uint8_t* storage = time.Data();
    // Shrinking reuses the block: 512 entries of 9 bytes fill 4608 of its 9216 bytes, and the
    // capacity stays 1024.
    ASSERT_TRUE(time.SetCount(512));
    EXPECT_EQ(time.ByteSize(), 4608);
    EXPECT_EQ(time.Data(), storage);  // kept
    EXPECT_EQ(time.GetCapacity(), 1024);

    // Refused sizes leave the layout as it was.
    EXPECT_FALSE(time.SetCount(-1));
    // The smallest count that overflows: 238609295 * 9 = 2147483655, just above INT32_MAX.
    EXPECT_FALSE(time.SetCount(INT32_MAX / 9 + 1));
    EXPECT_EQ(time.GetCount(), 512);
    EXPECT_EQ(time.ByteSize(), 4608);
    time.Clear();
    EXPECT_EQ(time.Data(), nullptr);
    EXPECT_EQ(time.ByteSize(), 0);

    // A fixed layout accepts the call but keeps its single entry of 8 bytes.
    DataBufferOldStatic fixed;
    EXPECT_TRUE(fixed.SetCount(1024));
    EXPECT_EQ(fixed.GetCount(), 1);
    EXPECT_EQ(fixed.ByteSize(), 8);

    DataBufferOldOrda orda;
    orda.SetCount(1);
    EXPECT_EQ(orda.GetCount(), 11);

    // The size counts a 24-byte head even without storage; one entry adds 8 and makes the 32 bytes
    // read in ReadPayload below.
    DataBufferOldOctave octave;
    EXPECT_EQ(octave.ByteSize(), 24);
    DataBufferOldOrbit orbit;
    ASSERT_TRUE(orbit.SetCount(3));
    EXPECT_EQ(orbit.ByteSize(), 54);

    DataBufferOldTevra tevra;
    double sentinel = 0;
    // Offset 70 is not a multiple of 8, so the double is copied out rather than read through a
    // cast pointer. It ends at byte 77, which leaves 78 as the last of the 79.
    std::memcpy(&sentinel, tevra.Data() + 70, 8);
    EXPECT_EQ(sentinel, DBL_MAX);
    EXPECT_EQ(tevra.Data()[0], 0);
    EXPECT_EQ(tevra.Data()[78], 0);
}

TEST(DataBufferOld, ReadPayload) {
    const std::string bytes = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<uint8_t> memory(bytes.begin(), bytes.end());
    StreamMem stream;
    ASSERT_TRUE(stream.AttachVector(&memory));

    DataBufferOldOctave octave;  // a head but no storage yet: nothing is written through null
    stream.Rewind();
    EXPECT_FALSE(octave.ReadPayload(stream));
    ASSERT_TRUE(octave.SetCount(1));
    stream.Rewind();
    ASSERT_TRUE(octave.ReadPayload(stream));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(octave.Data()), 32), bytes.substr(0, 32));

    DataBufferOldBytes state;  // empty: reads nothing
    EXPECT_TRUE(state.ReadPayload(stream));

    DataBufferOldTime time;  // past the end of the data
    // 10 entries need 90 bytes and the stream holds 36.
    ASSERT_TRUE(time.SetCount(10));
    stream.Rewind();
    EXPECT_FALSE(time.ReadPayload(stream));
}

}  // namespace
}  // namespace r6600
