/*
 * Checks how values are counted in logarithmic bins and how the counts survive a trip through a
 * size-prefixed binary chunk. A DensityBinner adds values to the DensityIntervals it was given,
 * with separate maps for positive and negative values and a counter for near-zero ones, while
 * DensityScale does the bin arithmetic. The layout is also decoded by an independent Python
 * script, so a mistake shared by writer and reader would still show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "core/density_intervals.h"
#include "core/fs_test_util.h"
#include "core/record_bytes.h"

namespace {

using r6600::DensityIntervals;
using Bins = std::map<int32_t, int32_t>;
using record_test::Bytes;
using record_test::read_from;
using record_test::written;

DensityIntervals store(int32_t interval, int32_t bands) {
    DensityIntervals s;
    s.interval = interval;
    s.bandsPerInterval = bands;
    return s;
}

TEST(DensityIntervals, BinsValuesOnTheLogScale) {
    DensityIntervals octaves = store(0, 3);
    {
        r6600::DensityBinner binner(octaves);
        // Interval 0 with 3 bands gives three bins per doubling. 2.5 has log2 1.32, times 3 is
        // 3.97, so bin 3; 0.6 gives -2.21 and lands in bin -3, as bins round down and not towards
        // zero. The tiny values 1e-40 and -1e-33 are counted as zeros.
        for (double x : {1.1, 2.5, 0.6, -1.1, 0.0, 1e-40, -1e-33})
            binner.Add(x);
    }
    EXPECT_EQ(octaves.positive, (Bins{{-3, 1}, {0, 1}, {3, 1}}));
    EXPECT_EQ(octaves.negative, (Bins{{0, 1}}));
    EXPECT_EQ(octaves.zeroCount, 3);

    DensityIntervals decades = store(10, 1);
    r6600::DensityBinner binner(decades);
    for (double x : {5.0, 50.0, 0.05, 7.0})
        binner.Add(x);
    EXPECT_EQ(decades.positive, (Bins{{-2, 1}, {0, 2}, {1, 1}}));

    const r6600::DensityScale scale(10, 1);
    // The lower edge is the inverse of the bin number: with one band per decade, bin 1 starts at
    // 10 and bin -2 at 0.01, which is why 0.05 fell into bin -2 above.
    EXPECT_DOUBLE_EQ(scale.LowerEdge(1), 10.0);
    EXPECT_DOUBLE_EQ(scale.LowerEdge(-2), 0.01);
    EXPECT_NEAR(r6600::DensityScale(0, 3).GetStep(), std::log10(2.0) / 3, 1e-15);
}

TEST(DensityIntervals, DamagedScaleAndExtremeValuesStayDefined) {
    // Interval 1, a negative interval and no bands have no usable step: bin 0.
    for (const auto& [interval, bands] : {std::pair{1, 5}, std::pair{-10, 2}, std::pair{2, 0}}) {
        DensityIntervals s = store(interval, bands);
        r6600::DensityBinner binner(s);
        binner.Add(1e6);
        binner.Add(-3.0);
        EXPECT_EQ(s.positive, (Bins{{0, 1}})) << interval << " " << bands;
        EXPECT_EQ(s.negative, (Bins{{0, 1}}));
    }
    // Huge and tiny magnitudes on a fine scale saturate into int32.
    const r6600::DensityScale fine(2, 4000000000u);
    // 1e300 would need a bin number near 4e12. Converting such a double to int32 is undefined in
    // C++, so it has to be clamped before the cast.
    EXPECT_EQ(fine.BinOf(std::numeric_limits<double>::infinity()),
              std::numeric_limits<int32_t>::max());
    EXPECT_EQ(fine.BinOf(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(fine.BinOf(1e-30), std::numeric_limits<int32_t>::min());

    // A count read as the int32 maximum stays there.
    DensityIntervals full = store(2, 5);
    full.zeroCount = std::numeric_limits<int32_t>::max();
    full.positive[0] = std::numeric_limits<int32_t>::max();
    r6600::DensityBinner binner(full);
    // Adding one more to either full counter would overflow a signed integer. The sum over all
    // counters is held at the maximum in the same way.
    binner.Add(0.0);
    binner.Add(1.0);
    EXPECT_EQ(full.zeroCount, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(full.positive[0], std::numeric_limits<int32_t>::max());
    EXPECT_EQ(full.GetTotal(), std::numeric_limits<int32_t>::max());
}

TEST(DensityIntervals, ChunkDecodedByPythonAndReadBack) {
    DensityIntervals s = store(2, 5);
    r6600::DensityBinner binner(s);
    for (double x : {1.1, -1.1, 0.0})
        binner.Add(x);
    EXPECT_EQ(s.GetTotal(), 3);
    EXPECT_EQ(s.GetSerializedSize(), 40);
    s.positive[-4] = 7;  // ascending order in the chunk
    const auto bytes = written(s);
    // Six fixed int32 fields take 24 bytes, the size field included, and each map entry 8 more.
    // Three entries make 48; before the new one it was 40.
    ASSERT_EQ(bytes.size(), 48u);

    fs_test::TempDir t;
    fs_test::write_file(t.p("d.bin"), record_test::as_string(bytes));
    const char* decode =
        "import struct, sys\n"
        "b = open(sys.argv[1], 'rb').read()\n"
        "size, interval, bands, zeros, p = struct.unpack_from('<5i', b, 0)\n"
        "pos = struct.unpack_from('<%di' % (2 * p), b, 20)\n"
        "n, = struct.unpack_from('<i', b, 20 + 8 * p)\n"
        "neg = struct.unpack_from('<%di' % (2 * n), b, 24 + 8 * p)\n"
        "print(len(b), size, interval, bands, zeros, p, pos, n, neg)\n";
    EXPECT_EQ(fs_test::run_python(decode, fs_test::quoted(t.p("d.bin"))),
              "48 48 2 5 1 2 (-4, 7, 0, 1) 1 (0, 1)\n");

    // The target starts with a different scale, so the checks below prove that reading replaces
    // it.
    DensityIntervals back = store(10, 1);
    r6600::Ret code;
    ASSERT_TRUE(read_from(back, bytes, code));
    EXPECT_EQ(back.interval, 2);
    EXPECT_EQ(back.bandsPerInterval, 5);
    EXPECT_EQ(back.zeroCount, 1);
    EXPECT_EQ(back.positive, s.positive);
    EXPECT_EQ(back.negative, s.negative);

    back.Clear();
    EXPECT_EQ(back.GetTotal(), 0);
    EXPECT_EQ(back.bandsPerInterval, 5);
    EXPECT_EQ(written(back), Bytes().i32(24).i32(2).i32(5).i32(0).i32(0).i32(0).v);
}

TEST(DensityIntervals, ShortAndDamagedChunks) {
    r6600::Ret code;
    DensityIntervals s = store(10, 1);
    // This leftover entry must be gone after the read, even though the chunk ends before the maps.
    s.positive[1] = 1;
    // Ends after the zero count: two empty maps.
    ASSERT_TRUE(read_from(s, Bytes().i32(16).i32(10).i32(3).i32(4).v, code));
    EXPECT_EQ(s.interval, 10);
    EXPECT_EQ(s.zeroCount, 4);
    EXPECT_TRUE(s.positive.empty());
    EXPECT_TRUE(s.negative.empty());

    // Ends before its first field: the default scale.
    ASSERT_TRUE(read_from(s, Bytes().i32(4).v, code));
    EXPECT_EQ(s.interval, 2);
    EXPECT_EQ(s.bandsPerInterval, 5);
    EXPECT_EQ(s.zeroCount, 0);

    // Entry counts that the block cannot hold fail at once.
    for (int32_t count : {0x7FFFFFFF, -1, 2}) {
        Bytes bytes;
        // After the count, 12 bytes of the declared 32 remain: room for one 8-byte entry and the
        // second count. Two entries would need 16, and a huge or negative count must be refused
        // before it is multiplied or used to allocate.
        bytes.i32(32).i32(2).i32(5).i32(0).i32(count).i32(1).i32(1).i32(0);
        EXPECT_FALSE(read_from(s, bytes.v, code)) << count;
        EXPECT_EQ(code, r6600::StructSizeError);
        EXPECT_TRUE(s.positive.empty());
    }
    // The data ends before the declared block does.
    Bytes cut;
    // The block declares 32 bytes but holds 24: the data stops after the key of its single entry.
    cut.i32(32).i32(2).i32(5).i32(0).i32(1).i32(1);
    EXPECT_FALSE(read_from(s, cut.v, code));
    EXPECT_EQ(code, r6600::StructSizeError);
}

TEST(DensityIntervals, ReservedSizeAndDefault) {
    EXPECT_EQ(r6600::density_reserved_size(5), 4024);
    // The size is clamped to the int32 maximum, as the product would otherwise overflow.
    EXPECT_EQ(r6600::density_reserved_size(0x7FFFFFFF), std::numeric_limits<int32_t>::max());
    const DensityIntervals& d = r6600::default_density_intervals();
    EXPECT_EQ(d.interval, 2);
    EXPECT_EQ(d.bandsPerInterval, 5);
    EXPECT_EQ(d.zeroCount, 0);
    EXPECT_TRUE(d.positive.empty() && d.negative.empty());
}

}  // namespace
