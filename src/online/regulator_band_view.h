#pragma once
// The band view of a spectrum without phase, as the save regulator compares spectra: the
// single lines up to 10 Hz, then bands w2 = max(spacing, 4 Hz) wide up to 1600 Hz, then
// octave bands with upper edges 3200, 6400, ... Hz. A band's value is the root of the sum of
// squares of its lines, divided by the root of the window's noise bandwidth when it holds
// more than one line. Over bits mark bands over the interest threshold that are local
// maxima; peak bits are the same without the three lowest 4 Hz bands (unless the
// measurement is demodulated). The band change test finds the first over band that changed
// significantly against a reference view and counts it per band (one counter for
// everything below 1600 Hz, one per octave band) or as a newly appeared peak.
//
// A plain value; used by the regulator's thread only.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace online {

struct RegulatorBandView {
    uint8_t inUse = 0;
    std::vector<double> values;
    std::vector<bool> over;  // one bit per band
    std::vector<bool> peak;  // one bit per band
    int32_t n1 = 0;          // fine lines at the start (up to 10 Hz)
    double w1 = 0.0;         // line spacing, Hz
    int32_t n2 = 0;          // index of the first octave band
    double w2 = 0.0;         // width of the bands below 1600 Hz, Hz

    // Builds the view of the spectrum lines (line spacing in Hz) against the interest
    // threshold (doubled for this reading when the largest line is more than five times
    // it). suppress: the lines up to 10 Hz count as 0 (and the first three neither over nor
    // peak unless demodulated). noiseBandwidth: the spectral window's factor. A spacing
    // that is not finite and above 0 gives no view (false, everything empty).
    bool Build(std::span<const double> lines, double spacing, double threshold, bool demodulated,
               bool suppress, double noiseBandwidth);
    void Clear();
    // The frequency of band i, Hz: i w1 for a fine line, (i - n1) w2 for a band below
    // 1600 Hz, 1600 x 2^(i - n2) for an octave band.
    double BandFrequency(int32_t i) const;
    // The number of per-band counters the view asks for (bands - n2 + 1); 0 without a view.
    size_t CounterCount() const;
};

// The per-band change counters of a regulator and its peak-appearance counter.
struct RegulatorBandCounters {
    std::vector<uint32_t> perBand;
    uint32_t peakAppearance = 0;

    // Resizes the per-band counters to the view's count (new ones 0); true when the count
    // changed (the summary header is to be replaced then).
    bool Fit(const RegulatorBandView& view);
};

// What the band change test found.
struct RegulatorBandChange {
    int32_t band = -1;
    double frequency = 0.0;  // of the band in the reference view
    double refValue = 0.0;
    double value = 0.0;
    bool refOver = false;
    bool over = false;
};

// The band change test of the current view against the reference with the regulator's first
// abs and rel thresholds: only for two views with values and the same band count; the first
// over band of current whose change is at least abs and at least rel (against the smaller
// value) and that is over in the reference (counted per band) or a peak in current (counted
// as appeared). True with the result; counters changed only then.
bool band_change(const RegulatorBandView& reference, const RegulatorBandView& current,
                 double absThreshold, double relThreshold, RegulatorBandCounters& counters,
                 RegulatorBandChange& result);

// The summary table's header for band mode with this many per-band counters.
std::wstring band_summary_header(size_t counters);

}  // namespace online
