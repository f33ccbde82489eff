#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/unit.h"
#include "params/balancing_limits.h"
#include "params/value_bound_sets.h"

namespace {

using r6600::BoundSet;

// The code of the first bound the value breaks; 0 when it keeps all.
int first_code(const BoundSet& bounds, double x) {
    for (const auto& bound : bounds)
        if (int code = bound->Check(x))
            return code;
    return 0;
}

template <typename T>
T bound_of(const std::shared_ptr<r6600::Extreme<double>>& e) {
    const auto* b = dynamic_cast<const T*>(e.get());
    EXPECT_NE(b, nullptr);
    return b ? *b : T(0.0);
}

TEST(Extreme, CodesAtTheBoundAndForNaN) {
    const double nan = std::nan("");
    struct Case {
        std::shared_ptr<r6600::Extreme<double>> bound;
        double x;
        int code;
    } cases[] = {
        {r6600::make_strong_min(0.0), 0.0, 1}, {r6600::make_strong_min(0.0), 1e-300, 0},
        {r6600::make_weak_min(0.0), 0.0, 0},   {r6600::make_weak_min(0.0), -1e-300, 2},
        {r6600::make_strong_max(5.0), 5.0, 3}, {r6600::make_strong_max(5.0), 4.9, 0},
        {r6600::make_weak_max(5.0), 5.0, 0},   {r6600::make_weak_max(5.0), 5.1, 4},
        {r6600::make_strong_min(0.0), nan, 1}, {r6600::make_weak_min(0.0), nan, 2},
        {r6600::make_strong_max(5.0), nan, 3}, {r6600::make_weak_max(5.0), nan, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bound->Check(c.x), c.code) << c.x;
    EXPECT_EQ(r6600::make_weak_max(10)->Check(11), 4);
    EXPECT_EQ(r6600::make_weak_min(10)->Check(9), 2);
}

TEST(BalancingLimits, BoundSetsInTheEntryUnits) {
    const r6600::BalancingLimits& limits = r6600::kBalancingLimits;
    const BoundSet rpm = limits.SpeedBounds(r6600::kUnitRpm);
    ASSERT_EQ(rpm.size(), 2u);
    EXPECT_DOUBLE_EQ(bound_of<r6600::StrongMax<double>>(rpm[1]).bound, 300000.0);
    EXPECT_EQ(first_code(rpm, 0.0), 1);
    EXPECT_EQ(first_code(rpm, 300000.0), 3);
    EXPECT_DOUBLE_EQ(
        bound_of<r6600::StrongMax<double>>(limits.SpeedBounds(r6600::kUnitHz)[1]).bound, 5000.0);
    // A unit that is no speed: the maximum stays in Hz.
    EXPECT_DOUBLE_EQ(
        bound_of<r6600::StrongMax<double>>(limits.SpeedBounds(r6600::kUnitMetre)[1]).bound, 5000.0);
    const BoundSet kg = limits.MassBounds(r6600::kUnitKilogram);
    EXPECT_DOUBLE_EQ(bound_of<r6600::StrongMax<double>>(kg[1]).bound, 1000.0);
    EXPECT_EQ(first_code(limits.PositiveBounds(), 0.0), 1);
    const BoundSet angle = limits.AngleBounds();
    EXPECT_EQ(first_code(angle, -360.0), 0);
    EXPECT_EQ(first_code(angle, 360.5), 4);
    // Each call makes a new list.
    EXPECT_NE(limits.PositiveBounds()[0], limits.PositiveBounds()[0]);
}

TEST(ValueBoundSets, ThousandBounds) {
    const BoundSet symmetric = r6600::SymmetricThousandBounds();
    ASSERT_EQ(symmetric.size(), 2u);
    EXPECT_EQ(first_code(symmetric, -1000.0), 0);
    EXPECT_EQ(first_code(symmetric, 1000.0), 0);
    EXPECT_EQ(first_code(symmetric, -1000.5), 2);
    EXPECT_EQ(first_code(symmetric, 1000.5), 4);
    const BoundSet positive = r6600::PositiveThousandBounds();
    EXPECT_EQ(first_code(positive, 0.0), 0);
    EXPECT_EQ(first_code(positive, -0.001), 2);
    EXPECT_EQ(first_code(positive, 1000.001), 4);
}

}  // namespace
