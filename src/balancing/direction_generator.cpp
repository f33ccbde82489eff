#include "balancing/direction_generator.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "storage/complex_degrees.h"

namespace r6600 {

DirectionGeneratorRandom::DirectionGeneratorRandom(int32_t planes, int32_t limit)
    : directions_(static_cast<size_t>(std::max(planes, 0))), limit_(limit) {}

const std::vector<std::complex<double>>& DirectionGeneratorRandom::Generate() {
    for (std::complex<double>& direction : directions_) {
        double t;
        // The distribution may round up to its upper end, which is not part of the range.
        do {
            t = degrees_(engine_);
        } while (t >= 360.0);
        direction = complex_from_polar_deg(1.0, t);
    }
    return directions_;
}

std::wstring DirectionGeneratorRandom::GetName() const {
    return fmt::sprintf(L"Direction Generator Random (%d iterations)", limit_);
}

}  // namespace r6600
