#pragma once
// DataProcessorFullSpec: the processor of a two-sided ("full") spectrum (data type 4 with the
// full-spectrum setting). The two channels of a probe pair are turned with the probes'
// mounting angles a1, a2 into the machine axes, u = (Y cos a1 - X cos a2) / d and
// v = (X sin a2 - Y sin a1) / d with d = sin(a1 - a2), and u + j v is transformed as one
// complex signal (divided by N), so forward and backward whirl fall on separate lines: of
// the L = 2 x lines + 1 lines, line mid = floor(L / 2) is 0 Hz (never written, 0), the lines
// above it the positive (forward) frequencies and those below the negative ones. Amplitudes
// are sqrt(averaged power) x sqrt(1/2) (the RMS of a circular component); a probe B ahead of
// A reverses the amplitude and phase spectra end to end. The channel factors are applied,
// the offsets are not.
//
// Probes that cannot locate the shaft (an angle outside +-360 degrees, or |d| < 0.5) make
// every block a reading of one average whose lines are all the missing value; a block with a
// missing sample while the probes are usable is dropped. A duration-limited reading averages
// minimum, maximum and mean without end; time-synchronous averaging averages the time
// blocks.
//
// Ownership: rings, windows, transform, averagers and work arrays are owned; the hub's tap
// is not. Threads: the device's measurement-loop thread (see DataProcessor); ProcessBlock
// takes one sample pair per hub step and allocates, logs and waits for nothing.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/time_window.h"
#include "dsp/signal_request.h"
#include "dsp/transforms.h"
#include "dsp/window_weights.h"
#include "platform/dsp/aligned_buffer.h"
#include "processors/pair_block_processor.h"
#include "storage/probe_angles.h"

class PhaseAverager;
namespace SignalAnalysis {
class AvgSpec;
}
namespace r6600 {
class DataBufferSpec;
}

class DataProcessorFullSpec : public PairBlockProcessor {
  public:
    DataProcessorFullSpec();
    ~DataProcessorFullSpec() override;

    void FreeRunData() override;
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the hub cannot serve the two channels.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    uint32_t BlockLength() const { return n_; }
    uint32_t CentreLine() const { return mid_; }
    // The probes locate the shaft with the angles taken at the last set-up.
    bool RotationUsable() const { return std::fabs(angles_.d) >= 0.5; }

  private:
    void ComputeBlock() override;
    // A reading of one average whose lines are all missing.
    void StoreMissingBlock();
    // Stores amplitude and phase (and the averager's extremes) and ends the block.
    void StoreBlock();

    r6600::DataBufferSpec* specBuffer_ = nullptr;  // not owned
    WindowWeights window1_, window2_;
    r6600::TimeWindow applied1_{}, applied2_{};
    bool windowApplied1_ = false, windowApplied2_ = false;
    r6600::ProbeAngles angles_;
    ComplexTransform transform_;
    std::unique_ptr<SignalAnalysis::AvgSpec> timeAveragingX_;
    std::unique_ptr<SignalAnalysis::AvgSpec> timeAveragingY_;
    std::unique_ptr<SignalAnalysis::AvgSpec> averaging_;
    std::unique_ptr<PhaseAverager> positivePhase_;
    std::unique_ptr<PhaseAverager> negativePhase_;
    std::vector<double> x_, y_;
    platform::AlignedBuffer u_, v_, re_, im_;
    std::vector<double> ones_;  // the weights of a block no window weighs
    std::vector<double> amplitude_, phase_;
    uint32_t n_ = 0;
    uint32_t mid_ = 0;
    uint32_t k_ = 0;
    uint32_t negativeStart_ = 0;
    uint32_t averages_ = 1;
    uint32_t missingBlocks_ = 0;  // readings' averages while the rotation is unusable
    double period_ = 0.0;
    bool timeSynchronous_ = false;
};
