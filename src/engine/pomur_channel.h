#pragma once
// PomurChannel: the two measurements of the lubrication module (Pomur) on one channel, held
// in stand-alone buffers outside any project: an overall value (500 Hz to 25600 Hz, 65536
// samples) and a spectrum (10 Hz to 25600 Hz, 25600 lines). It follows the overall value
// for the module's result panel, which shows the current value as a percentage of the
// reference: the first complete value since the last reset.
//
// The module hands GetBuffers' list to the measurement engine as the measurements to run and
// polls Update from its timer.
//
// Threads: the user interface only; the device thread writes the overall buffer, which
// Update reads under the buffer's own lock. The object itself has no lock.

#include <cstdint>
#include <vector>

#include "core/filetime.h"
#include "storage/data_buffer_ptr.h"

class PomurChannel {
  public:
    static constexpr float kOverallLowHz = 500.0f;
    static constexpr float kOverallHighHz = 25600.0f;
    static constexpr int32_t kOverallSamples = 65536;
    static constexpr float kSpectrumLowHz = 10.0f;
    static constexpr float kSpectrumRangeHz = 25600.0f;
    static constexpr int32_t kSpectrumLines = 25600;
    // The item ids of the two measurements.
    static constexpr int32_t kOverallId = 1;
    static constexpr int32_t kSpectrumId = 2;

    // Channel 0, both buffers empty.
    PomurChannel() = default;
    // The spectrum buffer goes first, then the overall buffer.
    ~PomurChannel();
    PomurChannel(const PomurChannel&) = delete;
    PomurChannel& operator=(const PomurChannel&) = delete;

    // Stores the global channel number, builds both measurement items on it (every setting
    // not named above keeps the default of a new data cell), replaces both buffers by
    // stand-alone ones for them, then Reset.
    void Setup(uint8_t channel);
    // No record seen, the new-value flag set, reference and current value 0, both buffers'
    // data cleared.
    void Reset();
    bool IsChannel(uint8_t channel) const { return channel == channel_; }
    // Clears the list, then the overall and the spectrum buffer.
    void GetBuffers(std::vector<r6600::DataBuffer*>& buffers) const;
    // A new current record of the overall buffer sets the new-value flag and, when it is
    // complete, becomes the current value (the reference too, while there is none);
    // an incomplete one clears the valid flag, the current value and the reference. Without
    // a new record nothing changes.
    void Update();

    uint8_t GetChannel() const { return channel_; }
    r6600::DataBuffer* GetOverall() const { return overall_.Get(); }
    r6600::DataBuffer* GetSpectrum() const { return spectrum_.Get(); }
    bool HasNewValue() const { return newValue_; }
    // The panel has shown the value.
    void ClearNewValue() { newValue_ = false; }
    bool IsValid() const { return valid_; }
    double GetReference() const { return reference_; }
    double GetCurrent() const { return current_; }

  private:
    uint8_t channel_ = 0;
    r6600::DataBufferPtr overall_;
    r6600::DataBufferPtr spectrum_;
    r6600::FILETIME lastRecordTime_ = 0;
    bool newValue_ = false;
    bool valid_ = false;
    double reference_ = 0.0;
    double current_ = 0.0;
};
