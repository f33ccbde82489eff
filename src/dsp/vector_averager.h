#pragma once
// VectorAverager: per-line averaging of complex values (order vectors, harmonic lines of
// the order and amplitude-phase processors, the direction of the complex Smax). Each line
// gives an averaged magnitude (RMS of the magnitudes, or their peak in mode 1) and the phase
// of the vector sum, but the phase only while the line adds up coherently: when
// |sum of X| / sum of |X| falls below the coherence limit the phase is missing.
//
// Missing values: a value at or above the largest double (the core's no-value marker)
// marks a missing line; a line that was missing once stays missing for the rest of the
// block, and every output of a missing line is the marker.
//
// Protocol: Init; per spectrum AddLine for its lines, then NextAverage. count numbers the
// spectrum within the block (1 for the first); with `restart_after_target` the block starts
// again after N spectra.
//
// Phases are in degrees from `phase_of`; the default is atan2 wrapped into (-180, 180] (so
// -180 becomes 180). Arrays are allocated at Init; AddLine neither allocates nor waits.
// Owned by one processor and used by its thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class VectorAverager {
  public:
    using PhaseFunction = std::function<double(double re, double im)>;

    VectorAverager();

    // Reallocates the per-line arrays for `lines` lines; N below 1 becomes 1; count 1; mode
    // 0 without a mode. With `keep_min_max` both extremes hold `lines` markers, else they
    // are empty. A phase function dropped by Free is replaced by the default.
    void Init(int32_t lines, int32_t n, double coherence_limit, std::optional<int32_t> mode_in,
              bool keep_min_max);
    // Replaces `phase_of`. An empty function makes AddLine throw std::bad_function_call.
    void SetPhaseFunction(PhaseFunction function);
    // Before the next spectrum: count + 1, back to 1 after N with `restart_after_target`.
    void NextAverage();
    // Line i of the current spectrum: the averaged magnitude and phase so far. A line
    // outside the Init's line count is ignored (the outputs are left alone).
    void AddLine(int32_t i, double re, double im, double& out_magnitude, double& out_phase);
    // count 1.
    void Reset() { count = 1; }
    // Frees the arrays, empties the extremes and drops `phase_of`.
    void Free();

    // The default phase: atan2(im, re) in degrees, wrapped into (-180, 180].
    static double DefaultPhase(double re, double im);

    std::vector<double> power;          // sum of |X|^2 per line (its maximum in mode 1)
    std::vector<double> magnitude_sum;  // sum of |X| per line
    std::vector<double> re_sum;
    std::vector<double> im_sum;
    double coherence_limit = 0.0;
    int32_t mode = 0;  // 1 peak, other linear
    PhaseFunction phase_of;
    std::vector<double> minimum;  // of |X| per line, when kept
    std::vector<double> maximum;
    int32_t target = 1;  // N
    int32_t count = 1;
    bool restart_after_target = true;
};
