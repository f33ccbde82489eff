#pragma once
// DataProcessorLevel (data type 20, sound level L) and DataProcessorEqLevel (type 21,
// equivalent level Leq): one overall level per band average of the module's octave filter
// bank at 65536 Hz. The bank's band RMS values are averaged over a fixed time (L: 64 blocks
// of the lowest octave, one second; Leq: the item's integration time x 64), optionally
// weighted (A to D), summed to one root-sum-square level times |the channel factor|, and
// that level is averaged over the band averages by the item's averaging. Each band average
// is stored in the item's DataBufferStatic (the buffer's min/max tracking sees the level
// before averaging). The first band output after the trigger opens is not used, and a
// reading never finishes by itself: the duration limit or a stop ends it.
//
// Ownership: the averagers and arrays are owned; the hub's tap and bank are not. Threads:
// the device's measurement-loop thread (see DataProcessor); ProcessBlock acts at most once
// per cycle and allocates, logs and waits for nothing.

#include <cstdint>
#include <vector>

#include "dsp/spectrum_averager.h"
#include "processors/octave_bank_processor.h"

namespace r6600 {
class DataBufferStatic;
}

class DataProcessorLevel : public OctaveBankProcessor {
  public:
    DataProcessorLevel();
    ~DataProcessorLevel() override;

    void FreeRunData() override;
    uint32_t GetProgressCount() const override;
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the item has no level settings or the hub cannot serve the bank.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    int32_t BandCount() const { return bandCount_; }
    // Bank blocks per band average.
    uint32_t BandBlocks() const { return bandAverager_.target; }

  protected:
    // The settings of the class: band resolution code, weighting code and the band-averaging
    // time in units of 1/64 s; false when the item has none.
    virtual bool LevelSettings(int32_t& resolution, int32_t& weighting, int64_t& units) const;

  private:
    void TakeBands() override;

    SpectrumAverager bandAverager_;
    SpectrumAverager levelAverager_;
    int32_t bandCount_ = 0;
    std::vector<double> bands_;
    std::vector<double> weights_;  // empty without weighting
    double linear_ = 0.0;
    double weighted_ = 0.0;
    r6600::DataBufferStatic* staticBuffer_ = nullptr;  // not owned
};

class DataProcessorEqLevel : public DataProcessorLevel {
  protected:
    bool LevelSettings(int32_t& resolution, int32_t& weighting, int64_t& units) const override;
};
