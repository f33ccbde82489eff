#pragma once
// The peak finder over an amplitude spectrum: which windows of lines form a peak, their
// energy, and the peak frequency interpolated for a Hann window, with the searches in a band
// and the list of all peaks. Used by the band evaluator, the spectral speed check and the
// spectrum speed sources.
//
// A peak window is `width` consecutive lines that rise (or stay level) up to the middle line
// (index width / 2) and fall (or stay level) after it; plateaus count. Its energy is the sum
// of squares of its lines. The interpolated index takes the middle line and its larger
// neighbour as a pair (lo, hi) at indices (base, base + 1) and adds
// (2 hi - lo) / (hi + lo) to base, which is exact for a sine under a Hann window (lines
// 1 : 2 : 1 give the middle index, two equal top lines the point half-way).
//
// Abscissas (Hz, or whatever the spectrum's x axis is) map to real line indices through an
// AbscissaForPeak. The lines are not owned and must outlive the finder. No state besides
// the view; one owner thread; no allocation except by AllPeaks and list_spectrum_peaks.

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace SignalAnalysis {

// Maps line indices to abscissas and back.
class AbscissaForPeak {
  public:
    virtual ~AbscissaForPeak() = default;
    virtual double Step() const = 0;
    // (x - x start) / x step, a real index.
    virtual double ToIndex(double x) const = 0;
    // index x x step + x start.
    virtual double ToValue(double index) const = 0;
    virtual double ToValueAt(int32_t index) const = 0;
};

class AbscissaForPeakByParams final : public AbscissaForPeak {
  public:
    AbscissaForPeakByParams(double x_start, double x_step) : x_start_(x_start), x_step_(x_step) {}
    double Step() const override { return x_step_; }
    double ToIndex(double x) const override { return (x - x_start_) / x_step_; }
    double ToValue(double index) const override { return index * x_step_ + x_start_; }
    double ToValueAt(int32_t index) const override { return index * x_step_ + x_start_; }

  private:
    double x_start_;
    double x_step_;
};

}  // namespace SignalAnalysis

// A window of lines that may be a peak, with what the finder has learnt of it.
struct PeakCandidate {
    const double* data = nullptr;    // first line of the window (not owned); none = no candidate
    int32_t start = 0;               // index of that line
    int32_t width = 0;               // lines in the window
    double energy = std::nan("");    // not-a-number until computed
    double abscissa = std::nan("");  // not-a-number until computed
    double band_low = 0.0;           // the band the candidate was searched in
    double band_high = 0.0;
    int32_t is_peak = -1;  // -1 not yet tested, 0 no, 1 yes
};

class SpectrumPeaks {
  public:
    SpectrumPeaks(const double* values, int32_t count,
                  std::shared_ptr<const SignalAnalysis::AbscissaForPeak> abscissa);

    // Each computes once and keeps the answer in the candidate. A candidate without data,
    // or with no lines, is no peak.
    bool IsPeak(PeakCandidate& candidate) const;
    // Sum of squares of its lines when it is a peak, else 0.
    double Energy(PeakCandidate& candidate) const;
    // The interpolated abscissa of the peak; 0 without data.
    double PeakAbscissa(PeakCandidate& candidate) const;

    // The interpolated abscissa of the highest line (its first maximum) between low and high
    // (clamped to the lines' abscissas) when the three lines around it form a peak of more
    // than min_energy whose abscissa lies in the band; else 0 (also for a band narrower
    // than a line, and for a highest line at either end of the spectrum).
    double PeakInBand(double low, double high, double min_energy) const;
    // The peak window of `width` lines with the greatest energy above min_energy whose
    // interpolated abscissa lies in [low, high] (clamped to the lines' abscissas); windows
    // reaching width / 2 lines beyond the band are looked at. Ties keep the first. out has
    // no data when none qualifies; its band is the clamped band.
    void BestPeak(PeakCandidate& out, int32_t width, double min_energy, double low,
                  double high) const;
    // BestPeak over [centre - half_width, centre + half_width].
    void BestPeakAround(PeakCandidate& out, int32_t width, double min_energy, double centre,
                        double half_width) const;
    // Appends every peak window of `width` lines with energy above min_energy that starts
    // from first - width / 2 and ends by last + width / 2 (within the lines).
    void AllPeaks(std::vector<PeakCandidate>& out, int32_t width, double min_energy, int32_t first,
                  int32_t last) const;

    int32_t Count() const { return count_; }
    const SignalAnalysis::AbscissaForPeak& Abscissa() const { return *abscissa_; }

  private:
    PeakCandidate Window(int32_t start, int32_t width, double band_low, double band_high) const;
    // The lines' abscissas at both ends, for clamping a band.
    double Clamp(double x) const;

    const double* values_;  // not owned
    int32_t count_;
    std::shared_ptr<const SignalAnalysis::AbscissaForPeak> abscissa_;
};

// The peaks of a spectrum (x start 0, line spacing x_step), strongest first, as pairs
// (interpolated abscissa, energy) appended to out: windows of `width` lines (the caller
// passes the instrument's "peak schema") holding more than 5 % of the spectrum's energy.
void list_spectrum_peaks(const double* values, int32_t count, double x_step, int32_t width,
                         std::vector<std::pair<double, double>>& out);
