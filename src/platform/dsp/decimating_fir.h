#pragma once
// DecimatingFir: a FIR filter followed by keeping every factor-th output, computing only the
// outputs it keeps.
//
// Its outputs equal, bit for bit, FirFilter over the stream followed by down_sample with the
// same phase (multirate.h): that plain path is its reference. The same state semantics as
// FirFilter (zero history at Init and Reset; blocks of any sizes give one long call's
// outputs); the phase is the caller's, carried as down_sample carries it. No scaling beyond
// the taps.
//
// Init allocates; Filter and Reset never allocate, log or lock. Moved, or copied only by
// Clone. One owner thread.

#include <cstddef>
#include <vector>

namespace platform {

class DecimatingFir {
  public:
    DecimatingFir() = default;
    DecimatingFir(DecimatingFir&&) noexcept = default;
    DecimatingFir& operator=(DecimatingFir&&) noexcept = default;
    DecimatingFir(const DecimatingFir&) = delete;
    DecimatingFir& operator=(const DecimatingFir&) = delete;

    DecimatingFir Clone() const;

    // False (and no filter) for no taps or a factor of 0.
    bool Init(const double* taps, size_t tap_count, size_t factor);
    void Free();
    bool IsReady() const { return !taps_.empty(); }
    size_t Factor() const { return factor_; }

    // Filters the n samples and writes the outputs at phase, phase + factor, ... of this
    // block to out; written and phase as down_sample sets them. False, with nothing written
    // and neither the history nor the phase changed, without taps, for phase >= factor or
    // for more outputs than the capacity. out must not overlap in.
    bool Filter(const double* in, size_t n, double* out, size_t capacity, size_t& phase,
                size_t& written);
    void Reset();

  private:
    std::vector<double> taps_;
    std::vector<double> line_;  // the last T - 1 inputs, then room for as many new ones
    size_t factor_ = 1;
    size_t chunk_ = 0;  // inputs a kernel call spans at most, set by Init
};

}  // namespace platform
