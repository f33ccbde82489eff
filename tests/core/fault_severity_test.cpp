/*
 * Checks the calculation of fault severity from limit curves to display bars, the split of
 * energies into four categories and the packed binary form of the result. fill_limits_and_bars
 * needs the measured values and category energies in place first, as it derives the bars from
 * them. The written bytes are decoded by Python and also read back through the chunk reader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/chunk.h"
#include "core/fault_severity.h"
#include "core/fs_test_util.h"
#include "core/record_bytes.h"
#include "core/stream_mem.h"

namespace {

using r6600::FaultSeverityValues;

TEST(FaultSeverity, LimitCurveBarsAndPercent) {
    struct Curve {
        double rpm;
        int32_t curve;
        double coefficient;
        double limit;
    };
    for (const Curve c :
         {Curve{400, 0, 1, 0.15}, Curve{1000, 0, 1, 0.887}, Curve{5000, 0, 2, 5.0},
          Curve{20000, 1, 1, 1.5}, Curve{1000, 1, 1, 0.272}, Curve{2300, 0, 1, 2.4821},
          Curve{7000, 1, 1, 1.496}, Curve{12000, 0, 1, 2.5}, Curve{100, 1, 3, 0.45}})
        EXPECT_NEAR(r6600::machine_limit_curve(c.rpm, c.curve, c.coefficient), c.limit, 1e-12)
            << c.rpm << " rpm, curve " << c.curve;

    struct Bar {
        double value, limit;
        int expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bar is value / limit * 255, cut to a whole number and capped at 255: 1 / 2 gives 127.5
    // and so 127. NaN, zero and negative values give 0. A limit of 0 gives a full bar for a
    // positive value but 0 for 0 / 0, and a quotient that overflows to infinity is full too.
    for (const Bar b : {Bar{1, 2, 127}, Bar{3, 1, 255}, Bar{1, 1, 255}, Bar{0, 1, 0}, Bar{-1, 1, 0},
                        Bar{nan, 1, 0}, Bar{1, 0, 255}, Bar{0, 0, 0}, Bar{1e300, 1e-300, 255}})
        EXPECT_EQ(r6600::severity_byte(b.value, b.limit), b.expected) << b.value << "/" << b.limit;

    EXPECT_EQ(r6600::severity_percent(255), 100.0);
    EXPECT_EQ(r6600::severity_percent(0), 0.0);
    EXPECT_EQ(r6600::severity_percent(0x1FF), 100.0);  // low 8 bits only
}

TEST(FaultSeverity, SplitEnergiesAndPercentages) {
    double e1, e2, e3, e4;
    // In these calls the fourth result matches the last input minus the first three, but not below
    // 0: 20 - 10 leaves 10, while 2 - 3 gives 0.
    r6600::split_fault_energies(9, 1, 0, 20, e1, e2, e3, e4);
    EXPECT_EQ(std::vector<double>({e1, e2, e3, e4}), std::vector<double>({9, 0, 10, 10}));
    r6600::split_fault_energies(1, 2, 0, 2, e1, e2, e3, e4);
    EXPECT_EQ(std::vector<double>({e1, e2, e3, e4}), std::vector<double>({0, 3, 0, 0}));
    // P and Q: everything in the first category.
    r6600::split_fault_energies(90, 1, 0, 91, e1, e2, e3, e4);
    EXPECT_EQ(std::vector<double>({e1, e2, e3, e4}), std::vector<double>({91, 0, 0, 0}));
    // Neither P nor R: the side energies go to the second category.
    r6600::split_fault_energies(2, 1.5, 0.5, 4, e1, e2, e3, e4);
    EXPECT_EQ(std::vector<double>({e1, e2, e3, e4}), std::vector<double>({2, 2, 4, 0}));

    struct Case {
        double c1, c2, c3, c4;
        std::vector<double> expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Each percentage is a share of the sum. A sum of zero, as with 1 and -1, or an infinite one
    // would give infinities or NaN, so all four become 0 instead.
    for (const Case& c : {Case{1, 1, 1, 1, {25, 25, 25, 25}}, Case{2, 1, 1, 0, {50, 25, 25, 0}},
                          Case{0, 0, 0, 0, {0, 0, 0, 0}}, Case{inf, 1, 1, 1, {0, 0, 0, 0}},
                          Case{1, -1, 0, 0, {0, 0, 0, 0}}}) {
        FaultSeverityValues v;
        v.category1 = c.c1;
        v.category2 = c.c2;
        v.category3 = c.c3;
        v.category4 = c.c4;
        double p1, p2, p3, p4;
        r6600::category_percentages(v, p1, p2, p3, p4);
        EXPECT_EQ(std::vector<double>({p1, p2, p3, p4}), c.expected) << c.c1 << " " << c.c2;
    }
}

TEST(FaultSeverity, BarsAndPackedLayout) {
    FaultSeverityValues v;
    v.valueVsLimit0 = 0.45;  // half of three times limit 0
    v.valueVsLimit1 = 0.3;   // two thirds of three times limit 1
    v.category1 = 0.3;
    v.category2 = 0.0;
    v.category3 = 10.0;
    v.category4 = 0.15;
    // Both limits come from the same speed with factors 2.0 and 1.0, hence 0.3 and 0.15. Category
    // bars are measured against three times limit 0, or 0.9: 0.3 is a third and gives 85, 0.15 is
    // a sixth and gives 42, and 10.0 is capped.
    r6600::fill_limits_and_bars(v, 300, 2.0, 1.0);
    EXPECT_DOUBLE_EQ(v.limit0, 0.3);
    EXPECT_DOUBLE_EQ(v.limit1, 0.15);
    EXPECT_EQ(v.barLimit0, 127);
    EXPECT_EQ(v.barLimit1, 170);
    EXPECT_EQ(v.barCategory1, 85);
    EXPECT_EQ(v.barCategory2, 0);
    EXPECT_EQ(v.barCategory3, 255);
    EXPECT_EQ(v.barCategory4, 42);

    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    r6600::ChunkWriter writer;
    // The chunk size counts its own 4-byte size field, which the script below skips.
    ASSERT_TRUE(writer.Begin(stream, 4 + FaultSeverityValues::kSerializedSize) && v.Write(writer) &&
                writer.End());
    fs_test::TempDir t;
    fs_test::write_file(t.p("f.bin"), record_test::as_string(bytes));
    // The format has no padding: 2 doubles, 6 bytes and 6 doubles make 70 bytes. The stored order
    // is not the numeric one: the bar of category 3 (255) stands before that of category 2 (0),
    // and value 1 before limit 1, whereas limit 0 stands before value 0.
    const char* decode =
        "import struct, sys\n"
        "b = open(sys.argv[1], 'rb').read()[4:]\n"
        "print(len(b), struct.unpack('<2d6B6d', b))\n";
    EXPECT_EQ(fs_test::run_python(decode, fs_test::quoted(t.p("f.bin"))),
              "70 (0.3, 0.45, 127, 170, 85, 255, 0, 42, 0.3, 0.15, 0.3, 0.0, 10.0, 0.15)\n");

    FaultSeverityValues back;
    // Writing left the stream at its end, so it must go back to the start before the reader can
    // find the chunk.
    stream.Rewind();
    r6600::ChunkReader reader;
    ASSERT_TRUE(reader.Begin(stream) && back.Read(reader) && reader.End());
    EXPECT_EQ(back.valueVsLimit1, v.valueVsLimit1);
    EXPECT_EQ(back.barCategory3, 255);
    EXPECT_EQ(back.category4, 0.15);
    EXPECT_EQ(back.limit0, v.limit0);
}

}  // namespace
