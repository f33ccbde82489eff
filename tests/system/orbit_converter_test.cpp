/*
 * Checks the orbit converter against points worked out by hand, against probe angles that have no
 * solution, and by comparing its block form with its point form. Setup comes first in each test,
 * because the angles given there decide what Convert and ConvertPoint return afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "system/orbit_converter.h"

namespace {

TEST(OrbitConverter, ProbeAnglesGiveTheExpectedCoordinates) {
    struct Case {
        double angleA, angleB, a, b, first, second;
    };
    const double r3 = 1.0 / std::sqrt(3.0);
    // The rows fit a = -(first * sin A + second * cos A), and the same for b with angle B. In the
    // last row a = 1 at 0 degrees gives second = -1; b = 0 at 120 degrees then needs first * 0.866
    // + 0.5 = 0, so first is -1/sqrt(3).
    const Case cases[] = {
        {0, 90, 2.0, 3.0, -3.0, -2.0},
        {90, 0, 2.0, 3.0, -2.0, -3.0},
        {0, 120, 1.0, 0.0, -r3, -1.0},
    };
    for (const Case& c : cases) {
        OrbitConverter converter;
        ASSERT_TRUE(converter.Setup(c.angleA, c.angleB));
        double first = 99, second = 99;
        converter.ConvertPoint(c.a, c.b, first, second);
        EXPECT_NEAR(first, c.first, 1e-12) << c.angleA << "/" << c.angleB;
        EXPECT_NEAR(second, c.second, 1e-12) << c.angleA << "/" << c.angleB;
    }
}

TEST(OrbitConverter, AnglesWithoutSolutionFailAndConvertToZeros) {
    // Angles that are equal or 180 degrees apart put both probes on one axis, which leaves the
    // other direction undetermined.
    const double pairs[][2] = {{45, 45}, {0, 180}, {30, 210}};
    std::vector<double> a(8, 1.0), b(8, 2.0);
    for (const auto& pair : pairs) {
        OrbitConverter converter;
        EXPECT_FALSE(converter.Setup(pair[0], pair[1]));
        EXPECT_FALSE(converter.Setup(a.data(), b.data(), 8, pair[0], pair[1]));
        // Filled with 7 so that the zeros expected below can only come from Convert.
        std::vector<double> first(8, 7.0), second(8, 7.0);
        converter.Convert(first.data(), second.data(), 8);
        EXPECT_EQ(first, std::vector<double>(8, 0.0));
        EXPECT_EQ(second, std::vector<double>(8, 0.0));
        double x = 7, y = 7;
        converter.ConvertPoint(1.0, 2.0, x, y);
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
    }
    OrbitConverter converter;
    EXPECT_FALSE(converter.Setup(nullptr, b.data(), 8, 0, 90));
}

TEST(OrbitConverter, BlockAndPointFormsAgreeBitForBit) {
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> value(-100.0, 100.0);
    const uint32_t n = 1000;
    std::vector<double> a(n), b(n), first(n), second(n);
    for (uint32_t i = 0; i < n; ++i) {
        a[i] = value(random);
        b[i] = value(random);
    }
    OrbitConverter converter;
    ASSERT_TRUE(converter.Setup(a.data(), b.data(), n, 37.5, 131.25));
    converter.Convert(first.data(), second.data(), n);
    for (uint32_t i = 0; i < n; ++i) {
        double x, y;
        converter.ConvertPoint(a[i], b[i], x, y);
        // Comparing bytes allows no tolerance and even tells 0.0 from -0.0, which == would not.
        ASSERT_EQ(std::memcmp(&x, &first[i], sizeof x), 0) << i;
        ASSERT_EQ(std::memcmp(&y, &second[i], sizeof y), 0) << i;
    }
}

}  // namespace
