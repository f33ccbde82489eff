#include "graphs/position_table.h"

#include <algorithm>

int32_t PositionTable::NearestIndex(double value) const {
    if (values_.empty())
        return -1;
    // First entry not below the value; a NaN compares false everywhere and lands on 0.
    const auto it = std::lower_bound(values_.begin(), values_.end(), value);
    if (it == values_.begin())
        return 0;
    if (it == values_.end())
        return int32_t(values_.size() - 1);
    const size_t upper = size_t(it - values_.begin());
    const double below = value - values_[upper - 1];
    const double above = values_[upper] - value;
    return int32_t(above < below ? upper : upper - 1);
}
