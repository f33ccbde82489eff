#pragma once
// DataProcessorTevra: the processor of the fault-source evaluation (data type 23). Child
// processors on the sub-buffers of the item's DataBufferTevra measure the first overall value
// (velocity, required), the second overall value (acceleration, optional), the velocity
// spectrum (required) and the amplitude and phase of the running speed (optional). When the
// overall values and the spectrum are done, the spectrum's 1x, 2x and 3x..7x powers at the
// module speed are split into unbalance, misalignment, looseness and the rest
// (r6600::split_fault_energies), each part's RMS limited to the first overall value, and
// graded against the speed-dependent limits (r6600::fill_limits_and_bars with the item's two
// limit factors). The result is the 79-byte ExpertResult of the buffer. Status 0x80: the
// speed is below 1 Hz (all four parts 0).
//
// Ownership: the children are owned; their buffers are the item buffer's. Threads: the
// device's measurement-loop thread. The evaluation takes the child buffers' locks one after
// the other (first overall, spectrum, second overall, amplitude and phase) and its own
// last; it never holds two buffer locks at once.

#include <cstdint>
#include <memory>

#include "core/fault_severity.h"
#include "dsp/limits_checker.h"
#include "processors/data_processor.h"
#include "processors/data_processor_aps.h"
#include "processors/data_processor_spec.h"
#include "processors/data_processor_wideband.h"
#include "processors/sample_drive.h"

namespace r6600 {
class DataBufferTevra;
struct ExpertResult;
}  // namespace r6600

class DataProcessorTevra : public DataProcessor {
  public:
    DataProcessorTevra();
    ~DataProcessorTevra() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void EndOfCycle() override;
    void FreeRunData() override {}
    uint32_t GetProgressCount() const override;
    // False when the first overall child or the spectrum child cannot be initialised; the
    // optional children are left out when they cannot be.
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 6; }
    void StoreValues() override;

    // The spectrum child (null before a successful AttachBuffer): the engine feeds spectrum
    // speed sources from it.
    DataProcessorSpec* GetSpectrumProcessor() const { return spectrum_.get(); }
    bool HasSecondOverall() const { return second_ != nullptr; }
    bool HasPhase() const { return phase_ != nullptr; }
    const r6600::FaultSeverityValues& LastValues() const { return values_; }

  private:
    void Evaluate();
    // The overall and spectrum children are done (those that exist).
    bool ChildrenDone() const;
    // The drive of the overall and spectrum children (the child list), begun once per cycle
    // of the hub; the phase child steps beside it (phaseNext_: its first sample not taken).
    SampleDrive& ChildDrive();

    r6600::DataBufferTevra* tevraBuffer_ = nullptr;  // not owned
    std::unique_ptr<DataProcessorWideband> first_;
    std::unique_ptr<DataProcessorWideband> second_;
    std::unique_ptr<DataProcessorSpec> spectrum_;
    std::unique_ptr<DataProcessorAps> phase_;
    // The alarm limits of the phase reading's item, made once a run (none without limits).
    std::unique_ptr<LimitsChecker> phaseLimits_;
    double noiseBandwidth_ = 1.0;
    double xStart_ = 0.0;
    double xStep_ = 1.0;
    r6600::FaultSeverityValues values_;
    SampleDrive childDrive_;
    int32_t phaseNext_ = 0;
};

// Bytes 0 to 69 of a fault result record: the values in their stored order, little-endian
// (the fault-source evaluation and the online-tree point share the layout).
void write_fault_result(const r6600::FaultSeverityValues& values, r6600::ExpertResult& out);
