#pragma once
// The spectrum averagers of the spectrum, zoom, full-spectrum and order processors: each
// takes one spectrum per block and writes the average so far back into it.
//
// - AvgSpecLinear: the mean of the spectra since the last reset.
// - AvgSpecExponential: the running mean up to N spectra, then each new one enters with
//   weight 1 / N.
// - AvgSpecPeak: the element-wise maximum; `minimum` keeps the element-wise minimum.
// - AvgSpecMinMaxAvg: the mean, with the element-wise minimum and maximum.
//
// The processors feed power spectra (squared magnitudes), so the linear law is an energy
// average; they take the square root themselves. A reading is complete when `count`
// reaches `target`; the averagers go on averaging past it when the owner keeps feeding.
// With N <= 1 (and `keep_single` off) a spectrum passes unchanged and `count` is 1.
//
// Memory is taken at Init (the minimum and maximum of the kinds that keep them included),
// so Add neither allocates nor waits. Owned by one processor and used by its thread.

#include <cstdint>
#include <memory>
#include <vector>

namespace SignalAnalysis {

class AvgSpec {
  public:
    virtual ~AvgSpec() = default;
    AvgSpec(const AvgSpec&) = delete;
    AvgSpec& operator=(const AvgSpec&) = delete;

    // target = n; with `keep_single` or n > 1 `average` holds `length` values; then Reset.
    void Init(uint32_t n, int32_t length);
    // count 0, `minimum` and `maximum` empty, `average` all 0.
    void Reset();
    // Takes one spectrum of `length` values and overwrites it with the average. A spectrum
    // longer than the averager is cut to its length; a shorter one leaves the further
    // stored values as they were. The first spectrum after a reset is its own average.
    void Add(double* spectrum, int32_t length);
    // Add in parts, for a caller that passes over a long spectrum a piece at a time: Begin
    // takes the spectrum's length and answers how many of its lines are averaged (this
    // spectrum is counted); AddLines then overwrites lines first .. first + n - 1 (`lines`
    // points at line first) with their average, each line once, parts in any order; End
    // completes the spectrum. Add is Begin, AddLines over those lines, End.
    int32_t BeginSpectrum(int32_t length);
    void AddLines(double* lines, int32_t first, int32_t n);
    void EndSpectrum();

    uint32_t target = 0;          // N: the averages that complete a reading
    uint32_t count = 0;           // spectra taken since the last reset
    std::vector<double> average;  // the kind's running state (sum, mean or maximum)
    // Empty until the second spectrum of a reading (only the kinds that keep them).
    std::vector<double> minimum;
    std::vector<double> maximum;
    // Average even for N <= 1 (measurements with a set duration count on past N).
    bool keep_single = false;

  protected:
    AvgSpec(bool keeps_minimum, bool keeps_maximum)
        : keeps_minimum_(keeps_minimum), keeps_maximum_(keeps_maximum) {}
    // The kind's law for the second and later spectra over lines first .. first + n - 1
    // (`lines` points at line first); `count` already counts this one.
    virtual void Accumulate(double* lines, int32_t first, int32_t n) = 0;
    // On the first Accumulate of a reading: the extremes start as the first spectrum.
    void StartExtremes();

  private:
    enum class Step : uint8_t { Pass, First, Accumulate };

    bool keeps_minimum_;
    bool keeps_maximum_;
    Step step_ = Step::Pass;  // what AddLines does with the spectrum begun last
    int32_t taken_ = 0;       // its lines that are averaged
};

class AvgSpecLinear final : public AvgSpec {
  public:
    AvgSpecLinear() : AvgSpec(false, false) {}

  protected:
    void Accumulate(double* lines, int32_t first, int32_t n) override;
};

class AvgSpecExponential final : public AvgSpec {
  public:
    AvgSpecExponential() : AvgSpec(false, false) {}

  protected:
    void Accumulate(double* lines, int32_t first, int32_t n) override;
};

class AvgSpecPeak final : public AvgSpec {
  public:
    AvgSpecPeak() : AvgSpec(true, false) {}

  protected:
    void Accumulate(double* lines, int32_t first, int32_t n) override;
};

class AvgSpecMinMaxAvg final : public AvgSpec {
  public:
    AvgSpecMinMaxAvg() : AvgSpec(true, true) {}

  protected:
    void Accumulate(double* lines, int32_t first, int32_t n) override;
};

// The averager of an averaging type code: 1 peak hold, 2 exponential, any other linear.
// Every field zero and `keep_single` off.
std::unique_ptr<AvgSpec> create_avg_spec(int32_t averaging_type);

}  // namespace SignalAnalysis
