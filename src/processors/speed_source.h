#pragma once
// The speed sources, speed-detection groups and treshold groups of the signal analysis as
// the processors see them: a processor may take its reading's speed from a speed source,
// and a spectrum processor feeds the spectrum listeners (the spectrum speed sources). The
// engine completes these kinds; here are only the operations the processors call.
// Everything is used on the device's measurement-loop thread.

#include <cstdint>

class DataProcessor;

namespace SignalAnalysis {

class SpeedSource {
  public:
    virtual ~SpeedSource() = default;
    // count speeds (Hz) and, when withFlags, count pulse flags of the current block (flags
    // all 0 otherwise); true when a speed is available.
    virtual bool GetSpeeds(bool withFlags, double* speeds, uint8_t* flags, int32_t count) = 0;
    // The speed in Hz at the base-rate sample position of the current block.
    virtual double GetSpeed(int32_t blockPosition) = 0;
    // A speed is available.
    virtual bool HasSpeed() = 0;
    // The speed comes from the peak of a spectrum.
    virtual bool IsSpectrumBased() const { return false; }
    // The processor whose results the source reads; null when none.
    virtual DataProcessor* GetSourceProcessor() const = 0;
    // A new value came since the last call (cleared by the call).
    virtual bool TakeFreshValue() { return false; }
};

class DataProcessorSpecListener {
  public:
    virtual ~DataProcessorSpecListener() = default;
    // The amplitude spectrum the processor writes (count lines), valid for the run.
    virtual void OnSpectrumBuffer(const double* amplitude, int32_t count) = 0;
    // A new spectrum is in the array.
    virtual void OnNewSpectrum() = 0;
};

class TresholdGroup;
class SpeedDetectionGroup;

}  // namespace SignalAnalysis
