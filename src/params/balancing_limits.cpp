#include "params/balancing_limits.h"

#include "core/unit_conversion.h"

namespace r6600 {
namespace {

BoundSet positive_below(double maximum) {
    return {make_strong_min(0.0), make_strong_max(maximum)};
}

}  // namespace

BoundSet BalancingLimits::PositiveBounds() const {
    return {make_strong_min(0.0)};
}

BoundSet BalancingLimits::AngleBounds() const {
    return {make_weak_min(-360.0), make_weak_max(360.0)};
}

BoundSet BalancingLimits::SpeedBounds(const Unit& unit) const {
    double maximum = maxSpeedHz;
    convert_value_in_place(maximum, &kUnitHz, &unit);  // on failure the value stays in Hz
    return positive_below(maximum);
}

BoundSet BalancingLimits::MassBounds(const Unit& unit) const {
    double maximum = maxMassGram;
    convert_value_in_place(maximum, &kUnitGram, &unit);  // on failure the value stays in g
    return positive_below(maximum);
}

}  // namespace r6600
