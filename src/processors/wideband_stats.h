#pragma once
// WidebandStats: the running statistics of one block of an overall-value measurement:
// minimum, maximum, the sums of x^2, x^4 and |x|, the block length B and the samples taken
// n, and the ratio r of the request's rate to the item's rate (samples per unit of the
// item's length field). Value(kind) gives the overall value of the block.
//
// Value kinds: 0 RMS, 1 peak, 2 peak-to-peak, 3 crest factor, 4 kurtosis (not
// excess), 5 mean absolute value, 6 RMS x sqrt 2, 7 RMS x 2 sqrt 2. All but 3 and 4 are
// multiplied by the unit factor; any other kind is 0. Crest factor and kurtosis of a block
// without energy have no value (the core's missing-value marker).
//
// The sums are kept in kLanes partial sums, sample k of the block going into lane
// k mod kLanes, and added up in lane order only for Value: a run of samples (AddRun) then
// sums in independent chains side by side in vector registers, and gives the same bits as
// the same samples added one by one.
//
// A plain value owned by one processor; Add, AddRun and AddBlock neither allocate nor wait.

#include <array>
#include <cstddef>
#include <cstdint>

class WidebandStats {
  public:
    // The partial sums of each statistic.
    static constexpr uint32_t kLanes = 4;

    // With a length field above 0: r = trunc(requestRate / cellRate), B = r x length;
    // otherwise B = 4096 (r stays 0). Then Reset.
    void Setup(int32_t requestRate, int32_t cellRate, const int32_t* lengthField);
    // The block statistics back to empty (B and r stay).
    void Reset();
    void Add(double x);
    // Add of values[0], values[stride], ... (count values).
    void AddRun(const double* values, std::ptrdiff_t stride, uint32_t count);
    // The statistics of the whole block (n = count) in place of the current ones.
    void AddBlock(const double* values, uint32_t count);
    double Value(int32_t kind, double unitFactor) const;

    uint32_t BlockLength() const { return blockLength_; }
    uint32_t Count() const { return count_; }
    uint32_t Ratio() const { return ratio_; }
    // A block length set by the caller (the speed-controlled length limit).

  private:
    using Lanes = std::array<double, kLanes>;

    double Minimum() const;
    double Maximum() const;

    Lanes minimum_{};
    Lanes maximum_{};
    Lanes sumSquares_{};
    Lanes sumFourth_{};
    Lanes sumAbs_{};
    uint32_t blockLength_ = 4096;
    uint32_t count_ = 0;
    uint32_t ratio_ = 0;
};
