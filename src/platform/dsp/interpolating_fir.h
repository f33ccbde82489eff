#pragma once
// InterpolatingFir: up-sampling by a whole factor followed by a FIR filter, computed in
// polyphase form (only the products with the inserted zeros are skipped).
//
// The outputs equal those of the plain path, its reference: up_sample (multirate.h) with
// the same phase, every sample of that stream multiplied by the gain, then FirFilter. Equal
// as doubles compare (a 0 may come out as -0 or +0 where the plain path has the other);
// every other output bit for bit. The gain is usually the factor, which restores the
// amplitude that the inserted zeros take. The same state semantics as FirFilter: zero
// history at Init and Reset, blocks of any sizes give one long call's outputs.
//
// Init allocates; Filter and Reset never allocate, log or lock. Moved, or copied only by
// Clone. One owner thread.

#include <cstddef>
#include <vector>

namespace platform {

class InterpolatingFir {
  public:
    InterpolatingFir() = default;
    InterpolatingFir(InterpolatingFir&&) noexcept = default;
    InterpolatingFir& operator=(InterpolatingFir&&) noexcept = default;
    InterpolatingFir(const InterpolatingFir&) = delete;
    InterpolatingFir& operator=(const InterpolatingFir&) = delete;

    InterpolatingFir Clone() const;

    // False (and no filter) for no taps or a factor of 0.
    bool Init(const double* taps, size_t tap_count, size_t factor, double gain);
    void Free();
    bool IsReady() const { return !taps_.empty(); }
    size_t Factor() const { return factor_; }

    // n x factor outputs for the n inputs, each input placed at the phase's place of its
    // group. False, with nothing written and the history unchanged, without taps, for
    // phase >= factor or n x factor above the capacity. out must not overlap in.
    bool Filter(const double* in, size_t n, double* out, size_t capacity, size_t phase);
    void Reset();

  private:
    std::vector<double> taps_;
    // Factors up to this one sum each phase of a chunk into a row of its own and then
    // interleave the rows by shuffles, rather than storing every output apart (for larger
    // factors the interleaving is a plain loop and gains nothing).
    static constexpr size_t kMaxRowFactor = 2;

    std::vector<double> line_;  // the last inputs x gain that the taps reach, then one chunk
    std::vector<double> phase_rows_;  // factor rows of one chunk's outputs, when used
    size_t history_ = 0;
    size_t factor_ = 1;
    double gain_ = 1.0;
};

}  // namespace platform
