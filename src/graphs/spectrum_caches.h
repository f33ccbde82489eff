#pragma once
// SpectrumAmplCache and SpectrumPhaseCache: the converted amplitude and phase curves of a
// spectrum graph (integrated or differentiated into another quantity), kept until the source
// array, its record or the conversion changes, so that a repaint never converts again.
//
// The result pointer is either the cache's own output buffer or, for order 0, the source
// values themselves (no copy): it stays valid while the source does and until the next
// Update. The output buffer is reused and only grows. UI thread, under the buffer lock.

#include <cstdint>
#include <vector>

#include "dsp/spectral_units.h"

// Identifies a source array: where it is, how long, and three integers of its record.
struct SpectrumDataRef {
    const double* values = nullptr;
    int32_t count = 0;
    int32_t record[3] = {0, 0, 0};

    void Reset() { *this = SpectrumDataRef{}; }
    bool operator==(const SpectrumDataRef& other) const {
        return values == other.values && count == other.count && record[0] == other.record[0] &&
               record[1] == other.record[1] && record[2] == other.record[2];
    }
};

using AmplConversion = SpectralUnits::AmplitudeConversion;
using PhaseConversion = SpectralUnits::PhaseConversion;

class SpectrumAmplCache {
  public:
    // False, with nothing changed, when the source and the conversion (order, first
    // frequency, step) equal the stored ones; otherwise converts and answers true.
    bool Update(const SpectrumDataRef& source, const AmplConversion& conversion);
    const double* Result() const { return result_; }
    // How many conversions ran (order 0 counts as none).
    int32_t ConversionCount() const { return conversions_; }
    void Reset();

  private:
    SpectrumDataRef source_;
    AmplConversion conversion_;
    bool stored_ = false;
    std::vector<double> output_;
    const double* result_ = nullptr;  // output_ or the source's values, not owned
    int32_t conversions_ = 0;
};

class SpectrumPhaseCache {
  public:
    // False when the source, the order and both flags equal the stored ones.
    bool Update(const SpectrumDataRef& source, const PhaseConversion& conversion);
    const double* Result() const { return result_; }
    void Reset();

  private:
    SpectrumDataRef source_;
    PhaseConversion conversion_;
    bool stored_ = false;
    std::vector<double> output_;
    const double* result_ = nullptr;  // output_ or the source's values, not owned
};
