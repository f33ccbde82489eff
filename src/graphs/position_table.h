#pragma once
// PositionTable: the x values of a graph whose positions are not equidistant (the band centres
// of an octave graph), in rising order, one per x index. It maps a typed x value back to the
// index of the nearest position. A plain value; one thread at a time.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class PositionTable {
  public:
    PositionTable() = default;
    explicit PositionTable(std::vector<double> values) : values_(std::move(values)) {}

    bool Empty() const { return values_.empty(); }
    size_t Size() const { return values_.size(); }
    const std::vector<double>& Values() const { return values_; }

    // The index of the entry nearest to the value, by binary search over the sorted values:
    // an exact hit gives that entry, a value between two entries the nearer one (the lower on
    // a tie), a value below the first the first and above the last the last. -1 for an
    // empty table; a NaN value gives the first entry.
    int32_t NearestIndex(double value) const;

  private:
    std::vector<double> values_;
};
