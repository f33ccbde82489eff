#include "storage/complex_degrees.h"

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
        EXPECT_LT(a, 360.0);
    }
    EXPECT_EQ(r6600::complex_magnitude({3, 4}), 5.0);
    const std::complex<double> z = r6600::complex_from_polar_deg(2.0, 270.0);
    EXPECT_NEAR(z.real(), 0.0, 1e-12);
    EXPECT_NEAR(z.imag(), -2.0, 1e-12);
}

}  // namespace
