#pragma once
// DataProcessorOrbit: the processor of a shaft orbit (data type 3). It records two
// simultaneous blocks of L samples, X of the first and Y of the second displacement channel,
// scaled by each channel's signed factor and optionally as running means of several blocks,
// with one mark byte per sample, converts them with the two sensors' mounting angles into
// the orbit in the machine's axes (OrbitConverter: u, v) and stores all four curves with
// their common minimum and maximum in the item's DataBufferOrbit. Sensors whose angles give
// no solution leave u and v as they were. A positive trigger percentage keeps that share of
// L as pre-trigger history; the trigger and, with 2 or more averages, the start of a
// free-running block are taken from the reference pulse. L = the item's data length.
//
// DataProcessorOrbitSpeedControled: the type-3 processor of a speed-controlled item: from
// one tacho pulse over R revolutions (the item's count clamped to 1 .. 16) to the pulse that
// ends the last one (RevolutionRecordProcessor); a record that outgrows L first is dropped.
//
// Ownership: rings, averagers, work arrays and the converter are owned; the hub's tap is
// not. Threads: the device's measurement-loop thread (see DataProcessor); ProcessBlock takes
// one sample pair per hub step and allocates, logs and waits for nothing.

#include <cstdint>
#include <vector>

#include "dsp/spectrum_averager.h"
#include "processors/data_processor.h"
#include "processors/revolution_record_processor.h"
#include "processors/revolution_span.h"
#include "processors/sample_ring.h"
#include "system/orbit_converter.h"

struct SignalTap;
namespace r6600 {
class DataBufferOrbit;
}

class DataProcessorOrbit : public DataProcessor {
  public:
    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override;
    // Finished, and the pre-trigger history is complete.
    bool IsFinished() const override { return finished && pretriggerRing_.IsFull(); }
    uint32_t GetProgressCount() const override { return ReadingProgress(mainRing_); }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the hub cannot serve the two requests.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    // Value 0: (RMS of X, RMS of Y) over L.
    void StoreValues() override;

    bool Converts() const { return converts_; }

  private:
    void CompleteBlock();

    r6600::DataBufferOrbit* orbitBuffer_ = nullptr;  // not owned
    const SignalTap* tap_ = nullptr;                 // the hub's
    OrbitConverter converter_;
    bool converts_ = false;
    SpectrumAverager xAverager_;
    SpectrumAverager yAverager_;
    SampleRingStamped pretriggerRing_;
    SampleRingStamped mainRing_;
    std::vector<double> x_, y_;
    RevolutionSpan pulses_;
};

class DataProcessorOrbitSpeedControled : public RevolutionRecordProcessor<SampleRingStamped> {
  public:
    void FreeRunData() override;
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the hub cannot serve the two requests.
    bool SetupRun(const void* arg) override;
    int GetValueCount() const override { return 1; }
    // Value 0: (RMS of X, RMS of Y) over L.
    void StoreValues() override;

  private:
    // Both channels scaled by their signed factors, and the orbit in machine axes.
    void WriteRecord(int32_t n) override;

    r6600::DataBufferOrbit* orbitBuffer_ = nullptr;  // not owned
    OrbitConverter converter_;
    bool converts_ = false;
    std::vector<double> x_, y_;
};
