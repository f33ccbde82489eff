#pragma once
// OctaveBankProcessor: what the octave-spectrum and the sound-level processors share: the
// signal hub's octave bank over their channel and the step that takes the bank's band
// levels. While the trigger waits, every sample of the tap updates it, and the cycle whose
// sample opens it takes no bands; once it is open, the first sample of each cycle asks the
// bank, and a bank that completed its block hands its band levels to the type
// (TakeBands). So at most one band set is taken per cycle.
//
// Ownership: the tap and the bank are the hub's. Threads: the device's measurement-loop
// thread (see DataProcessor); the step allocates, logs and waits for nothing.

#include <cstdint>

#include "processors/data_processor.h"

class OctaveFilterBank;
class SpectrumAverager;
struct SignalTap;

class OctaveBankProcessor : public DataProcessor {
  public:
    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;

  protected:
    // Bands per octave of a resolution code: 3, 12 or 24 for the fractional codes, else 1.
    static int32_t BandsPerOctave(int32_t resolution);
    // The bank completed a block: the type takes its band levels.
    virtual void TakeBands() = 0;
    // The samples of the reading: the bank blocks that `blocks` has averaged towards the
    // next value and the values `values` has averaged, each of blocks' N bank blocks.
    uint32_t BankProgress(const SpectrumAverager& blocks, const SpectrumAverager& values) const;

    const SignalTap* tap_ = nullptr;    // the hub's
    OctaveFilterBank* bank_ = nullptr;  // the hub's
};
