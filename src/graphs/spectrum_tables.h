#pragma once
// The arithmetic behind the spectrum graph's two tables: the list of the highest peaks and
// the split of a spectrum's energy into sub-synchronous, synchronous, non-synchronous and
// electrical parts. Free of state and of drawing; any thread.

#include <cstdint>
#include <vector>

// One kept peak: its line and its value.
struct SpectrumPeak {
    int32_t line = 0;
    double value = 0.0;
};

// The k highest local maxima (ties included) of values[0 .. n - 1], largest first, equal
// values in the order found. Every entry starts as (0, 0); an end line counts only when it is
// not below its neighbour, the last one only when it is also not below the smallest value
// kept. Fewer than two lines keep no peak.
void FindPeaks(const double* values, int32_t n, std::vector<SpectrumPeak>& list, int32_t k);

// One row of the synch table: the energy of its lines and its share of the total.
struct SynchEnergy {
    double value = 0.0;
    double percent = 0.0;
};

// What the split needs; frequencies in Hz, the half band in lines.
struct SynchInputs {
    const double* values = nullptr;  // amplitude per line
    int32_t count = 0;
    double total = 0.0;  // sqrt(sum of squares / noise bandwidth) of the whole spectrum
    double startHz = 0.0;
    double hzPerLine = 0.0;
    double speedHz = 0.0;
    double utilityHz = 0.0;
    double noiseBandwidth = 1.0;
    int32_t halfBand = 0;
};

// Rows of the synch table, in table order.
enum SynchRow { kSubSynch = 0, kSynch = 1, kNonSynch = 2, kElect = 3, kSynchRows = 4 };

// Synch: lines within halfBand lines of a multiple k x speed (k >= 1); SubSynch: lines below
// speed - halfBand lines; Elect: lines within halfBand lines of a multiple of the utility
// frequency (when above 0); NonSynch: what the total keeps after Synch and SubSynch. Each
// energy is sqrt(sum of squares / noise bandwidth), its percentage its share of total^2.
// False (rows untouched) when the speed or the line step is not above 0: the table then
// shows the invalid-value text.
bool ComputeSynchEnergies(const SynchInputs& in, SynchEnergy (&rows)[kSynchRows]);

// The half band of the synch table in lines, from the "band lines" and "band Hz" settings.
int32_t synch_half_band(int32_t bandLines, double bandHz, double hzPerLine);
