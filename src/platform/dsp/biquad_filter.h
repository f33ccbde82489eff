#pragma once
// BiquadCascade: a cascade of second-order IIR sections over doubles, the IIR kernel of our
// DSP layer.
//
// Each section is given by six taps b0, b1, b2, a0, a1, a2 for
//     H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2),
// all divided by a0 (an a0 of 0 is refused), and runs in direct form II transposed:
//     y = b0 x + s1;  s1 = b1 x - a1 y + s2;  s2 = b2 x - a2 y.
// So a first-order DC blocker with pole p is 1, -1, 0, 1, -p, 0. No scaling beyond the taps;
// units are those of the input. The state starts at zero. Blocks of any sizes give the
// outputs of one long call bit for bit, and biquad_cascade_reference gives them too.
//
// Init allocates; Filter, FilterInPlace, FilterOne and Reset never allocate, log or lock.
// Moved, or copied only by Clone (state included). One owner thread.

#include <cstddef>
#include <vector>

namespace platform {

// The plain form, the tests' oracle: every sample through all sections in turn, from zero
// state. False (nothing written) when a section's a0 is 0. out may be in.
bool biquad_cascade_reference(const double* taps, size_t sections, const double* in, double* out,
                              size_t n);

class BiquadCascade {
  public:
    BiquadCascade() = default;
    BiquadCascade(BiquadCascade&&) noexcept = default;
    BiquadCascade& operator=(BiquadCascade&&) noexcept = default;
    BiquadCascade(const BiquadCascade&) = delete;
    BiquadCascade& operator=(const BiquadCascade&) = delete;

    BiquadCascade Clone() const;

    // 6 x sections taps as above. False (and no filter) for no sections or a section whose
    // a0 is 0.
    bool Init(const double* taps, size_t sections);
    void Free();
    bool IsReady() const { return sections_ > 0; }

    // The next n samples of the stream; out may be in. Without sections out is left alone.
    void Filter(const double* in, double* out, size_t n);
    void FilterInPlace(double* values, size_t n) { Filter(values, values, n); }
    double FilterOne(double x);
    // The same n inputs through `count` cascades of one section count, cascade k writing
    // out[k] (none of them overlapping in): each cascade's outputs and state equal its own
    // Filter call bit for bit, while the cascades run side by side in vector lanes and
    // share the loads of the input. False, with nothing done, when the section counts
    // differ. With squares (count of them), squares[k] is the sum of cascade k's n outputs
    // squared, as sum_of_squares (dsp_vector.h) gives it, added up as the outputs come. With
    // out null the outputs are not written, only their sums of squares (0 without sections).
    static bool FilterSideBySide(BiquadCascade* const* cascades, size_t count, const double* in,
                                 double* const* out, size_t n, double* squares = nullptr);
    // How many cascades of `sections` sections FilterSideBySide runs together in one pass on
    // this processor (1 .. kMaxSideBySide): more cascades than that run fastest in groups of
    // this many.
    static size_t SideBySideCount(size_t sections);
    static constexpr size_t kMaxSideBySide = 8;
    // The most sections that FilterChain runs, all cascades together.
    static constexpr size_t kMaxChainSections = 16;
    // What FilterChain tells of its outputs, taken as they leave the pipeline: the sum of
    // their squares in index order (the value sum_of_squares of dsp_vector.h gives) and the
    // largest magnitude among those that are not NaN (0 when there is none).
    struct OutputStats {
        double sum_of_squares = 0.0;
        double peak = 0.0;
    };
    // The stream through `count` cascades one after the other, cascade k between the gains
    // gains_in[k] and gains_out[k]: out = gains_out[k] x cascade k (gains_in[k] x ...), each
    // product rounded on its own, so outputs and states equal the cascades' own Filter calls
    // with those multiplications between them bit for bit. All the sections run as one
    // pipeline, a section in each vector lane, so a long chain runs at the speed of one
    // section's recursion. out may be in. False, with nothing done, when a cascade has no
    // sections or all of them together more than kMaxChainSections. stats, when given, gets
    // the block's OutputStats.
    static bool FilterChain(BiquadCascade* const* cascades, const double* gains_in,
                            const double* gains_out, size_t count, const double* in, double* out,
                            size_t n, OutputStats* stats = nullptr);
    // Zero state.
    void Reset();

  private:
    // Per section b0, b1, b2, a1, a2 divided by a0.
    std::vector<double> coefficients_;
    // Per section s1, s2.
    std::vector<double> state_;
    size_t sections_ = 0;
};

}  // namespace platform
