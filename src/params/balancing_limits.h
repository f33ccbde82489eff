#pragma once
// Constant bounds of the balancing computation and the bound sets the balancing project
// hands to its value entries (run speed, trial mass, angle). One constant instance,
// kBalancingLimits; each bound-set call returns a new list.

#include "core/unit.h"
#include "params/extreme.h"

namespace r6600 {

struct BalancingLimits {
    // Value > 0.
    BoundSet PositiveBounds() const;
    // -360 <= value <= 360 degrees.
    BoundSet AngleBounds() const;
    // 0 < speed < maxSpeedHz, the maximum converted into unit (kept in Hz when it cannot be).
    BoundSet SpeedBounds(const Unit& unit) const;
    // 0 < mass < maxMassGram, the maximum converted into unit (kept in g when it cannot be).
    BoundSet MassBounds(const Unit& unit) const;

    double speedTolerancePercent = 5.0;  // a run speed further from the reference is flagged
    double upperRatio = 0.2;             // below upperRatio x 100 % sets a second flag
    double lowerRatio = 0.01;            // below lowerRatio x 100 % sets a flag
    float floatConstant1 = 0.01f;        // carried with the record
    float floatConstant2 = 100.0f;       // carried with the record
    double doubleConstant1 = 1e-6;       // carried with the record
    double doubleConstant2 = 9999999.0;  // carried with the record
    double angleMin = -360.0;            // degrees
    double angleMax = 360.0;             // degrees
    double minSpeedHz = 0.01;            // a run speed below is flagged
    double maxSpeedHz = 5000.0;
    double doubleConstant3 = 1e-5;  // carried with the record
    double maxMassGram = 1000000.0;
};

inline constexpr BalancingLimits kBalancingLimits{};

}  // namespace r6600
