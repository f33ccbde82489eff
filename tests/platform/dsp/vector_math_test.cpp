#include "platform/dsp/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/test_signals.h"

namespace {

// Units in the last place between two finite doubles of the same sign.
int64_t ulps_apart(double a, double b) {
    int64_t ia = 0;
    int64_t ib = 0;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    return ia > ib ? ia - ib : ib - ia;
}

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(VectorMath, AnglesOfSpecialPairsAreTheScalarFunctionsBitForBit) {
    // Every combination of signed zeros, infinities, NaN and ordinary values, placed among
    // ordinary pairs so that each lands in a vector lane block of its own and in the tail.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> specials = {0.0, -0.0, inf, -inf, nan, 1.5, -2.5};
    std::vector<double> y, x;
    for (double a : specials) {
        for (double b : specials) {
            for (int pad = 0; pad < 5; ++pad) {
                y.push_back(0.25 + pad);
                x.push_back(-0.75 + pad);
            }
            y.push_back(a);
            x.push_back(b);
        }
    }
    std::vector<double> out(y.size());
    platform::angle_values(y.data(), x.data(), out.data(), y.size());
    for (size_t i = 0; i < y.size(); ++i) {
        const double expected = std::atan2(y[i], x[i]);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(out[i])) << y[i] << " " << x[i];
        } else if (y[i] == 0.0 || x[i] == 0.0 || !std::isfinite(y[i]) || !std::isfinite(x[i])) {
            EXPECT_TRUE(same_bits(out[i], expected)) << y[i] << " " << x[i] << " " << out[i];
        } else {
            EXPECT_LE(ulps_apart(out[i], expected), 4) << y[i] << " " << x[i];
        }
    }
}

TEST(VectorMath, AnglesSinesAndCosinesOfOrdinaryValuesAgreeWithTheScalarFunctions) {
    // Lengths around the lane widths, in place and into a separate array.
    const std::vector<double> a = test::noise(1000, 21);
    const std::vector<double> b = test::noise(1000, 22);
    for (size_t n : {0u, 1u, 3u, 4u, 7u, 8u, 9u, 17u, 1000u}) {
        std::vector<double> angle(n), sine(n), cosine(n);
        std::vector<double> in_place(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n));
        platform::angle_values(a.data(), b.data(), angle.data(), n);
        platform::sine_values(a.data(), sine.data(), n);
        platform::sine_values(in_place.data(), in_place.data(), n);
        platform::cosine_values(a.data(), cosine.data(), n);
        for (size_t i = 0; i < n; ++i) {
            // Signs agree, so ulps compare; sin of a tiny value is the value itself.
            EXPECT_LE(ulps_apart(angle[i], std::atan2(a[i], b[i])), 4) << n << " " << i;
            EXPECT_LE(ulps_apart(sine[i], std::sin(a[i])), 4) << n << " " << i;
            EXPECT_LE(ulps_apart(cosine[i], std::cos(a[i])), 4) << n << " " << i;
            EXPECT_TRUE(same_bits(in_place[i], sine[i])) << n << " " << i;
        }
    }
    // Phases across the whole circle and beyond it.
    std::vector<double> wide(4096), got(4096);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = -20.0 + 40.0 * static_cast<double>(i) / 4095.0;
    std::vector<double> got_cos(4096);
    platform::sine_values(wide.data(), got.data(), wide.size());
    platform::cosine_values(wide.data(), got_cos.data(), wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        EXPECT_NEAR(got[i], std::sin(wide[i]), 1e-15) << wide[i];
        EXPECT_NEAR(got_cos[i], std::cos(wide[i]), 1e-15) << wide[i];
    }
}

TEST(VectorMath, LogarithmsAgreeWithTheScalarFunctionAndItsSpecialCases) {
    // Positive values over many decades among the cases the scalar function takes: zeros,
    // negative values, the smallest normal and a subnormal, infinities and NaN.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double specials[] = {0.0, -0.0, -1.0, std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(), inf, -inf, nan};
    std::vector<double> in;
    const std::vector<double> noise = test::noise(2000, 23);
    for (size_t i = 0; i < noise.size(); ++i) {
        in.push_back(std::pow(10.0, 40.0 * noise[i]));
        if (i % 97 == 5)
            in.push_back(specials[(i / 97) % std::size(specials)]);
    }
    for (size_t n : {size_t{0}, size_t{3}, size_t{8}, size_t{17}, in.size()}) {
        std::vector<double> out(n);
        platform::log10_values(in.data(), out.data(), n);
        std::vector<double> in_place(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
        platform::log10_values(in_place.data(), in_place.data(), n);
        for (size_t i = 0; i < n; ++i) {
            const double expected = std::log10(in[i]);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(out[i])) << in[i];
            } else if (!(in[i] >= std::numeric_limits<double>::min()) || std::isinf(in[i]) ||
                       expected == 0.0) {
                EXPECT_TRUE(same_bits(out[i], expected)) << in[i] << " " << out[i];
            } else {
                EXPECT_LE(ulps_apart(out[i], expected), 4) << in[i];
                EXPECT_EQ(std::signbit(out[i]), std::signbit(expected)) << in[i];
            }
            EXPECT_TRUE(same_bits(in_place[i], out[i]) ||
                        (std::isnan(in_place[i]) && std::isnan(out[i])))
                << i;
        }
    }
}

}  // namespace
