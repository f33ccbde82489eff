/*
 * Checks helpers that work on plain vectors of doubles, the time window record and a pair of work
 * arrays against values worked out by hand. The in-place helpers share one vector, so some checks
 * build on the result of the call before them. The window record is written to a memory stream,
 * decoded by Python and read back, which ties its byte layout to something other than the C++
 * reader.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/fault_line_list.h"
#include "core/meas_param_limits.h"
#include "core/signal_vector.h"
#include "core/stream_mem.h"
#include "core/time_window.h"
#include "core/work_arrays.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Expected where a result does not exist, such as the level of 0 or the peak of an empty vector.
// It is finite, so EXPECT_EQ can match it, which it never could with NaN.
constexpr double kInvalid = DBL_MAX;

TEST(SignalVector, ElementWiseTable) {
    std::vector<double> v{0, 1e-19, 1, 10};
    r6600::to_db_in_place(v);
    // 20 * log10(x) gives 0 for 1 and 20 for 10. The level of 1e-19 would be -380, yet it yields
    // the marker just as 0 does.
    EXPECT_EQ(v, (std::vector<double>{kInvalid, kInvalid, 0, 20}));
    v = {0, 2, -3};
    r6600::reciprocal_in_place(v);
    // Just the positive element is inverted; 0 and -3 both become 0.
    EXPECT_EQ(v, (std::vector<double>{0, 0.5, 0}));
    v = {0.0, -1.5};
    r6600::negate_in_place(v);
    // 0.0 == -0.0 is true, so it takes the sign bit to show that zero was negated too.
    EXPECT_TRUE(std::signbit(v[0]));
    EXPECT_EQ(v[1], 1.5);

    v = {1, -2.5};
    r6600::add_constant_in_place(v, 0.5);
    EXPECT_EQ(v, (std::vector<double>{1.5, -2}));
    r6600::multiply_constant_in_place(v, -2);
    EXPECT_EQ(v, (std::vector<double>{-3, 4}));

    std::vector<double> out;
    // Computes x * 3 + 1: 1 gives 4 and 2 gives 7.
    r6600::scale_offset({1, 2}, 3, 1, out);
    EXPECT_EQ(out, (std::vector<double>{4, 7}));
    r6600::scale_offset({1, 2}, 1, 0.5, out);
    EXPECT_EQ(out, (std::vector<double>{1.5, 2.5}));
    r6600::magnitude({3, 0}, {4, 0}, out);
    EXPECT_EQ(out, (std::vector<double>{5, 0}));
    r6600::phase_degrees({0, -1, 0.0}, {0, 0, -1}, out);
    EXPECT_EQ(out[0], 0.0);  // atan2(0, 0)
    // The real parts come first: (-1, 0) points to 180 degrees and (0, -1) to -90.
    EXPECT_NEAR(out[1], 180, 1e-12);
    EXPECT_NEAR(out[2], -90, 1e-12);
    std::vector<double> re, im;
    // The phase is in radians here, unlike the result of phase_degrees. The output is as long as
    // the magnitudes, even when there are fewer phases.
    r6600::polar_to_cartesian({2, 1}, {kPi / 2}, re, im);
    ASSERT_EQ(re.size(), 2u);
    EXPECT_NEAR(re[0], 0, 1e-15);
    EXPECT_NEAR(im[0], 2, 1e-15);
    EXPECT_EQ(re[1], kInvalid);  // the phase ends early

    // In place with the first input as output.
    std::vector<double> a{3, 6};
    // 3 and 4 give 5; the 6 has no partner and becomes the marker.
    r6600::magnitude(a, {4}, a);
    EXPECT_EQ(a, (std::vector<double>{5, kInvalid}));

    EXPECT_EQ(r6600::peak_abs(std::vector<double>{}), kInvalid);
    EXPECT_EQ(r6600::peak_abs(std::vector<double>{NAN, -2, 1.5}), 2);
    // The 7 shows that a failing call leaves lo alone: with nothing but NaN there is no minimum to
    // store.
    double lo = 7, hi = 7;
    EXPECT_FALSE(r6600::min_max(std::vector<double>{NAN}, lo, hi));
    EXPECT_EQ(lo, 7);
    EXPECT_TRUE(r6600::min_max(std::vector<double>{2, NAN, -1, 5}, lo, hi));
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 5);

    const std::complex<double> c1(1, 2), c2(1, 2), c3(1, -2);
    EXPECT_TRUE(r6600::complex_equal(&c1, &c2));
    EXPECT_FALSE(r6600::complex_equal(&c1, &c3));
    EXPECT_FALSE(r6600::complex_equal(&c1, nullptr));
}

TEST(SignalVector, ApplyOrder) {
    const std::vector<double> base{5, 2 * kPi, 4 * kPi};
    const r6600::SignalAbscissa abscissa{0.0, 1.0, L"f", r6600::kUnitHz};
    struct Row {
        int32_t order;
        std::vector<double> expected;
    };
    // The abscissa starts at 0 with step 1, so element i lies at w = 2 * pi * i. Order 1 divides
    // by w and order 2 by its square; -1 and -2 multiply instead. For example 4 * pi at w = 4 * pi
    // gives 1 for order 1. Dividing leaves the element at w = 0 as it is, and order 3 changes
    // nothing.
    const Row rows[] = {{1, {5, 1, 1}},
                        {2, {5, 1 / (2 * kPi), 1 / (4 * kPi)}},
                        {-1, {0, 4 * kPi * kPi, 16 * kPi * kPi}},
                        {-2, {0, 8 * kPi * kPi * kPi, 64 * kPi * kPi * kPi}},
                        {3, base}};
    for (const Row& row : rows) {
        std::vector<double> v = base;
        r6600::apply_order(v, abscissa, row.order);
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], row.expected[i], 1e-9) << "order " << row.order << " i " << i;
    }
    std::vector<double> negative{1};
    r6600::apply_order(negative, r6600::SignalAbscissa{-1.0, 1.0, L"", r6600::kUnitHz}, 1);
    EXPECT_NEAR(negative[0], 1 / (2 * kPi), 1e-15);  // |w|
}

TEST(SignalVector, SampleIndicesAndWindows) {
    // 1.5 ms at 0.001 s per sample is 1.5 samples, cut towards zero to 1 and added to the offset
    // 10. For -1.5 that gives 9, where rounding down would give 8.
    EXPECT_EQ(r6600::ms_to_sample_index(1.5, 0.001, 10), 11);
    EXPECT_EQ(r6600::ms_to_sample_index(-1.5, 0.001, 10), 9);
    // A zero or NaN step, or a NaN time, falls back to the offset.
    EXPECT_EQ(r6600::ms_to_sample_index(1.5, 0.0, 10), 10);
    EXPECT_EQ(r6600::ms_to_sample_index(1.5, NAN, 10), 10);
    EXPECT_EQ(r6600::ms_to_sample_index(NAN, 0.001, 10), 10);
    // Results outside int32_t saturate; converting such a double directly would be undefined
    // behaviour.
    EXPECT_EQ(r6600::ms_to_sample_index(1e300, 1e-6, 10), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(r6600::ms_to_sample_index(-1e300, 1e-6, 0), std::numeric_limits<int32_t>::min());
    EXPECT_DOUBLE_EQ(r6600::sample_index_to_ms(11, 0.001, 10), 1.0);
    // The index minus 1 is -2147483649, which does not fit in 32 bits, so the difference has to be
    // formed in a wider type.
    EXPECT_DOUBLE_EQ(r6600::sample_index_to_ms(std::numeric_limits<int32_t>::min(), 1.0, 1),
                     -2147483649000.0);

    EXPECT_DOUBLE_EQ(r6600::exp_window_decay(0), 0.05);
    EXPECT_DOUBLE_EQ(r6600::exp_window_decay(-3), 0.05);
    // The factor per sample: multiplied 100 times it comes down to 0.05.
    EXPECT_NEAR(r6600::exp_window_decay(100), std::pow(0.05, 0.01), 1e-15);
    EXPECT_EQ(r6600::window_bandwidth_factor(0), 1.5);
    EXPECT_EQ(r6600::window_bandwidth_factor(4), 3.7693699432470793);
    EXPECT_EQ(r6600::window_bandwidth_factor(2), 1.0);

    // 0 passes as a power of two, so a caller that needs a real length must rule it out
    // separately.
    EXPECT_TRUE(r6600::is_power_of_two(0));
    EXPECT_TRUE(r6600::is_power_of_two(64));
    EXPECT_FALSE(r6600::is_power_of_two(12));
    // The angles are degrees: the cosines 1, 0 and -1 cancel, and the sines add up to 1.
    const auto [c, s] = r6600::sum_unit_vectors({0, 90, 180});
    EXPECT_NEAR(c, 0, 1e-15);
    EXPECT_NEAR(s, 1, 1e-15);
    EXPECT_EQ(r6600::sum_unit_vectors({}), std::make_pair(0.0, 0.0));
}

TEST(SignalVector, MultiplierChoices) {
    r6600::MeasParamLimits limits;
    limits.resolutionMax = 40;
    // 1.2 needs 5 steps for a whole number (6), 1.0 needs 4.
    EXPECT_EQ(r6600::multiplier_choices(1.2f, limits), (std::vector<int32_t>{5, 10, 25}));
    // The next doubling, 64, would exceed the limit of 40.
    EXPECT_EQ(r6600::multiplier_choices(1.0f, limits), (std::vector<int32_t>{4, 8, 16, 32}));
    // The smallest choice for 1.2 is 5, already above this limit, so nothing is left.
    limits.resolutionMax = 4;
    EXPECT_TRUE(r6600::multiplier_choices(1.2f, limits).empty());
    const std::vector<int32_t> full = r6600::multiplier_choices(1.0f, r6600::meas_param_limits());
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.back(), 65536);
}

TEST(TimeWindow, ChunkAsPythonReadsIt) {
    r6600::TimeWindow w;
    w.type = r6600::WindowExponential;
    w.reserved = 7;
    w.shift = 2.5f;
    w.length = 40.0f;
    std::vector<uint8_t> bytes;
    r6600::StreamMem out;
    ASSERT_TRUE(out.AttachVector(&bytes));
    ASSERT_TRUE(w.Write(out));
    ASSERT_EQ(bytes.size(), 20u);

    // The first value, 20, is the chunk size and counts its own 4 bytes. The comparison is skipped
    // when run_python_on yields no result.
    if (const auto text = test::run_python_on(
            "import struct, sys; print(struct.unpack('<iiiff', open(sys.argv[1], 'rb').read()))",
            std::string(bytes.begin(), bytes.end()))) {
        EXPECT_EQ(*text, "(20, 3, 7, 2.5, 40.0)\n");
    }

    r6600::TimeWindow back;
    r6600::StreamMem in;
    ASSERT_TRUE(in.AttachVector(&bytes));
    ASSERT_TRUE(back.Read(in));
    EXPECT_TRUE(back.Equals(w));
    EXPECT_EQ(back.reserved, 7);
    ASSERT_NE(back.GetShiftPtr(), nullptr);
    EXPECT_EQ(*back.GetLengthPtr(), 40.0f);
    // The type alone decides: shift and length still hold values, but a flat top window hands out
    // no pointers to them.
    back.type = r6600::WindowFlatTop;
    EXPECT_EQ(back.GetShiftPtr(), nullptr);
    EXPECT_EQ(back.GetLengthPtr(), nullptr);

    // Declared size 12: type and reserved from the chunk, shift and length the defaults.
    std::vector<uint8_t> shortChunk = {12, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF};
    r6600::StreamMem shortIn;
    ASSERT_TRUE(shortIn.AttachVector(&shortChunk));
    r6600::TimeWindow s;
    // A value other than the default, to show that Read resets a field the chunk lacks. The two
    // 0xFF bytes lie behind the declared 12 and must stay unread.
    s.shift = 5.0f;
    ASSERT_TRUE(s.Read(shortIn));
    EXPECT_EQ(s.type, 2);
    EXPECT_EQ(s.reserved, 9);
    EXPECT_EQ(s.shift, 0.0f);
    EXPECT_EQ(s.length, 100.0f);
    EXPECT_EQ(shortIn.Tell(), 12);

    // Cut off inside a field: error 20.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 14);
    r6600::StreamMem cutIn;
    ASSERT_TRUE(cutIn.AttachVector(&cut));
    EXPECT_FALSE(s.Read(cutIn));
}

TEST(TimeWindow, Json) {
    r6600::TimeWindow w;
    w.type = r6600::WindowExponential;
    w.shift = 2.8f;
    w.length = 50.0f;
    Json::Value node;
    w.WriteJson(node);
    EXPECT_EQ(node["type"].asInt(), 3);
    EXPECT_EQ(node["shift_ms"].asDouble(), static_cast<double>(2.8f));

    r6600::TimeWindow back;
    back.ReadJson(node);
    EXPECT_TRUE(back.Equals(w));
    // Unlike a short chunk, JSON without a key leaves that field as it was, so shift stays 2.8.
    Json::Value partial;
    partial["type"] = "2";
    partial["length_ms"] = 12;
    back.ReadJson(partial);  // a type that is not an integer is left alone
    EXPECT_EQ(back.type, 3);
    EXPECT_EQ(back.length, 12.0f);
    EXPECT_EQ(back.shift, 2.8f);
}

TEST(MotorCurrentConstants, SignalUnitsAndFaultNames) {
    EXPECT_EQ(r6600::mca_signal_unit(5), r6600::kUnitAmpere);
    EXPECT_EQ(r6600::mca_signal_unit(9), r6600::kUnitDegree);
    EXPECT_EQ(r6600::mca_signal_unit(3), r6600::kUnitEmpty);
    EXPECT_STREQ(r6600::kFaultFrequencyNames[8], L"fRBPF+3*fL");
}

TEST(WorkArrays, GrowOnlyAndRelease) {
    r6600::WorkArrayPairBytes pair;
    EXPECT_EQ(pair.capacity, 0);
    pair.Resize(8);
    const double* first = pair.first.get();
    // Capacity never shrinks here; the call just lowers count. That is why second[7] below is
    // still inside the array with a count of 4.
    pair.Resize(4);  // smaller: same arrays
    EXPECT_EQ(pair.count, 4);
    EXPECT_EQ(pair.capacity, 8);
    EXPECT_EQ(pair.first.get(), first);
    pair.second[7] = 1;
    pair.Resize(16);
    EXPECT_EQ(pair.capacity, 16);
    pair.second[15] = 2;
    pair.Release();
    EXPECT_EQ(pair.first, nullptr);
    EXPECT_EQ(pair.count, 0);
    EXPECT_EQ(pair.capacity, 0);
}

}  // namespace
