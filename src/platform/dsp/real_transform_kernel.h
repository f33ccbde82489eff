#pragma once
// The real forward Fourier transform of the DSP layer, over FFTW.
//
// Scaling: divided by n. Sign: X[k] = (1 / n) sum over m of x[m] e^(-j 2 pi k m / n).
// A sine of amplitude A on line k (0 < k < n / 2) gives a pair of magnitude A / 2; a
// constant level L gives Re0 = L.
// Packing (CCS): the n / 2 + 1 lines of non-negative frequency (rounded down) as pairs
// Re0, Im0, Re1, Im1, ...: n + 2 doubles for an even n (the last pair is line n / 2, the
// Nyquist line), n + 1 doubles for an odd n. Im0, and for an even n Im(n / 2), are exactly
// 0. Units: those of the samples.
// Conjugation (the instrument's reversed phase convention) negates, in the same pass as
// the scaling, every imaginary part except that of the Nyquist line: the doubles 1, 3, ...,
// n - 1 for an even n (Im0 becomes -0.0), all odd doubles for an odd n.
//
// Any n >= 1 is accepted (FFTW mixes radices and handles primes). The object keeps a plan
// of the shared plan cache (platform/dsp/plan_set.h) for each layout of arrays it meets
// (aligned or not, in place or not), so the per-block path neither plans, locks nor
// allocates once a layout has been seen. Prepare plans the usual layout: aligned
// (AlignedBuffer or FFTW's allocator), out of place. One object, one thread at a time.

#include <cstddef>

#include "platform/dsp/plan_set.h"

namespace platform {

class RealForwardTransform {
  public:
    RealForwardTransform() = default;
    RealForwardTransform(const RealForwardTransform&) = delete;
    RealForwardTransform& operator=(const RealForwardTransform&) = delete;

    // Doubles of the CCS output of n samples: n + 2 for an even n, n + 1 for an odd one.
    static std::size_t OutputCount(std::size_t n) { return n % 2 == 0 ? n + 2 : n + 1; }

    // Sets the length and plans the aligned out-of-place layout. Nothing changes (true)
    // when n is the current length. False for n = 0 (no length then) or when FFTW makes no
    // plan (Forward tries again for its arrays and answers false if that fails too).
    bool Prepare(std::size_t n);
    // No length, no plans.
    void Reset();
    std::size_t Length() const { return n_; }

    // dst[0 .. OutputCount(n)) = the CCS spectrum of src[0 .. n), conjugated when asked.
    // dst may be src itself (in place; the array then holds OutputCount(n) doubles) but
    // must not overlap it otherwise. False, with dst untouched, without a length or a plan.
    bool Forward(const double* src, double* dst, bool conjugate);
    // As Forward without the scaling pass: dst = n x the spectrum, never conjugated, Im0 and
    // Im(n / 2) exactly +0. For a caller that folds 1 / n into its input (exact for a power
    // of two n, so that both give the same bits) and the sign into its own pass.
    bool ForwardUnscaled(const double* src, double* dst);

  private:
    std::size_t n_ = 0;
    detail::PlanSet plans_;
};

// The same transform by the definition (O(n^2), long-double sums, exact angle reduction):
// the oracle of the tests.
void real_forward_reference(const double* src, double* dst, std::size_t n, bool conjugate);

}  // namespace platform
