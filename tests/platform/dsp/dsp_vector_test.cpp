#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/dsp/dsp_vector.h"

namespace {

TEST(DspVector, PhaseOfSignedZerosIsZero) {
    const std::vector<double> re{0.0, -0.0, 0.0, -0.0, -1.0};
    const std::vector<double> im{0.0, 0.0, -0.0, -0.0, 0.0};
    std::vector<double> out(re.size(), 7.0);
    platform::phase(re.data(), im.data(), out.data(), re.size());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(out[i], 0.0) << i;
    EXPECT_DOUBLE_EQ(out[4], M_PI);
}

TEST(DspVector, PolarRoundTripKeepsMagnitudeAndPhase) {
    const std::vector<double> mag{1.0, 2.5, 0.5};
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

}  // namespace
