#pragma once
// The complex Fourier transforms of the DSP layer on split arrays (real parts in one array,
// imaginary parts in another), over FFTW's guru split interface.
//
// Forward: X[k] = (1 / n) sum over m of x[m] e^(-j 2 pi k m / n), divided by n; conjugation
// (the instrument's reversed phase convention) negates every output imaginary part in the
// same pass. Inverse: x[m] = sum over k of X[k] e^(+j 2 pi k m / n), not scaled, so
// Inverse(Forward(x)) = x. Bins in FFT order: 0, 1, ..., n - 1 (the upper half are the
// negative frequencies). Units: those of the samples.
//
// Any n >= 1 works; the holders above use powers of two. Plans come from the shared plan
// cache (platform/dsp/plan_set.h): FFTW ties a split plan to the distances between the real
// and imaginary arrays, so the first transform on a new set of arrays takes a plan for
// their layout (made then, under the planning lock, unless another object holds it) and
// later blocks on the same arrays reuse it. The inverse runs the same kind of plan with
// real and imaginary parts exchanged. One object, one thread at a time.

#include <cstddef>

#include "platform/dsp/plan_set.h"

namespace platform {

class ComplexSplitTransform {
  public:
    ComplexSplitTransform() = default;
    ComplexSplitTransform(const ComplexSplitTransform&) = delete;
    ComplexSplitTransform& operator=(const ComplexSplitTransform&) = delete;

    // Sets the length (nothing changes, true, when it is the current one). False for n = 0
    // (no length then) or a length FFTW cannot take.
    bool Prepare(std::size_t n);
    void Reset();
    std::size_t Length() const { return n_; }

    // n values each. Outputs either are the inputs (re = dst_re and im = dst_im: in place)
    // or overlap none of them. False, with the outputs untouched, without a length or plan.
    bool Forward(const double* re, const double* im, double* dst_re, double* dst_im,
                 bool conjugate);
    bool Inverse(const double* re, const double* im, double* dst_re, double* dst_im);

  private:
    std::size_t n_ = 0;
    detail::PlanSet plans_;
};

// The same transforms by the definition (O(n^2), long-double sums): the tests' oracle.
void complex_forward_reference(const double* re, const double* im, double* dst_re, double* dst_im,
                               std::size_t n, bool conjugate);
void complex_inverse_reference(const double* re, const double* im, double* dst_re, double* dst_im,
                               std::size_t n);

}  // namespace platform
