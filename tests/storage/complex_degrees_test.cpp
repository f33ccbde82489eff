/*
 * Checks the conversion between complex numbers and angles in degrees, and the search for the
 * largest magnitude in an array. The angle cases hold the result to 0 inclusive up to 360
 * exclusive; the array cases cover NaN, an empty range and very large parts.
 */
#include "storage/complex_degrees.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(ComplexDegrees, AnglesAreInTheHalfOpenCircle) {
    struct Case {
        std::complex<double> z;
        double degrees;
    } cases[] = {
        {{1, 0}, 0.0},
        {{0, 1}, 90.0},
        {{-1, 0}, 180.0},
        {{0, -1}, 270.0},
        {{1, -1}, 315.0},
        // A tiny negative angle plus 360 rounds to 360: it is 0.
        {{1, -1e-17}, 0.0},
    };
    for (const Case& c : cases) {
        const double a = r6600::complex_angle_deg(c.z);
        EXPECT_NEAR(a, c.degrees, 1e-12) << c.z;
        EXPECT_GE(a, 0.0);
        // The tolerance above would not notice a result of exactly 360 in a row near a full turn,
        // so the open end is checked on its own.
        EXPECT_LT(a, 360.0);
    }
    EXPECT_EQ(r6600::complex_magnitude({3, 4}), 5.0);
    const std::complex<double> z = r6600::complex_from_polar_deg(2.0, 270.0);
    EXPECT_NEAR(z.real(), 0.0, 1e-12);
    EXPECT_NEAR(z.imag(), -2.0, 1e-12);
}

TEST(ComplexDegrees, MaxAbsComplexIsTheLargestMagnitude) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::complex<double>> v = {{1, 1}, {-3, 4}, {0, -4.5}, {nan, 0}, {2, 0}};
    EXPECT_EQ(r6600::max_abs_complex(v.data(), 5), 5.0);      // |-3 + 4i|, over the NaN
    EXPECT_EQ(r6600::max_abs_complex(v.data() + 2, 3), 4.5);  // only the elements counted
    EXPECT_EQ(r6600::max_abs_complex(v.data(), 0), 0.0);
    EXPECT_EQ(r6600::max_abs_complex(v.data(), -1), 0.0);
    EXPECT_EQ(r6600::max_abs_complex(nullptr, 3), 0.0);
    // The hypotenuse, without overflow of the squares.
    const std::complex<double> big[] = {{3e300, 4e300}};
    // Squaring 3e300 would give 9e600, far above the largest double of about 1.8e308.
    EXPECT_DOUBLE_EQ(r6600::max_abs_complex(big, 1), 5e300);
}

}  // namespace
