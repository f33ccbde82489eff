/*
 * Collects complex vectors per plane, with one unit and detection for the whole table. Init must
 * set the plane count before Add, which silently ignores a plane outside it.
 */
#include "params/balancing_vector_table.h"

#include <algorithm>
#include <cmath>

namespace r6600 {

void BalancingVectorTable::Init(int32_t count, const Unit& unit, int32_t detection) {
    // Without this, resize would keep the vectors of planes that already exist.
    Clear();
    lists_.resize(static_cast<size_t>(std::max(count, 0)));
    unit_ = unit;
    detection_ = detection;
}

void BalancingVectorTable::Add(int32_t plane, double re, double im) {
    if (plane < 0 || plane >= GetCount())
        return;
    lists_[static_cast<size_t>(plane)].emplace_back(re, im);
}

// Frees the lists and invalidates pointers from GetList; unit and detection stay.
void BalancingVectorTable::Clear() {
    std::vector<std::vector<std::complex<double>>>().swap(lists_);
}

const std::vector<std::complex<double>>* BalancingVectorTable::GetList(int32_t plane) const {
    if (plane < 0 || plane >= GetCount())
        return nullptr;
    return &lists_[static_cast<size_t>(plane)];
}

// Gives 0 for an empty table; (3, 4) counts as 5.
double BalancingVectorTable::GetMaxMagnitude() const {
    double largest = 0.0;
    for (const auto& list : lists_) {
        for (const auto& entry : list)
            largest = std::max(largest, std::hypot(entry.real(), entry.imag()));
    }
    return largest;
}

}  // namespace r6600
