#pragma once
// The working table of a balancing solution: one list of complex vectors (real and imaginary
// part) per plane, with the vibration unit and detection they are given in. The balancing
// diagrams scale their polar plots with GetMaxMagnitude. A plain value; one thread at a time.

#include <complex>
#include <cstdint>
#include <vector>

#include "core/unit.h"

namespace r6600 {

class BalancingVectorTable {
  public:
    // Frees the old lists and creates count empty ones (none for a count below 1).
    void Init(int32_t count, const Unit& unit, int32_t detection);
    // Appends to the list of the plane; nothing for an index outside 0 to count - 1.
    void Add(int32_t plane, double re, double im);
    // Frees the lists; the count becomes 0.
    void Clear();

    int32_t GetCount() const { return static_cast<int32_t>(lists_.size()); }
    // The list of a plane, or null.
    const std::vector<std::complex<double>>* GetList(int32_t plane) const;
    const Unit& GetUnit() const { return unit_; }
    int32_t GetDetection() const { return detection_; }
    // The largest magnitude over all entries of all planes; 0.0 without planes or entries.
    double GetMaxMagnitude() const;

  private:
    std::vector<std::vector<std::complex<double>>> lists_;
    Unit unit_;
    int32_t detection_ = 0;
};

}  // namespace r6600
