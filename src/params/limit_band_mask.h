#pragma once
// Limit bands of a spectrum graph: a list of band files, the one loaded into two channels
// of the graph's signal group, and the bin-by-bin check of the measured curve against it.
//
// Band file: narrow text, one line per band point after a header line (content ignored):
// abscissa ";" lower ";" upper, decimal numbers in the classic "C" locale; anything after
// the third field is ignored. A point sets the limits of bin round(|abscissa / binStep|)
// (halves away from zero); points come in strictly increasing bin order; a gap keeps the
// previous point's limits, and the band is open (minus / plus the largest double) before
// the first point and after the last, up to binCount bins.
//
// Channels of the group: 0 the measured curve, kLowerChannel and kUpperChannel the band.
// The graph that owns the holder fills files, signals, binStep and binCount and calls the
// operations on its own thread under the lock of the group's holder.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "core/ret.h"

namespace r6600 {

class SignalGroup;

class LimitBandMask {
  public:
    static constexpr int32_t kValuesChannel = 0;
    static constexpr int32_t kLowerChannel = 1;
    static constexpr int32_t kUpperChannel = 2;
    // The largest bin a band point may name beyond binCount (the longest line table).
    static constexpr int64_t kMaxBins = 3276800;

    // files[current], or an empty text when current is out of range.
    std::wstring CurrentFileName() const;
    // The next file, back to 0 after the last (an empty list stays at 0). Does not load.
    void Next();
    // Loads files[current]; loaded := (result == 0). Results: 0; 26 the file cannot be
    // opened (channels untouched); 29 no header line; 27 a malformed or out-of-order data
    // line (errorLine names it; the points before it stay); 25 reading stopped before the
    // end of the file.
    Ret LoadCurrent();
    // The same for a narrow path; loaded is not changed.
    Ret LoadFile(const std::string& path);
    // The same from a stream that is already open.
    Ret Parse(std::istream& source);
    // With a band loaded: one bit per band bin (true = inside) and true when every bin is
    // inside; bins beyond the measured curve pass. Without a band: true, bits untouched.
    bool Check(std::vector<bool>& bits) const;

    std::vector<std::wstring> files;  // full paths, in the order offered
    SignalGroup* signals = nullptr;   // not owned
    double binStep = 1.0;             // abscissa distance of two bins (Hz per line)
    int32_t binCount = 0;             // bins of the measured curve
    uint32_t current = 0;             // index into files
    bool loaded = false;              // the last LoadCurrent succeeded
    int32_t errorLine = 0;            // line (header = 1) that stopped the last load with 27
};

}  // namespace r6600
