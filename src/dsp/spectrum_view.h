#pragma once
// SpectrumView: a non-owning view of an amplitude spectrum (its lines, the noise bandwidth
// of its window, x start and x step) that reads the powers of a running speed's harmonics:
// the 1x, 2x and 3x..7x powers for the fault-source expert, the power of a whole family of
// harmonics and the energy distribution around a running speed for the spectrum graphs.
//
// The band power P(x, k) is the sum of squares of the lines index(x) - k .. index(x) + k
// (limited to the lines, sum_of_squares_in_range) divided by the divisor; index(x) is the
// line nearest to (x - x start) / x step, halves away from zero. Frequencies in the x unit of
// the spectrum (Hz). Free of state besides the view; any thread that may read the lines.

#include <cstdint>

// The energy distribution of a spectrum around a running speed: RMS values and shares in
// percent of the overall power. The missing value (r6600::invalid_double()) where a part
// cannot be given (a frequency at or below four lines, or no overall power for a share).
struct EnergyDistributionRecord {
    uint8_t valid = 0;
    // sqrt(S), 100 S / T, sqrt(H), 100 H / T, sqrt(N), 100 N / T, sqrt(G), 100 G / T:
    // S below the running speed, H its harmonics, N the rest, G the second frequency's
    // harmonics, T the overall power.
    double values[8] = {};
};

class SpectrumView {
  public:
    // values: count lines, not owned.
    SpectrumView(const double* values, int32_t count, double divisor, double x_start,
                 double x_step);

    // total = sum of squares of all lines / divisor; with x start >= 0, x step > 0 and f > 0:
    // first = P(f, 2), second = P(2f, 2), higher = sum of P(i f, 2) for i = 3 .. 7; otherwise
    // those three are 0.
    void HarmonicPowers(double f, double& total, double& first, double& second,
                        double& higher) const;
    // Sum of P(i f, k) over the harmonics i >= max(trunc(x start / f), 1) whose index lies
    // in the lines (negative indices skipped). 0 when x start < 0, x step <= 0, f <= 0 or
    // k < 0. f is meant to be at least about a line: the sum walks every harmonic.
    double HarmonicFamilyPower(double f, int32_t k) const;

    // The distribution of T = overall_rms^2 around the running speed f1 and a second
    // frequency f2, with bands of `lines` lines either side of each harmonic, narrowed while
    // the bands around f and 2f would touch. S = the power of the lines below f1's band,
    // H = HarmonicFamilyPower (f1), G = HarmonicFamilyPower (f2), each at most T, and
    // N = T - S - H within 0 .. T.
    static void EnergyDistribution(const double* values, int32_t count, double overall_rms,
                                   double x_start, double x_step, double running_hz,
                                   double second_hz, double divisor, int32_t lines,
                                   EnergyDistributionRecord& out);

  private:
    int32_t IndexOf(double x) const;
    double BandPower(double x, int32_t k) const;
    // k lowered (not below 0) while the bands of k lines around f and 2f would touch.
    int32_t SeparatedLines(double f, int32_t k) const;

    const double* values_;  // not owned
    int32_t count_;
    double divisor_;
    double x_start_;
    double x_step_;
};
