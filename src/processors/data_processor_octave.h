#pragma once
// DataProcessorOctave: the processor of an octave or fractional-octave band spectrum (data
// type 19). The signal hub's octave bank filters the channel; each time the bank completes
// a block this processor takes its band RMS levels, integrates max(1, 8 / q) of them (q: the
// samples of the lowest octave's bank block) into one band set, averages those sets with the
// item's averaging (RMS, peak hold or exponential, which never finishes by count), scales
// them into the item's unit and stores them, frequency-weighted (A, B, C or D) when the item
// asks for it, in its DataBufferOctave with the unweighted total, the weighted total (0
// without weighting) and the larger of the two. At most one band set is taken per cycle.
//
// Ownership: the averagers and arrays are owned; the tap and the bank are the hub's.
// Threads: the device's measurement-loop thread (see DataProcessor); ProcessBlock allocates,
// logs and waits for nothing.

#include <cstdint>
#include <vector>

#include "dsp/octave_filter_bank.h"
#include "dsp/spectrum_averager.h"
#include "processors/octave_bank_processor.h"

namespace r6600 {
class DataBufferOctave;
}

class DataProcessorOctave : public OctaveBankProcessor {
  public:
    void FreeRunData() override;
    // The samples of the band sets averaged so far and of those integrated towards the next.
    uint32_t GetProgressCount() const override;
    bool WritesResultFile() const override { return true; }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the hub cannot build the bank.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    int32_t BandCount() const { return bandCount_; }
    uint32_t IntegrationCount() const { return integration_.target; }
    bool Weighted() const { return !weights_.empty(); }

  private:
    void TakeBands() override;

    r6600::DataBufferOctave* octaveBuffer_ = nullptr;  // not owned
    int32_t bandCount_ = 0;
    SpectrumAverager integration_;
    SpectrumAverager reading_;
    std::vector<double> bands_;
    std::vector<double> weights_;  // empty without weighting
    std::vector<double> weighted_;
};
