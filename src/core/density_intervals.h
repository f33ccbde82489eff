#pragma once
// The store of a density measurement: how often a value fell into each bin of a logarithmic
// value axis, kept separately for positive and negative values (indexed by magnitude), plus
// the count of zeros. The density processor fills it through a DensityBinner, the density
// buffer keeps it in its records, the graph maps values to bins with DensityScale.
// A plain value, used by one thread at a time.
//
// Bin scale: step = log10(B^(1/b)) with B the interval (2 when it is 0) and b the bands per
// interval; bin k holds magnitudes from 10^(k step) up to, not including, 10^((k+1) step).
//
// Sized block (little-endian): size 24 + 8 (P + N) | interval | bands per interval |
// zero count | P | P pairs (bin, count) ascending | N | N pairs ascending; all int32.

#include <cstdint>
#include <map>

namespace r6600 {

class Stream;

class DensityIntervals {
  public:
    int32_t interval = 2;                 // base of the scale: 2 octaves, 10 decades; 0 means 2
    int32_t bandsPerInterval = 5;         // bins per interval (used as unsigned)
    int32_t zeroCount = 0;                // values whose magnitude is below 1e-32
    std::map<int32_t, int32_t> positive;  // bin -> count of the values above zero
    std::map<int32_t, int32_t> negative;  // bin of the magnitude -> count of values below zero

    // Empties the counts; the scale stays.
    void Clear();
    // All counts and the zero count (saturated at the int32 range).
    int32_t GetTotal() const;
    int32_t GetSerializedSize() const;

    bool Write(Stream& stream) const;
    // Starts from the default store (interval 2, 5 bands, no counts), then reads one sized
    // block; fields beyond a shorter block keep the default. An entry count below 0 or beyond
    // what the block still holds fails with 20 before anything is read.
    bool Read(Stream& stream);
};

// The step of a scale alone, for code that only maps values to bins.
class DensityScale {
  public:
    DensityScale(int32_t interval, uint32_t bandsPerInterval);

    double GetStep() const { return step_; }
    // floor(log10(m) / step) for m > 0, saturated into int32. A step that is not finite and
    // positive (interval 1 or negative, no bands: damaged settings) puts every value into 0.
    int32_t BinOf(double magnitude) const;
    // 10^(k step): the lower edge of bin k (k + 1 gives its upper edge).
    double LowerEdge(int32_t bin) const;

  private:
    double step_;
};

// Counts values into a store. Refers to the store, which must outlive it; the scale is taken
// from the store when the binner is made.
class DensityBinner {
  public:
    explicit DensityBinner(DensityIntervals& store);

    // A magnitude below 1e-32 counts as zero; otherwise the bin of |x| in the positive map
    // for x > 0, else in the negative map. Counts stop at the int32 maximum.
    void Add(double x);

  private:
    DensityIntervals& store_;  // not owned
    DensityScale scale_;
};

// Bytes a density buffer reserves per record for the block: 24 + 800 x bands (room for
// 100 intervals), saturated at the int32 range.
int32_t density_reserved_size(int32_t bandsPerInterval);

// The program's default store: interval 2, 5 bands per interval, no counts.
const DensityIntervals& default_density_intervals();

}  // namespace r6600
