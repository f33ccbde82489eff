/*
 * Checks the array kernels on small inputs worked out by hand and, for the minimum and maximum,
 * against a plain loop. The special values get the most attention: NaN, the two zeros, infinities
 * and empty input. Outputs are preset to values such as 99, which shows whether a call that finds
 * nothing leaves them alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/dsp/dsp_vector.h"
#include "support/test_signals.h"

namespace {

// A bare atan2 gives pi for (0.0, -0.0) and -pi for (-0.0, -0.0), so the kernel has to treat a
// zero real and imaginary part as a case of its own.
TEST(DspVector, PhaseOfSignedZerosIsZero) {
    const std::vector<double> re{0.0, -0.0, 0.0, -0.0, -1.0};
    const std::vector<double> im{0.0, 0.0, -0.0, -0.0, 0.0};
    std::vector<double> out(re.size(), 7.0);
    platform::phase(re.data(), im.data(), out.data(), re.size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], 0.0) << i;
    EXPECT_DOUBLE_EQ(out[4], M_PI);
}

TEST(DspVector, PolarRoundTripKeepsMagnitudeAndPhase) {
    const std::vector<double> mag{1.0, 2.5, 0.5};
    // The phases lie between -pi and pi; one outside would come back shifted by a multiple of 2
    // pi.
    const std::vector<double> ph{0.3, -2.0, 3.0};
    std::vector<double> re(3), im(3), mag2(3), ph2(3);
    platform::polar_to_cartesian(mag.data(), ph.data(), re.data(), im.data(), 3);
    platform::magnitude(re.data(), im.data(), mag2.data(), 3);
    platform::phase(re.data(), im.data(), ph2.data(), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(mag2[i], mag[i], 1e-15);
        EXPECT_NEAR(ph2[i], ph[i], 1e-15);
    }
}

TEST(DspVector, MinMaxSkipsNanAndReportsNothingLeft) {
    const std::vector<double> v{NAN, 3.0, -2.0, NAN};
    double lo = 99, hi = 99;
    ASSERT_TRUE(platform::min_max(v.data(), v.size(), lo, hi));
    EXPECT_EQ(lo, -2.0);
    EXPECT_EQ(hi, 3.0);
    const double only_nan = NAN;
    lo = hi = 99;
    EXPECT_FALSE(platform::min_max(&only_nan, 1, lo, hi));
    EXPECT_EQ(lo, 99);
    EXPECT_EQ(hi, 99);
}

TEST(DspVector, MinMaxOverTheLanesEqualsTheValuesInOrder) {
    // Lengths around the lanes, NaN in some lanes and everywhere, infinities, and the two
    // zeros as extremes, where the first one found decides the sign.
    const double inf = INFINITY;
    const std::vector<std::vector<double>> cases = {
        test::noise(1000, 5),
        {1.0, 2.0, 3.0},
        {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN},
        {NAN, 5.0, NAN, NAN, NAN, NAN, NAN, -1.0, NAN},
        {inf, -inf, 0.5, 2.0, NAN},
        {-inf, -inf, -inf, -inf, -inf},
        {0.0, -0.0, 1.0, 2.0, 3.0, 4.0},
        {-0.0, 0.0, -1.0, -2.0, -3.0, -4.0},
        {3.0, 2.0, 1.0, 0.5, -0.0, 0.0, 0.25, 7.0},
    };
    for (const std::vector<double>& v : cases) {
        // Lengths 0 to 10 are taken one by one, then steps of 99 lead from 10 to exactly 1000, the
        // full length of the noise case.
        for (size_t n = 0; n <= v.size(); n += (n < 10 ? 1 : 99)) {
            bool want_found = false;
            double want_lo = 0.0, want_hi = 0.0;
            for (size_t i = 0; i < n; ++i) {
                if (std::isnan(v[i]))
                    continue;
                // The first number seeds both extremes, and the strict comparisons after it keep
                // the earlier of two equal values. For {0.0, -0.0, 1.0, ...} the minimum therefore
                // stays +0.0.
                if (!want_found) {
                    want_lo = want_hi = v[i];
                    want_found = true;
                } else if (v[i] < want_lo) {
                    want_lo = v[i];
                } else if (v[i] > want_hi) {
                    want_hi = v[i];
                }
            }
            double lo = 99, hi = 99;
            ASSERT_EQ(platform::min_max(v.data(), n, lo, hi), want_found) << n;
            if (!want_found) {
                EXPECT_EQ(lo, 99);
                continue;
            }
            EXPECT_EQ(lo, want_lo) << n;
            EXPECT_EQ(hi, want_hi) << n;
            // 0.0 == -0.0 holds, so the comparisons above cannot tell the zeros apart and the sign
            // is checked separately.
            EXPECT_EQ(std::signbit(lo), std::signbit(want_lo)) << n;
            EXPECT_EQ(std::signbit(hi), std::signbit(want_hi)) << n;
        }
    }
}

}  // namespace

namespace {

TEST(DspVector, MaxIndexTakesTheFirstOfEqualMaximaAndSkipsNan) {
    const std::vector<double> v{NAN, 1.0, 4.0, -2.0, 4.0, NAN};
    double m = 0.0;
    size_t at = 99;
    ASSERT_TRUE(platform::max_index(v.data(), v.size(), m, at));
    EXPECT_EQ(m, 4.0);
    // The index counts the skipped NaN too: 4.0 stands at 2 and 4, and the first place wins.
    EXPECT_EQ(at, 2u);
    const double nan = NAN;
    at = 99;
    EXPECT_FALSE(platform::max_index(&nan, 1, m, at));
    EXPECT_EQ(at, 99u);
}

TEST(DspVector, InterleavedComplexKernelsWorkInPlace) {
    // Two CCS pairs: 3 + 4j and -1 + 0j.
    std::vector<double> z{3.0, 4.0, -1.0, 0.0};
    std::vector<double> power(2), phase(2), re(2), im(2);
    platform::power_interleaved(z.data(), power.data(), 2);
    platform::phase_interleaved(z.data(), phase.data(), 2);
    platform::real_part(z.data(), re.data(), 2);
    platform::imag_part(z.data(), im.data(), 2);
    EXPECT_EQ(power, (std::vector<double>{25.0, 1.0}));
    EXPECT_DOUBLE_EQ(phase[0], std::atan2(4.0, 3.0));
    EXPECT_DOUBLE_EQ(phase[1], M_PI);
    EXPECT_EQ(re, (std::vector<double>{3.0, -1.0}));
    EXPECT_EQ(im, (std::vector<double>{4.0, 0.0}));
    // Result i goes to place i while its inputs sit at 2i and 2i + 1, so working upwards never
    // overwrites a pair that is still to be read.
    platform::magnitude_interleaved(z.data(), z.data(), 2);
    EXPECT_EQ(z[0], 5.0);
    EXPECT_EQ(z[1], 1.0);
}

TEST(DspVector, ClampBelowAndReductions) {
    std::vector<double> v{-1.0, 0.5, -0.0, 2.0, NAN};
    platform::clamp_below(v.data(), 0.0, v.size());
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[1], 0.5);
    EXPECT_EQ(v[3], 2.0);
    // NaN must pass through the clamp, so a bound that replaced whatever is not above it would
    // fail here.
    EXPECT_TRUE(std::isnan(v[4]));
    const std::vector<double> a{1.0, 2.0, 3.0}, b{4.0, -5.0, 6.0};
    EXPECT_EQ(platform::dot(a.data(), b.data(), 3), 12.0);
    EXPECT_EQ(platform::sum_of_squares(a.data(), 3), 14.0);
    EXPECT_EQ(platform::sum(b.data(), 3), 5.0);
    EXPECT_EQ(platform::sum(b.data(), 0), 0.0);
}

}  // namespace
