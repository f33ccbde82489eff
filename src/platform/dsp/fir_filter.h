#pragma once
// FirFilter: a stateful FIR filter over doubles, the FIR kernel of our DSP layer.
//
// y[t] = sum over k < T of taps[k] x x[t - k], where t counts samples from Init or Reset and
// samples before the first one are 0 (the filter starts from zero history). No scaling
// beyond the taps; units are those of the input. The sum runs in ascending k for every
// output, so splitting a stream into blocks of any sizes gives the same outputs, bit for
// bit, as one long call, and fir_filter_reference gives the same outputs too.
//
// Init allocates; Filter, FilterInPlace, FilterOne and Reset never allocate, log or lock.
// A filter is moved, or copied only by an explicit Clone (state included). Not thread-safe:
// one owner thread.

#include <cstddef>
#include <vector>

namespace platform {

// The plain form, the tests' oracle: out[t] for t < n from the whole input in[0 .. n), with
// zero history. out must not overlap in.
void fir_filter_reference(const double* taps, size_t tap_count, const double* in, double* out,
                          size_t n);

class FirFilter {
  public:
    FirFilter() = default;
    FirFilter(FirFilter&&) noexcept = default;
    FirFilter& operator=(FirFilter&&) noexcept = default;
    FirFilter(const FirFilter&) = delete;
    FirFilter& operator=(const FirFilter&) = delete;

    // A copy with the same taps and history.
    FirFilter Clone() const;

    // Takes a copy of the taps and clears the history. False (and no filter) for no taps.
    bool Init(const double* taps, size_t tap_count);
    // Back to no filter.
    void Free();
    bool IsReady() const { return !taps_.empty(); }
    size_t TapCount() const { return taps_.size(); }
    const std::vector<double>& Taps() const { return taps_; }

    // out[i] for the next n samples of the stream. out may be the same array as in (not
    // otherwise overlapping). Without taps out is left alone.
    void Filter(const double* in, double* out, size_t n);
    void FilterInPlace(double* values, size_t n) { Filter(values, values, n); }
    double FilterOne(double x);
    // Zero history: the next sample is the stream's first again.
    void Reset();

  private:
    std::vector<double> taps_;
    // The last T - 1 inputs, then room for one chunk of new inputs.
    std::vector<double> line_;
};

}  // namespace platform
