/*
 * Builds two bound lists that share the upper limit 1000 and differ only in their minimum.
 */
#include "params/value_bound_sets.h"

namespace r6600 {
namespace {
constexpr double kThousand = 1000.0;
}  // namespace

BoundSet SymmetricThousandBounds() {
    return {make_weak_min(-kThousand), make_weak_max(kThousand)};
}

BoundSet PositiveThousandBounds() {
    return {make_weak_min(0.0), make_weak_max(kThousand)};
}

}  // namespace r6600
