#pragma once
// BandEvaluator: the read-outs of a finished amplitude spectrum over its visible index range:
// band powers, the RMS of the harmonics of a running speed, a distortion ratio, a percentile
// and the interpolated frequency of the peak near a marker.
//
// It reads the owner's lines and the owner's SampleWindow (first and last visible index,
// count, x step, x start) at every call and writes neither. An abscissa x maps to the line
// nearest to (x - x start) / x step, halves away from zero. Every power is the sum of squares
// of lines divided by `divisor`, the noise bandwidth of the spectral window (1.5 Hanning,
// 3.7693699432470793 flat top, 1 otherwise), so a power is the mean square of the band.
//
// Range errors are thrown as std::out_of_range with one of the texts "Signal: zero length",
// "Signal: index is less than min", "Signal: index is greater than max" and "Signal: lower
// index is greater than upper"; a failed peak search as std::runtime_error "not a peak".
// Results that cannot be computed are the missing value (r6600::invalid_double()).
//
// Owned by its processor (or graph), never copied; used by the owner's thread, under the
// buffer's lock where the lines belong to a buffer.

#include <cstdint>
#include <utility>
#include <vector>

#include "storage/marks.h"
#include "storage/sample_window.h"

class BandEvaluator {
  public:
    // values and window are not owned and must outlive the evaluator.
    BandEvaluator(const double* values, const r6600::SampleWindow* window, double divisor);
    BandEvaluator(const BandEvaluator&) = delete;
    BandEvaluator& operator=(const BandEvaluator&) = delete;

    // Limits lo and hi to the visible range: lo below the first index and hi above the last
    // are moved to them silently. Then throws, after moving the index named: an empty window
    // ("zero length"); lo above the last index (lo = last, "greater than max"); hi below the
    // first (hi = first, "less than min"); lo above hi (lo = hi, "lower ... upper").
    void CheckRange(int32_t& lo, int32_t& hi) const;
    // The line at x's index; throws when the window is empty or the index is outside it.
    double ValueAt(double x) const;
    // The power of the lines lo .. hi after CheckRange (which may throw).
    double PowerInRange(int32_t lo, int32_t hi) const;
    // The power of the lines index(x) - k .. index(x) + k.
    double PowerAround(double x, int32_t k) const;
    // The same, 0 on a range error.
    double PowerAroundOrZero(double x, int32_t k) const;
    // The power of the visible range; 0 on a range error. TotalRms: its square root.
    double TotalPower() const;
    double TotalRms() const;
    // With P(x) the power of the three lines around x and T = TotalPower: out = RMS of
    // [T, P(f), P(2f), P(3f), P(f) + S, S, T - S - P(f)] where S = P(2f) + P(3f) + P(i f) for
    // i = 4 .. n - 1 (up to the first harmonic outside the window). Powers at f, 2f, 3f
    // outside the window count 0; a negative remainder gives the missing value last.
    void Harmonics(double f, double out[7], int32_t n) const;
    // sqrt(sum of P(i f), i = 2 .. n, up to the first outside the window) / sqrt(P(f));
    // the missing value when P(f) is 0 or outside the window.
    double HarmonicDistortion(double f, int32_t n) const;
    // After CheckRange (false on a range error): whether value[lo] / value[i] exceeds ratio
    // for some line i from lo up to hi (hi excluded).
    bool DropsBelow(int32_t lo, int32_t hi, double ratio) const;
    bool DropsBelowAt(double x1, double x2, double ratio) const;
    // The interpolated frequency of the most energetic peak of `width` lines within
    // half_width of centre (over all count lines); throws "not a peak" when there is none.
    double PeakFrequencyNear(double centre, double half_width, int32_t width) const;
    // The same around a marker's found frequency (x) within its search half width (width).
    double PeakFrequencyNear(const r6600::Mark& marker, int32_t width) const;
    // The largest of the first count lines; 0 without lines.
    double Max() const;
    // The value of rank min(hi - lo, m x num / den) (0 = smallest) among the m = hi - lo + 1
    // lines of the indices of x1 and x2 after CheckRange; the lines are not reordered.
    // den must not be 0.
    double Percentile(int32_t num, int32_t den, double x1, double x2) const;
    // Of two markers the one with the smaller nominal frequency (xInitial) is a, m the mean
    // of both nominals: the marker on the lower line is mirrored about m (b.x = 2m - a.x when
    // the line at a.x is larger than the one at b.x, else a.x = 2m - b.x). A range error
    // leaves both.
    void MirrorPair(r6600::Mark& a, r6600::Mark& b) const;
    // MirrorPair for each pair of indices into marks; pairs naming no marker are skipped.
    void MirrorPairs(std::vector<r6600::Mark>& marks,
                     const std::vector<std::pair<int32_t, int32_t>>& pairs) const;

    // The line index of an abscissa.
    int32_t IndexOf(double x) const;

  private:
    const double* values_;               // not owned
    const r6600::SampleWindow* window_;  // not owned
    double divisor_;
};
