// Graph settings of a data cell, the chunk list helpers and the block-header helpers.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/chunk.h"
#include "core/record_bytes.h"
#include "core/stream_mem.h"
#include "params/block_header.h"
#include "params/data_cell_graph_settings.h"

namespace {

using namespace r6600;
using record_test::Bytes;

// A record with every stored member away from its default.
DataCellGraphSettings changed() {
    // With three list values the record takes 12 bytes more than a fresh one, and the tests use it
    // to tell a value that was read from one that kept its default.
    DataCellGraphSettings g;
    g.flagA = 0;
    g.frespView = 6;
    g.orbitView = 1;
    g.scaleValue = 2.5;
    g.axeY = 2;
    g.rangeDb = 140.0;
    g.primaryCursor = 1;
    g.spectrumCursor = 3;
    g.timeCursor = 1;
    g.detectType = 5;
    g.valueE = 60.0;
    g.periodLines = {1, 0, 1, 0, 1};
    g.synchTable = 1;
    g.fftOutput = 1;
    g.orderFlags[10] = 0;
    g.graphUnit = kUnitMmPerS;
    g.xScaleMax = 25600.0;
    g.frfGraphLines = 1;
    g.timeAxeUnit = 1;
    g.tablePositions = {10, -20, 30};
    return g;
}

TEST(DataCellGraphSettings, ChunkRoundTrip) {
    const DataCellGraphSettings fresh;
    // An empty list still writes its 4-byte count: 208 bytes of fixed members plus the count make
    // 212, and three 4-byte values bring the changed record to 224.
    EXPECT_EQ(fresh.GetSerializedSize(), 212);
    DataCellGraphSettings g = changed();
    EXPECT_EQ(g.GetSerializedSize(), 224);
    const std::vector<uint8_t> bytes = record_test::written(g);
    ASSERT_EQ(bytes.size(), 224u);
    // The chunk opens with its own size, low byte first; 224 fits in that byte.
    EXPECT_EQ(bytes[0], 224);
    // The list count and its values close the chunk.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 16, bytes.end()),
              Bytes().i32(3).i32(10).i32(-20).i32(30).v);
    DataCellGraphSettings back;
    // Reading has to replace the list; if it appended, 99 would stay in front of 10, -20, 30.
    back.tablePositions = {99};
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code)) << code;
    EXPECT_TRUE(back.Equals(g));
    EXPECT_EQ(back.tablePositions, g.tablePositions);
}

TEST(DataCellGraphSettings, OlderChunkEndingAfterTheDisplayMode) {
    DataCellGraphSettings g = changed();
    std::vector<uint8_t> bytes = record_test::written(g);
    // Cutting the bytes is not enough, because the size in the first bytes must shrink with them.
    // Both 224 and 81 are below 256, so patching byte 0 alone keeps the size right.
    bytes.resize(81);
    bytes[0] = 81;
    DataCellGraphSettings back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code)) << code;
    EXPECT_EQ(back.frespView, 6);
    EXPECT_EQ(back.rangeDb, 140.0);
    EXPECT_EQ(back.detectType, 5);
    const DataCellGraphSettings fresh;
    // From here on the members lie past byte 81. They must show their defaults, not the 60.0,
    // 25600.0 and 1 that changed() wrote.
    EXPECT_EQ(back.valueE, 120.0);
    EXPECT_EQ(back.orderFlags, fresh.orderFlags);
    EXPECT_EQ(back.xScaleMax, 1.0);
    EXPECT_EQ(back.frfGraphLines, 2);
    EXPECT_TRUE(back.graphUnit == fresh.graphUnit);
    EXPECT_TRUE(back.tablePositions.empty());
}

TEST(DataCellGraphSettings, DamagedListCountsAreRefused) {
    DataCellGraphSettings g;
    const std::vector<uint8_t> fresh = record_test::written(g);
    ASSERT_EQ(fresh.size(), 212u);
    struct Row {
        int32_t count;
        uint32_t declared;  // chunk size written into the record
    };
    // A count of 2^31-1 in a chunk that claims to be huge, a negative count, and one value
    // more than the chunk holds.
    for (const Row& row :
         {Row{std::numeric_limits<int32_t>::max(), 0x7fffffffu}, Row{-1, 212u}, Row{2, 216u}}) {
        Bytes bytes;
        bytes.append(fresh);
        // Drops the zero count at offset 208, then adds the row's count and a single value, 216
        // bytes in all. The row with count 2 needs 8 bytes of values where the declared 216 leaves
        // 4.
        bytes.v.resize(208);
        bytes.i32(row.count).i32(7);
        // Writes the size low byte first, so 0x7fffffff becomes FF FF FF 7F.
        for (int i = 0; i < 4; ++i)
            bytes.v[i] = static_cast<uint8_t>(row.declared >> (8 * i));
        DataCellGraphSettings back;
        Ret code = NoError;
        EXPECT_FALSE(record_test::read_from(back, bytes.v, code)) << row.count;
        EXPECT_EQ(code, StructSizeError) << row.count;
        EXPECT_TRUE(back.tablePositions.empty()) << row.count;
    }
}

TEST(DataCellGraphSettings, EqualityAndModes) {
    const DataCellGraphSettings a;
    DataCellGraphSettings b;
    // Neither size nor flagB takes part in equality, so records that differ just in these two
    // still match.
    b.size = 1;
    b.flagB = 1;
    EXPECT_TRUE(a.Equals(b));
    b.orderFlags[4] = 0;
    EXPECT_FALSE(a.Equals(b));
    b = a;
    // With a plain == a record holding NaN would differ even from its own copy.
    b.valueE = std::numeric_limits<double>::quiet_NaN();
    DataCellGraphSettings c = b;
    EXPECT_TRUE(b.Equals(c));  // doubles compare NaN-aware
    c.tablePositions = {1};
    EXPECT_FALSE(b.Equals(c));

    // While detectType has its default the argument decides, with 0 giving 3 and 2 giving 2. A
    // detectType of 5 wins over both arguments.
    EXPECT_EQ(a.GetModeOr(0), 3);
    EXPECT_EQ(a.GetModeOr(2), 2);
    b.detectType = 5;
    EXPECT_EQ(b.GetModeOr(0), 5);
    EXPECT_EQ(b.GetModeOr(2), 5);

    // The value 2 is out of range for fftOutput, and normalising sets it to 0 instead of the
    // nearest valid value.
    b.fftOutput = 2;
    EXPECT_FALSE(b.IsBinaryModeValid());
    b.NormaliseBinaryMode();
    EXPECT_EQ(b.fftOutput, 0);
    // ClearMarkers empties the period lines but must leave synchTable as it was.
    b.periodLines = {1, 1, 1, 1, 1};
    b.synchTable = 1;
    b.ClearMarkers();
    EXPECT_EQ(b.periodLines, (std::array<uint8_t, 5>{}));
    EXPECT_EQ(b.synchTable, 1);
}

TEST(FrfUnitPair, KindsPickTheUnits) {
    // Kinds 1 to 3 put the force unit first, with acceleration, velocity or displacement second; 5
    // and 6 swap velocity and displacement with force. Kinds 0 and 7 give the defaults unchanged.
    const FrfUnitSet units{kUnitNewton, kUnitMPerS2, kUnitMPerS, kUnitMetre};
    const std::pair<Unit, Unit> defaults{kUnitVolt, kUnitAmpere};
    auto is = [](const std::pair<Unit, Unit>& p, const Unit& a, const Unit& b) {
        return p.first == a && p.second == b;
    };
    EXPECT_TRUE(is(frf_unit_pair(1, defaults, units), kUnitNewton, kUnitMPerS2));
    EXPECT_TRUE(is(frf_unit_pair(2, defaults, units), kUnitNewton, kUnitMPerS));
    EXPECT_TRUE(is(frf_unit_pair(3, defaults, units), kUnitNewton, kUnitMetre));
    EXPECT_TRUE(is(frf_unit_pair(5, defaults, units), kUnitMPerS, kUnitNewton));
    EXPECT_TRUE(is(frf_unit_pair(6, defaults, units), kUnitMetre, kUnitNewton));
    EXPECT_TRUE(is(frf_unit_pair(0, defaults, units), kUnitVolt, kUnitAmpere));
    EXPECT_TRUE(is(frf_unit_pair(7, defaults, units), kUnitVolt, kUnitAmpere));
}

// A valid header: the letters, bytes 3 to 14 from the seed, the checksum.
std::array<uint8_t, 16> header(uint8_t seed) {
    std::array<uint8_t, 16> h{};
    init_block_header(h);
    for (int i = 3; i < 15; ++i)
        h[i] = static_cast<uint8_t>(seed + i);
    // Has to come last, as the checksum in byte 15 covers the 15 bytes before it.
    h[15] = xor_checksum(h.data(), 15);
    return h;
}

TEST(BlockHeader, KindsAndPlacement) {
    std::array<uint8_t, 16> h{};
    // Filling with 0xEE first shows that init_block_header clears the 13 bytes behind the letters
    // too.
    h.fill(0xEE);
    init_block_header(h);
    EXPECT_EQ(h, (std::array<uint8_t, 16>{'K', 'T', '7'}));

    h = header(1);
    EXPECT_EQ(block_header_kind(h), 0);
    // One flipped bit past the letters leaves the block recognisable as a header but breaks the
    // checksum, which is kind 2.
    h[9] ^= 0x10;
    EXPECT_TRUE(is_block_header(h));
    EXPECT_FALSE(block_checksum_ok(h));
    EXPECT_EQ(block_header_kind(h), 2);
    // Letters and checksum are now both wrong, and the letters are judged first: kind 1.
    h[1] = 't';
    EXPECT_EQ(block_header_kind(h), 1);

    // Two valid headers back to back: the header is not at the start only.
    std::vector<uint8_t> block;
    for (uint8_t seed : {1, 2}) {
        const auto part = header(seed);
        block.insert(block.end(), part.begin(), part.end());
    }
    EXPECT_FALSE(block_header_at_start_only(block.data(), block.size()));
    // Byte 31 is the checksum of the second header (16 + 15), so that header no longer counts and
    // the one at the start stands alone.
    block[31] ^= 1;
    EXPECT_TRUE(block_header_at_start_only(block.data(), block.size()));
    EXPECT_FALSE(block_header_at_start_only(block.data(), 15));
    EXPECT_FALSE(block_header_at_start_only(nullptr, 32));

    const uint8_t one = 0x5A;
    EXPECT_EQ(xor_checksum(&one, 1), 0x5A);
    EXPECT_EQ(xor_checksum(nullptr, 4), 0);
    EXPECT_EQ(xor_checksum(block.data(), 0), 0);
}

TEST(BlockHeader, BoardRateSteps) {
    struct Row {
        int32_t in, out;
    };
    // The steps are 32768, 65536 and 196608. A rate goes up to the next step, so 65537 becomes
    // 196608 and not 131072; a rate on a step or above the last one stays.
    for (const Row& row : {Row{40000, 65536}, Row{1000, 32768}, Row{250000, 250000},
                           Row{32768, 32768}, Row{65537, 196608}, Row{196608, 196608}}) {
        int32_t rate = row.in;
        round_up_board_rate(rate);
        EXPECT_EQ(rate, row.out) << row.in;
    }
}

}  // namespace
