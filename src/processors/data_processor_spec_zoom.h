#pragma once
// DataProcessorSpecZoom: the processor of a zoomed line spectrum (data type 4 with the zoom
// setting). It takes the complex baseband pair (I, Q) of a zoom stage of the module's
// signal hub, collects blocks of N pairs, windows and transforms them and writes the
// averaged amplitude spectrum and the phase spectrum into the item's DataBufferSpec,
// re-ordered so that the zoom centre lies on line H = floor(L / 2). The amplitude is
// integrated or derived in the frequency domain by the channel's order (the hub's zoom
// stage is not integrating) and scaled to RMS (x sqrt(2) x |f|); the phases move by the
// constant of that order (+180, +90, -90, -180 for 2, 1, -1, -2, reversed against the
// rotation), wrapped into (-180, 180]. L = the item's data length, N = half the FFT length
// of the line-table entry for L - 1 lines.
//
// Ownership and threads as DataProcessorSpec.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/signal_request.h"
#include "dsp/transforms.h"
#include "dsp/window_weights.h"
#include "platform/dsp/aligned_buffer.h"
#include "processors/background_ring.h"
#include "processors/data_processor.h"
#include "processors/sample_ring.h"

class PhaseAverager;
struct SignalTap;
namespace SignalAnalysis {
class AvgSpec;
}
namespace r6600 {
class DataBufferSpec;
}

class DataProcessorSpecZoom : public DataProcessor {
  public:
    DataProcessorSpecZoom();
    ~DataProcessorSpecZoom() override;

    void ProcessBlock() override;
    void FreeRunData() override;
    bool IsFinished() const override;
    bool HasPendingAverage() const override;
    uint32_t GetProgressCount() const override { return ReadingProgress(mainRing_, period_); }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    uint32_t BlockLength() const { return n_; }
    uint32_t LineCount() const { return lines_; }
    uint32_t CentreLine() const { return centre_; }

  private:
    void ComputeBlock();
    void ComputeBackground();
    // Bins in transform order into lines with the zoom centre on line H, integrated by the
    // channel's order and scaled; min(L, N) lines.
    void ToLines(const double* bins, double* lines) const;

    r6600::DataBufferSpec* specBuffer_ = nullptr;  // not owned
    SignalRequest request_;
    const SignalTap* tap_ = nullptr;  // the hub's
    SampleRing2 pretriggerRing_;
    SampleRing2 mainRing_;
    WindowWeights window_;
    ComplexTransform transform_;
    std::unique_ptr<SignalAnalysis::AvgSpec> averaging_;
    std::unique_ptr<PhaseAverager> phaseAveraging_;
    std::unique_ptr<BackgroundRing2> background_;
    std::vector<double> backgroundSpectrum_;
    uint32_t n_ = 0;
    uint32_t lines_ = 0;
    uint32_t centre_ = 0;
    uint32_t averages_ = 1;
    int32_t order_ = 0;
    double period_ = 0.0;
    double xStep_ = 0.0;
    double xStart_ = 0.0;
    double peakFactor_ = 1.414213562373095;
    platform::AlignedBuffer windowedI_;
    platform::AlignedBuffer windowedQ_;
    platform::AlignedBuffer re_;
    platform::AlignedBuffer im_;
};

// The phase shift in degrees of a zoom spectrum integrated (k > 0) or derived (k < 0) k
// times: +180, +90, -90, -180 for k = 2, 1, -1, -2 with the rotation, the opposite against
// it, 0 for any other k.
double zoom_phase_shift(int32_t order, bool againstRotation);
// phase + shift wrapped into (-180, 180]; a missing value (at or above the largest double)
// stays.
double shift_phase(double phase, double shift);
