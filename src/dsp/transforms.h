#pragma once
// The transform holders of the processors: real forward transforms of any block length and
// complex transforms of power-of-two lengths, with the phase convention their owner sets.
//
// Scaling: every forward transform is divided by its length; a sine of amplitude A on line
// k (0 < k < N / 2) gives a pair of magnitude A / 2, a constant level L gives Re0 = L. The
// complex inverse is not scaled. Sign: X[k] = (1 / N) sum of x[m] e^(-j 2 pi k m / N).
// Packing of real spectra (CCS): Re0, Im0, Re1, Im1, ..., N + 2 doubles for an even N (up to
// the Nyquist line N / 2), N + 1 for an odd N; Im0 and Im(N / 2) are 0. Complex spectra are
// split arrays in FFT order. Units: those of the samples.
// Phase convention: while the holder's phase sign flag is set (the owner passes the
// instrument's at its run set-up; off by default) the forward transforms conjugate their
// output in the scaling pass: every imaginary part but the Nyquist line's is negated (Im0
// becomes -0.0).
//
// The specs hold plans of the DSP layer, built once per length and reused for every block:
// the per-block path neither allocates nor plans. A transform that the layer cannot plan
// answers false and leaves its destination alone; callers skip that block. Each object is
// used by its owner's thread only.

#include <cstdint>
#include <memory>

#include "platform/dsp/complex_transform_kernel.h"
#include "platform/dsp/real_transform_kernel.h"

// A real forward transform of a fixed length.
class IppSpec {
  public:
    virtual ~IppSpec() = default;
    // dst = the CCS spectrum of this transform's length of src samples, divided by the length and
    // conjugated when asked (scaling and sign in one pass). False, dst untouched, when no
    // plan could be made.
    virtual bool Forward(const double* src, double* dst, bool conjugate) = 0;
    // dst = the CCS spectrum not divided by the length, in the plain sign convention, Im0
    // and the Nyquist line's imaginary part exactly +0.
    virtual bool ForwardUnscaled(const double* src, double* dst) = 0;
};

// The general transform, for any length N >= 1.
class IppDftR final : public IppSpec {
  public:
    explicit IppDftR(int32_t n);
    bool Forward(const double* src, double* dst, bool conjugate) override;
    bool ForwardUnscaled(const double* src, double* dst) override;

  private:
    platform::RealForwardTransform transform_;
};

// The fast transform of 2^order samples.
class IppFftR final : public IppSpec {
  public:
    explicit IppFftR(int32_t order);
    bool Forward(const double* src, double* dst, bool conjugate) override;
    bool ForwardUnscaled(const double* src, double* dst) override;

  private:
    platform::RealForwardTransform transform_;
};

// A complex transform of 2^order points on split arrays.
class ComplexFft {
  public:
    // Replaces any previous transform by one of 2^order points (order 0 to 30). False for
    // another order.
    bool Init(int32_t order);
    // Forward, divided by 2^order, conjugated when asked.
    bool Forward(const double* re, const double* im, double* dst_re, double* dst_im,
                 bool conjugate);
    // Inverse, not scaled.
    bool Inverse(const double* re, const double* im, double* dst_re, double* dst_im);
    void Free();

  private:
    platform::ComplexSplitTransform transform_;
};

// The real transform of the processors, keyed by the block length.
class RealTransform {
  public:
    // A new length replaces the transform: the fast one for a power of two, the general
    // one otherwise. The same length keeps it. n <= 0 frees it.
    void SetLength(int32_t n);
    // SetLength (n), then dst = the CCS spectrum of n samples of src, conjugated while the
    // phase sign flag is set. False, dst untouched, without a spec that works.
    bool Forward(const double* src, double* dst, int32_t n);
    // SetLength (n), then dst = n x the spectrum in the plain sign convention (Im0 and the
    // Nyquist line's imaginary part exactly +0): for a caller that divides its input by n
    // and applies the phase convention itself. For a power of two n the input divided by n
    // gives Forward's bits (the division is exact and the transform commutes with it).
    bool ForwardUnscaled(const double* src, double* dst, int32_t n);
    // Frees the transform plan; the phase sign flag stays.
    void Free();

    // Whether Forward counts phases the other way (conjugates its output).
    void SetPhaseSignFlag(bool flag) { phaseSignFlag_ = flag; }
    bool PhaseSignFlag() const { return phaseSignFlag_; }
    int32_t Length() const { return length_; }
    // The current spec (an IppFftR or an IppDftR), none before the first length.
    const IppSpec* Spec() const { return spec_.get(); }

  private:
    int32_t length_ = 0;
    bool phaseSignFlag_ = false;
    std::unique_ptr<IppSpec> spec_;
};

// The complex transform of the processors. It handles powers of two only: for another n
// the order is floor(log2 n) and only the first 2^order points are transformed (and
// written).
class ComplexTransform {
  public:
    // A new n whose order differs from the current one rebuilds the transform; n <= 0 frees
    // it.
    void SetLength(int32_t n);
    // SetLength (n), then the forward transform of the first 2^order points, divided by
    // 2^order, conjugated while the phase sign flag is set. False, outputs untouched,
    // without a transform that works.
    bool Forward(const double* re, const double* im, double* dst_re, double* dst_im, int32_t n);
    // Frees the transform; the phase sign flag stays.
    void Free();

    // Whether Forward counts phases the other way (conjugates its output).
    void SetPhaseSignFlag(bool flag) { phaseSignFlag_ = flag; }
    bool PhaseSignFlag() const { return phaseSignFlag_; }
    int32_t Length() const { return length_; }
    int32_t Order() const { return order_; }
    // Points that Forward transforms: 2^order, 0 without a transform.
    int32_t Points() const { return built_ ? int32_t{1} << order_ : 0; }

  private:
    int32_t length_ = 0;
    int32_t order_ = 0;
    bool built_ = false;
    bool phaseSignFlag_ = false;
    ComplexFft fft_;
};

// 2^k by repeated doubling; 1 for k <= 0, k above 62 counts as 62.
int64_t pow2_of(int32_t k);
// The smallest k with 2^k >= n, at most 32; 0 for n <= 1.
int32_t order_at_least(int64_t n);
// k with 2^k = n; for another n the largest k with 2^k < n (floor of log2); 0 for n <= 1.
int32_t order_of_length(int64_t n);
