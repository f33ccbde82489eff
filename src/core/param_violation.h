#pragma once
// One broken measurement-setting rule, and the context every measurement-setting check
// receives (core/meas_param_limits.h). A dialog turns violations into messages by kind and
// parameter id.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/limit_value.h"

namespace r6600 {

class Unit;

// Kinds of violation.
enum ParamViolationKind : int32_t {
    ViolationNoLimits = 0,           // no table of limits was available
    ViolationNotAllowed = 1,         // value not allowed
    ViolationMustBeGreater = 2,      // must be greater than a minimum
    ViolationMustBeLess = 3,         // must be less than a maximum
    ViolationMustBeLessOrEq = 4,     // must be less or equal to a maximum
    ViolationMustBeGreaterOrEq = 5,  // must be greater or equal to a minimum
    ViolationLessThanSecond = 6,     // must be less than the second setting
    ViolationMustDiffer = 7,         // two settings must not be equal
    ViolationMustBePositive = 8,     // must be greater than 0
    ViolationMustBeNonNegative = 9,  // must be greater or equal to 0
    ViolationAtLeastSecond = 11,     // must be greater or equal to the second setting
    ViolationFourTimes = 12,         // the second setting must be at least 4 times this one
};

struct ParamViolation {
    int32_t kind = ViolationNoLimits;
    int32_t paramId = 0;                 // measurement parameter id; 0 with kind 0
    int32_t secondParamId = 0;           // the other setting of a relation (kinds 6, 7, 11, 12)
    std::shared_ptr<LimitValue> detail;  // the broken bound (kinds 2, 4, 5)
};

// Owned by the caller of the checks; the checks only read it and append to *violations.
struct ParamCheckContext {
    ParamCheckContext(std::vector<ParamViolation>* violations_, bool fix_, uint32_t unitSystem_,
                      std::vector<const Unit*> sensorUnits_, bool dcInMilliamps_)
        : violations(violations_),
          fix(fix_),
          unitSystem(unitSystem_),
          sensorUnits(std::move(sensorUnits_)),
          dcInMilliamps(dcInMilliamps_) {}

    std::vector<ParamViolation>* violations;  // not owned; null = do not record
    bool fix;             // replace a rejected value by the check's default and accept
    uint32_t unitSystem;  // 0 metric, 1 imperial: selects default units
    std::vector<const Unit*> sensorUnits;  // not owned: units of the measurement's sensors
    bool dcInMilliamps;                    // DC inputs are read as current (mA)
};

}  // namespace r6600
