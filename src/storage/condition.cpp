#include "storage/condition.h"

#include "core/definitions.h"

namespace r6600 {

bool Condition::Test(double value) const {
    switch (type) {
        case kNone:
            return true;
        case kAtMost:
            return is_valid_value(value) && value <= lowLimit;
        case kAtLeast:
            return is_valid_value(value) && value >= lowLimit;
        case kRange:
            return is_valid_value(value) && lowLimit <= value && value <= highLimit;
        default:
            return false;
    }
}

bool Condition::Test(uint8_t state) const {
    switch (type) {
        case kNone:
            return true;
        case kAtMost:
            return state == 0;
        case kAtLeast:
            return state != 0;
        case kRange: {
            const double value = state;
            return lowLimit <= value && value <= highLimit;
        }
        default:
            return false;
    }
}

bool Condition::Equals(const Condition& other) const {
    return name == other.name && compare_double(lowLimit, other.lowLimit) && type == other.type &&
           compare_double(highLimit, other.highLimit);
}

}  // namespace r6600
