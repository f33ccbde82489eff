#pragma once
// DataProcessorMca: the motor-current signature analysis (data type 32) of one or three
// phase currents. It owns the spectrum processors of the item's DataBufferMca sub-buffers
// (the overall current spectrum and one spectrum per phase) and, with three phases, the
// phase-shift processors between the phases, all at the supply's line frequency. When every
// child has finished a reading, their spectra are evaluated into the phase currents (RMS),
// harmonic distortions and phase shifts and four severity scores (sideband, unbalance,
// slot, distortion; see processors/mca_evaluation.h), written as the 56-byte result record,
// and every child starts its next reading at once. The line frequency goes into the header
// (+91); status bits 0x1000 line frequency out of range, 0x80 speed missing, 0x100 slip not
// usable, 0x4000 the tracked line differs from the line frequency and 0x800 the measured
// speed from the given one by more than 6 lines.
//
// The limits of the sideband score are the two limit values of the item's limit 0 on the
// overall spectrum, read at the run's set-up.
//
// Ownership: the children, the noise estimators and their listeners are owned; the
// module's spectrum tracker is the hub's. Threads: the device's measurement-loop thread
// (see DataProcessor); the children run inside the processor's calls.

#include <array>
#include <cstdint>
#include <memory>

#include "processors/data_processor.h"
#include "processors/data_processor_phase_shift.h"
#include "processors/data_processor_spec.h"
#include "processors/mca_evaluation.h"
#include "processors/sample_drive.h"

class ChannelSpectrumMonitor;
namespace SignalAnalysis {
class ProcNoiseLevel;
}
namespace r6600 {
class DataBufferMca;
}

class DataProcessorMca : public DataProcessor {
  public:
    DataProcessorMca();
    ~DataProcessorMca() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void EndOfCycle() override;
    void FreeRunData() override;
    uint32_t GetProgressCount() const override { return main_.GetProgressCount(); }
    // False when a child cannot be initialised on its sub-buffer.
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when a child cannot be prepared.
    bool SetupRun(const void* arg) override;
    void Rearm() override { trigger.Rearm(); }
    int GetValueCount() const override { return 7; }
    void StoreValues() override;

    uint32_t PhaseCount() const { return phases_; }
    const DataProcessorSpec& PhaseSpectrum(int32_t i) const { return phaseSpec_.at(i); }

  private:
    class NoiseListener;

    // The children's drive for the hub's current block (started at its first use in a
    // block), in the order main, then each phase's spectrum and phase shift.
    SampleDrive& ChildDrive();
    bool AllChildrenDone() const;
    void Evaluate();
    double SidebandScore(double f1);
    void SlotScore();

    r6600::DataBufferMca* mcaBuffer_ = nullptr;  // not owned
    DataProcessorSpec main_;
    std::array<DataProcessorSpec, 3> phaseSpec_;
    std::array<DataProcessorPhaseShift, 3> phaseShift_;
    uint32_t phases_ = 3;
    ChannelSpectrumMonitor* tracker_ = nullptr;  // the hub's
    std::array<std::unique_ptr<SignalAnalysis::ProcNoiseLevel>, 3> noise_;
    std::array<std::unique_ptr<NoiseListener>, 3> noiseListeners_;
    bool haveLimits_ = false;
    double la_ = 0.0, lb_ = 0.0;
    McaResult result_;
    SampleDrive childDrive_;
};
