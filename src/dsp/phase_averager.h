#pragma once
// PhaseAverager: the phase spectrum of the spectrum processors. While averaging (N > 1, or
// `always_accumulate`) it sums the real and imaginary parts of every block's spectrum and
// gives the phase of the sums; otherwise the phase of the block itself.
//
// Phases are atan2(im, re) in degrees, -180 to 180 with nothing wrapped: an imaginary part
// of -0.0 on a negative real part gives -180, and atan2(0, 0) gives 0. Each Add writes the
// destination's phases: all `length` lines while averaging (the phase of the sums), else the
// lines of the new values. Lines the call does not write keep what they held.
//
// Whether it averages is settled at Init (set `always_accumulate` before it). With
// `restart_after_target` the sums start again at the block after N blocks. The sums are
// allocated at Init; the Add operations neither allocate nor wait. Owned by one
// processor and used by its thread.

#include <cstdint>
#include <vector>

class PhaseAverager {
  public:
    // Frees both sums; N below 1 becomes 1; stores the length; with `always_accumulate` or
    // N > 1 both sums hold `length` zeros. count 0.
    void Init(int32_t n, int32_t length);
    // count 0, both sums 0.
    void Reset();

    // n lines from split real and imaginary arrays (cut to `length`).
    void AddSplit(const double* re, const double* im, double* phase, int32_t n);
    // n lines from interleaved complex values (re0, im0, re1, im1, ...), cut to `length`.
    void AddComplex(const double* z, double* phase, int32_t n);
    // As AddComplex while averaging, but the phase of the sums is left to the caller (made
    // from re_sum and im_sum as AddComplex makes it, all `length` lines), and in parts:
    // BeginSums counts the block (after the restart of a full average), then AddToSums adds
    // lines first .. first + n - 1 from interleaved values (z at line first), each line once.
    // Only while Accumulates().
    void BeginSums();
    void AddToSums(const double* z, int32_t first, int32_t n);
    // The sums are kept (averaging was asked for at Init, and there are lines).
    bool Accumulates() const;
    // A two-sided spectrum around the centre line j: the m upper values go to lines
    // j + 1 .. j + m, the m lower values (in ascending order) to lines j - m .. j - 1. m is
    // cut so that both sides stay inside 0 .. length - 1.
    void AddTwoSided(const double* upper_re, const double* upper_im, const double* lower_re,
                     const double* lower_im, double* phase, int32_t j, int32_t m);

    std::vector<double> re_sum;
    std::vector<double> im_sum;
    uint32_t target = 1;  // N
    uint32_t count = 0;
    int32_t length = 0;
    bool restart_after_target = true;
    bool always_accumulate = false;

  private:
    // The restart after N blocks.
    void BeginBlock();
    // phase[0 .. length) = the phase of the sums in degrees; one more block counted.
    void EndWithPhaseOfSums(double* phase);
};
