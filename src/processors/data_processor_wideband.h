#pragma once
// DataProcessorWideband: the processor of an overall value (data types 1, 12, 50 and 51).
// Over a block of the channel's filtered signal (plain, envelope or Qvmx) it computes the
// value of the item's detection (RMS, peak, peak-to-peak, crest factor, kurtosis, mean
// absolute value, or the RMS-derived peak and peak-to-peak) in the item's unit, rates it in
// the ISO 10816-3 zones when the channel has a machine class (header +32 zone, +36 its
// boundary, +40 the class code foundation << 6 | group), stores it in the item's
// DataBufferStatic with the buffer's min/max tracking, and writes the result text of every
// finished reading. A positive trigger percentage keeps that share of the block as
// pre-trigger history; the block is the item's length field times the ratio of the request
// rate to the item's rate, or 4096 samples without a length.
//
// DataProcessorWidebandSpeedControled: the type-1 processor of a speed-controlled item. Its
// block runs from a tacho pulse over R revolutions (the item's count clamped to 1 .. 16) and
// may be at most min(R x trunc(2 x rate), 819200) samples long, R unclamped there.
//
// A reading combines the values of its blocks with the item's running statistic (number of
// averages, statistic kind; the moving window with the "floating avg" setting): the buffer
// holds the statistic so far, its min/max tracking sees every unaveraged value, and the
// reading finishes when the statistic has taken its N values.
//
// Ownership: the ring and the statistics are owned; the hub's tap is not. Threads: the
// device's measurement-loop thread (see DataProcessor); ProcessBlock takes one sample per hub
// step and allocates, logs and waits for nothing.

#include <cstdint>
#include <memory>

#include "dsp/iso_zone_thresholds.h"
#include "dsp/signal_request.h"
#include "processors/avg_stat.h"
#include "processors/data_processor.h"
#include "processors/revolution_span.h"
#include "processors/sample_ring.h"
#include "processors/wideband_stats.h"

struct SignalTap;
namespace r6600 {
class DataBufferStatic;
}

// The overall-value work the two processors share: the value kind, the zones and the
// record of one block's value.
class WidebandValueStore {
  public:
    // The kind (the detection, 0 when absent), the zones of the first channel's machine
    // class and the class code into the header.
    void Setup(const r6600::DataCellTypeParam& params, r6600::DataRecordHeader& header);
    int32_t Kind() const { return kind_; }
    // The zone and its boundary of the value into the header; the boundary is 0 and the zone
    // unchanged without zones.
    void Rate(double value, r6600::DataRecordHeader& header) const;

  private:
    int32_t kind_ = 0;
    IsoZoneThresholds zones_;
};

// What the two overall-value processors share: the typed buffer, the tap, the block
// statistics, the value kind and zones, and the record of a complete block.
class DataProcessorWidebandCommon : public DataProcessor {
  public:
    bool WritesResultFile() const override { return true; }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    const SignalAnalysis::AvgStat* Averager() const { return averager_.get(); }
    const SignalRequest& Request() const { return request_; }

  protected:
    // The item's running statistic, replacing the previous one.
    void SetupAverager();
    // A statistic of more than one value starts again.
    void ResetAverager();
    // The item's request into request_ and tap_; false without a tap.
    bool RequestSignal();
    // The value of the block into the buffer (with its zone, min/max tracking and result
    // text); a finished reading is re-armed, otherwise the next block starts.
    void CompleteBlock();

    r6600::DataBufferStatic* staticBuffer_ = nullptr;  // not owned
    SignalRequest request_;
    const SignalTap* tap_ = nullptr;  // the hub's
    WidebandStats stats_;
    WidebandValueStore store_;
    std::unique_ptr<SignalAnalysis::AvgStat> averager_;
};

class DataProcessorWideband : public DataProcessorWidebandCommon {
  public:
    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override;
    // Finished, and the pre-trigger history is complete.
    bool IsFinished() const override { return finished && pretriggerRing_.IsFull(); }
    // The samples of the blocks averaged so far and of the current block, in units of the
    // item's length field.
    uint32_t GetProgressCount() const override;
    // False when the hub cannot serve the request or the request's rate is below the
    // item's (no whole samples per unit of length).
    bool SetupRun(const void* arg) override;
    void Rearm() override;

  private:
    SampleRing pretriggerRing_;
};

class DataProcessorWidebandSpeedControled : public DataProcessorWidebandCommon {
  public:
    void ProcessBlock() override;
    void FreeRunData() override {}
    // False when the hub cannot serve the request.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    // No value for the crest factor and the kurtosis.
    int GetValueCount() const override;

    int32_t Revolutions() const { return span_.Revolutions(); }
    uint32_t LengthLimit() const { return stats_.BlockLength(); }
    uint32_t PulseWaitLimit() const { return span_.PulseWaitLimit(); }

  private:
    RevolutionSpan span_;
};
